// Frequency discriminator. The audio is the instantaneous frequency less its mean,
// scaled so a deviation of half the passband bandwidth is 1.0; the mean is the carrier's
// offset (tuning error) and sqrt(2) times the RMS deviation is the peak deviation of a
// tone.
#pragma once

#include <complex>
#include <vector>

#include <liquid/liquid.h>

#include "vesmerapi/channel/blocks/MeanTracker.h"
#include "vesmerapi/channel/demodulators/Demodulator.h"

class TDemodulatorFM : public TDemodulator
{
public:
    using TDemodulator::TDemodulator;
    ~TDemodulatorFM() override;
    bool Configure(double SampleRate) override;
    void Reset() override;
    void Process(const std::complex<float>* Input, uint32_t Count, float* Output) override;
    void SetBandwidth(uint32_t Bandwidth) override;

private:
    freqdem m_discriminator = nullptr;
    double m_rate = 1.0;
    float m_toHz = 1.0f;       // discriminator output to Hz
    float m_audioScale = 1.0f; // Hz to audio
    TMeanTracker m_mean;       // Hz
    TMeanTracker m_variance;   // Hz^2
};
