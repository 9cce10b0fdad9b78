#pragma once

#include "audio/WaveOut.h"

#include <mutex>
#include <string>

// Sound output through ALSA: the system's default ("default", which on a
// desktop reaches the sound server) unless another device has been chosen.
// Each open device has a playback thread of its own that feeds ALSA, so no
// caller ever waits for the sound hardware.
class TAlsaWaveOut final : public TWaveOut
{
public:
    TWaveOutDevice* Open(const TWaveFormat& Format, TMessageQueue* Queue) override;

    // The ALSA device that devices opened from now on play on; empty for the
    // default. Those already open keep theirs.
    void SetDeviceName(const std::string& Name);
    std::string GetDeviceName();

private:
    std::mutex m_mutex;
    std::string m_deviceName;
};

// Without a sound card ALSA would print its own complaints; the layer
// reports failure by its results instead. Safe to call from any thread.
void QuietAlsaErrors();

// The one shared instance.
TAlsaWaveOut* GetAlsaWaveOut();
