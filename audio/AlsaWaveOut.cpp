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

void QuietAlsaErrors()
{
    static std::once_flag Quiet;
    std::call_once(Quiet, [] { snd_lib_error_set_handler(QuietErrorHandler); });
}

TWaveOutDevice* TAlsaWaveOut::Open(const TWaveFormat& Format, TMessageQueue* Queue)
{
    QuietAlsaErrors();
    const std::string Name = GetDeviceName();
    return TAlsaWaveDevice::Open(Name.empty() ? "default" : Name.c_str(), Format, Queue);
}

void TAlsaWaveOut::SetDeviceName(const std::string& Name)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_deviceName = Name;
}

std::string TAlsaWaveOut::GetDeviceName()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_deviceName;
}

TAlsaWaveOut* GetAlsaWaveOut()
{
    static TAlsaWaveOut Output;
    return &Output;
}
