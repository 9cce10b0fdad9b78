/*
 * Tracks the mean power and the lag-one autocorrelation of a complex stream as block averages
 * smoothed over a time constant. The phase of the correlation gives a frequency. Configure sets
 * the rate and time constant, which both the smoothing and GetFrequency use.
 */
#include "vesmerapi/channel/blocks/SignalMeter.h"

#include <cmath>
#include <numbers>
#include <volk/volk.h>

void TSignalMeter::Configure(double SampleRate, double TimeConstant)
{
    m_rate = SampleRate;
    m_timeConstant = TimeConstant;
    Reset();
}

void TSignalMeter::Reset()
{
    m_started = false;
    m_power = 0.0;
    m_correlation = {0.0, 0.0};
    m_last = {0.0f, 0.0f};
}

void TSignalMeter::Process(const std::complex<float>* Input, uint32_t Count)
{
    if (Count == 0)
        return;
    std::complex<float> Power;
    volk_32fc_x2_conjugate_dot_prod_32fc(&Power, Input, Input, Count);
    // sum of x[n] * conj(x[n-1]), the first term from the previous block
    std::complex<float> Lagged{0.0f, 0.0f};
    if (Count > 1)
        volk_32fc_x2_conjugate_dot_prod_32fc(&Lagged, Input + 1, Input, Count - 1);
    // Joining to the previous block's last sample gives Count lag terms, which matches the
    // division below.
    Lagged += Input[0] * std::conj(m_last);
    m_last = Input[Count - 1];

    const double BlockPower = Power.real() / Count;
    const std::complex<double> BlockCorrelation(Lagged.real() / Count, Lagged.imag() / Count);
    if (!m_started)
    {
        m_power = BlockPower;
        m_correlation = BlockCorrelation;
        m_started = true;
        return;
    }
    // The weight depends on the block's length, so the smoothing follows elapsed time rather than
    // the number of blocks.
    const double Keep = std::exp(-static_cast<double>(Count) / (m_timeConstant * m_rate));
    m_power = Keep * m_power + (1.0 - Keep) * BlockPower;
    m_correlation = Keep * m_correlation + (1.0 - Keep) * BlockCorrelation;
}

double TSignalMeter::GetFrequency() const
{
    if (std::abs(m_correlation) == 0.0)
        return 0.0;
    // A phase step of pi/2 per sample at 48,000 Hz reads 12,000 Hz.
    return std::arg(m_correlation) * m_rate / (2.0 * std::numbers::pi);
}
