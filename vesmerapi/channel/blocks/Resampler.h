// Rational resampler from the DDC2 rate to the 48,000 Hz audio rate, with unity gain in
// the passband and its cut-off below the lower rate's Nyquist frequency.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include <liquid/liquid.h>

class TResampler
{
public:
    TResampler() = default;
    ~TResampler();
    TResampler(const TResampler&) = delete;
    TResampler& operator=(const TResampler&) = delete;

    // Off the streaming path. Fails when the reduced ratio needs an impractically long
    // filter bank (rates without a large common divisor).
    bool Configure(uint32_t InputRate, uint32_t OutputRate);
    void Reset();
    // Real-time safe; returns the outputs written (a multiple of the reduced
    // interpolation factor; the remainder of the input waits for the next call).
    uint32_t Process(const float* Input, uint32_t Count, float* Output);
    uint32_t GetMaxOutput(uint32_t Count) const;

private:
    rresamp_rrrf m_resampler = nullptr;
    uint32_t m_interp = 1;
    uint32_t m_decim = 1;
    uint32_t m_pending = 0;
    std::vector<float> m_gather; // one input block of m_decim samples
};
