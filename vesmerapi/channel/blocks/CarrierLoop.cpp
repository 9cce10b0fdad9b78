#include "vesmerapi/channel/blocks/CarrierLoop.h"

#include <cmath>
#include <numbers>

namespace
{
constexpr double Damping = 0.707;
constexpr double LockTime = 0.05; // s, averaging of the lock metric
// Hysteresis of the lock detector: the metric is cos(phase error) for a carrier and
// cos(2 x phase error) for a Costas loop, 1 when locked, near 0 on noise.
constexpr float LockOn = 0.8f;
constexpr float LockOff = 0.6f;
} // namespace

void TCarrierLoop::Configure(TKind Kind, double SampleRate, double LoopBandwidth)
{
    m_kind = Kind;
    m_rate = SampleRate;
    const double Natural = 2.0 * std::numbers::pi * LoopBandwidth / SampleRate;
    m_alpha = static_cast<float>(2.0 * Damping * Natural);
    m_beta = static_cast<float>(Natural * Natural);
    m_lockSmoothing = static_cast<float>(1.0 - std::exp(-1.0 / (LockTime * SampleRate)));
    Reset();
}

void TCarrierLoop::Reset()
{
    m_frequency = 0.0f;
    m_oscillator = {1.0f, 0.0f};
    m_lockMetric = 0.0f;
    m_locked = false;
}

std::complex<float> TCarrierLoop::Step(std::complex<float> Input)
{
    const std::complex<float> Out = Input * m_oscillator;
    const float Power = std::norm(Out) + 1e-30f;
    float Error;
    float Metric;
    if (m_kind == TKind::Carrier)
    {
        const float Magnitude = std::sqrt(Power);
        Error = Out.imag() / Magnitude; // sin(error)
        Metric = Out.real() / Magnitude;
    }
    else
    {
        Error = 2.0f * Out.real() * Out.imag() / Power; // sin(2 error)
        Metric = (Out.real() * Out.real() - Out.imag() * Out.imag()) / Power;
    }
    m_lockMetric += m_lockSmoothing * (Metric - m_lockMetric);
    m_frequency += m_beta * Error;
    const float Advance = m_frequency + m_alpha * Error;
    // Small-angle rotation. Its magnitude grows with the angle, so far out of
    // lock (a seed near the band's edge) a block would overflow the
    // oscillator into infinities and the audio into NaN: it is kept at one
    // on every step.
    m_oscillator *= std::complex<float>(1.0f - 0.5f * Advance * Advance, -Advance);
    m_oscillator *= 1.0f / std::sqrt(std::norm(m_oscillator));
    return Out;
}

void TCarrierLoop::EndBlock()
{
    const float Magnitude = std::abs(m_oscillator);
    m_oscillator = Magnitude > 0.0f ? m_oscillator / Magnitude : std::complex<float>(1.0f, 0.0f);
    if (m_locked && m_lockMetric < LockOff)
        m_locked = false;
    else if (!m_locked && m_lockMetric > LockOn)
        m_locked = true;
}

void TCarrierLoop::SeedFrequency(double Hz)
{
    m_frequency = static_cast<float>(2.0 * std::numbers::pi * Hz / m_rate);
}

double TCarrierLoop::GetFrequency() const
{
    return m_frequency * m_rate / (2.0 * std::numbers::pi);
}
