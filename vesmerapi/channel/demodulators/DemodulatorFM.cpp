/*
 * Runs liquid's frequency discriminator over each block, converts its output to Hz, and subtracts
 * a tracked mean so the audio holds only the deviation. The mean and the variance are tracked over
 * about a tenth of a second, and after each block they feed the tuning-error and deviation meters.
 * Configure creates the discriminator once and keeps it; the destructor frees it.
 */
#include "vesmerapi/channel/demodulators/DemodulatorFM.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{
constexpr double MeterTime = 0.1; // s
// The discriminator's output is the phase step divided by 2 pi times this factor.
constexpr float Sensitivity = 0.5f;
} // namespace

TDemodulatorFM::~TDemodulatorFM()
{
    if (m_discriminator)
        freqdem_destroy(m_discriminator);
}

bool TDemodulatorFM::Configure(double SampleRate)
{
    if (!m_discriminator)
        m_discriminator = freqdem_create(Sensitivity);
    m_rate = SampleRate;
    // With Sensitivity 0.5 at 48000 Hz this is 24000, so a discriminator output of 0.1 reads as
    // 2400 Hz.
    m_toHz = static_cast<float>(Sensitivity * SampleRate);
    m_mean.Configure(MeterTime, SampleRate);
    m_variance.Configure(MeterTime, SampleRate);
    Reset();
    return m_discriminator != nullptr;
}

void TDemodulatorFM::Reset()
{
    if (m_discriminator)
        freqdem_reset(m_discriminator);
    m_mean.Reset();
    m_variance.Reset();
}

void TDemodulatorFM::SetBandwidth(uint32_t Bandwidth)
{
    // For a 12000 Hz bandwidth the scale is 1/6000, so a 6000 Hz deviation is 1.0. A zero
    // bandwidth is raised to 1 so there is no division by zero.
    m_audioScale = 2.0f / static_cast<float>(std::max(Bandwidth, 1u));
}

void TDemodulatorFM::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    freqdem_demodulate_block(m_discriminator, const_cast<std::complex<float>*>(Input), Count,
                             Output);
    for (uint32_t i = 0; i < Count; i++)
    {
        const float Hz = Output[i] * m_toHz;
        const float Deviation = Hz - m_mean.Update(Hz);
        m_variance.Update(Deviation * Deviation);
        Output[i] = Deviation * m_audioScale;
    }
    m_meters.FMDeviation.store(
        static_cast<int32_t>(std::lround(std::sqrt(2.0f * m_variance.Get()))),
        std::memory_order_relaxed);
    m_meters.TuneError.store(static_cast<int32_t>(std::lround(m_mean.Get())),
                             std::memory_order_relaxed);
}
