#pragma once

#include "audio/WaveOut.h"

// The system's default output through ALSA's "default" device, which on a
// desktop reaches the sound server. Each open device has a playback thread of
// its own that feeds ALSA, so no caller ever waits for the sound hardware.
class TAlsaWaveOut final : public TWaveOut
{
public:
    TWaveOutDevice* Open(const TWaveFormat& Format, TMessageQueue* Queue) override;
};

// The one shared instance; it keeps no state of its own.
TWaveOut* GetAlsaWaveOut();
