// Picks the lower, upper or both sidebands of a complex baseband as real audio, after a
// carrier loop has put the carrier at zero. A lone side is kept by a complex band-pass
// whose skirt is centred on zero and about 200 Hz wide at any rate, so the other side is
// at least 60 dB down from the lowest audio (300 Hz) up; both sides pass a plain delay
// of the same length, so switching sides keeps the audio's timing. Either way the audio
// leaves GetLatency samples late.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "vesmerapi/channel/blocks/FastFilter.h"

class TSidebandSelector
{
public:
    // Off the streaming path.
    bool Configure(double SampleRate);
    // Real-time safe from here on.
    void Reset();
    void SetSideband(int32_t Sideband); // 1 lower, 2 upper, 3 both
    // Filters Data in place and writes the chosen audio to Output. A lone side leaves at
    // twice the real part of its half, so either half of a symmetric pair is heard at
    // the level of both together.
    void Process(std::complex<float>* Data, uint32_t Count, float* Output);
    uint32_t GetLatency() const;

private:
    TFastFilter m_filter;
    // Taps of the lower side, the upper side and the delay, each GetMaxTaps long.
    std::vector<std::complex<float>> m_lower;
    std::vector<std::complex<float>> m_upper;
    std::vector<std::complex<float>> m_delay;
    int32_t m_sideband = 3;
};
