/*
 * FM discriminator. liquid's freqdem gives each sample's phase step, which is converted to Hz. The
 * slow mean of that is the tuning error, and the deviation around it, scaled by the bandwidth, is
 * both the audio and the input to the deviation meter.
 */
#include "vesmerapi/channel/TDemodulatorFM.h"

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
    // The discriminator is made once and kept across reconfigurations; if creation fails,
    // Configure returns false.
    if (!m_discriminator)
        m_discriminator = freqdem_create(Sensitivity);
    m_rate = SampleRate;
    // Output times Sensitivity times rate is Hz: at 48000 Hz, an output of 0.1 is 2400 Hz.
    m_toHz = static_cast<float>(Sensitivity * SampleRate);
    m_smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (MeterTime * SampleRate)));
    Reset();
    return m_discriminator != nullptr;
}

void TDemodulatorFM::Reset()
{
    if (m_discriminator)
        freqdem_reset(m_discriminator);
    m_mean = 0.0f;
    m_variance = 0.0f;
}

void TDemodulatorFM::SetBandwidth(uint32_t Bandwidth)
{
    // A deviation of half the bandwidth comes out at 1.0, for example 2500 Hz with a 5000 Hz
    // bandwidth. A bandwidth of zero is taken as 1 Hz.
    m_audioScale = 2.0f / static_cast<float>(std::max(Bandwidth, 1u));
}

void TDemodulatorFM::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    freqdem_demodulate_block(m_discriminator, const_cast<std::complex<float>*>(Input), Count,
                             Output);
    float Mean = m_mean;
    float Variance = m_variance;
    for (uint32_t i = 0; i < Count; i++)
    {
        const float Hz = Output[i] * m_toHz;
        Mean += m_smoothing * (Hz - Mean);
        const float Deviation = Hz - Mean;
        Variance += m_smoothing * (Deviation * Deviation - Variance);
        Output[i] = Deviation * m_audioScale;
    }
    m_mean = Mean;
    m_variance = Variance;
    // The RMS deviation times sqrt(2) is a sine's peak deviation.
    m_meters.FMDeviation.store(static_cast<int32_t>(std::lround(std::sqrt(2.0f * Variance))),
                               std::memory_order_relaxed);
    m_meters.TuneError.store(static_cast<int32_t>(std::lround(Mean)), std::memory_order_relaxed);
}
