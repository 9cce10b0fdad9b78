// Audio band-pass with optional de-emphasis at 48,000 Hz. The response is flat between
// the low and high cut-offs and zero outside; de-emphasis tilts it down by the given dB
// per octave above the low cut-off (above 100 Hz when the low cut-off is lower), so the
// filter never amplifies. The slope's sign does not matter: the program gives a falling
// slope as a negative number of dB per octave, other callers as a positive one.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "vesmerapi/channel/blocks/FastFilter.h"

class TAudioFilter
{
public:
    // Off the streaming path.
    bool Configure(double SampleRate, uint32_t MaxCount);
    void Reset();
    // Real-time safe.
    void SetParams(uint32_t Low, uint32_t High, double Deemphasis);
    void SetEnabled(bool Enabled) { m_enabled = Enabled; }
    // In place; a disabled filter passes the samples unchanged.
    void Process(float* Data, uint32_t Count);

private:
    double m_rate = 48000.0;
    bool m_enabled = false;
    TFastFilter m_filter;
    std::vector<float> m_response;
    std::vector<std::complex<float>> m_work;
};
