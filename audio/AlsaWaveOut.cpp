#include "audio/AlsaWaveOut.h"

#include "audio/AlsaWaveDevice.h"

#include <alsa/asoundlib.h>

#include <mutex>

namespace
{

// Without a sound card every open would print ALSA's own complaints; the
// layer reports failure by its result instead.
void QuietErrorHandler(const char*, int, const char*, int, const char*, ...) {}

} // namespace

TWaveOutDevice* TAlsaWaveOut::Open(const TWaveFormat& Format, TMessageQueue* Queue)
{
    static std::once_flag Quiet;
    std::call_once(Quiet, [] { snd_lib_error_set_handler(QuietErrorHandler); });
    return TAlsaWaveDevice::Open("default", Format, Queue);
}

TWaveOut* GetAlsaWaveOut()
{
    static TAlsaWaveOut Output;
    return &Output;
}
