// Picks the lower, upper or both sidebands of a complex baseband as real audio. A lone
// side passes a Hilbert transformer and so leaves 65 samples later than both sides do.
#pragma once

#include <complex>
#include <cstdint>

#include <liquid/liquid.h>

class TSidebandSelector
{
public:
    // SingleGain scales a lone sideband: 1 where both sides carry the same audio (a
    // synchronous or suppressed-carrier detector), 0.5 where they carry different
    // audio, so a lone sideband leaves at the level it has in the both-sides mix.
    explicit TSidebandSelector(float SingleGain);
    ~TSidebandSelector();
    TSidebandSelector(const TSidebandSelector&) = delete;
    TSidebandSelector& operator=(const TSidebandSelector&) = delete;

    void Reset();
    void SetSideband(int32_t Sideband) { m_sideband = Sideband; } // 1 lower, 2 upper, 3 both
    float Step(std::complex<float> Input);

private:
    firhilbf m_hilbert = nullptr;
    float m_singleGain;
    int32_t m_sideband = 3;
};
