/*
 * Resamples real samples by the reduced ratio of two rates with a liquid rresamp filter, which
 * turns each m_decim inputs into m_interp outputs. Configure rebuilds the filter and brings its
 * zero-frequency gain to one. Process feeds whole blocks straight from the input and collects any
 * partial block in m_gather across calls.
 */
#include "vesmerapi/channel/blocks/Resampler.h"

#include <algorithm>
#include <numeric>

namespace
{
// Above this the polyphase bank holds more taps than a channel should carry.
constexpr uint32_t MaxInterpolation = 2048;
constexpr unsigned SemiLength = 12;
constexpr float StopBandAttenuation = 80.0f;
} // namespace

TResampler::~TResampler()
{
    if (m_resampler)
        rresamp_rrrf_destroy(m_resampler);
}

bool TResampler::Configure(uint32_t InputRate, uint32_t OutputRate)
{
    if (m_resampler)
        rresamp_rrrf_destroy(m_resampler);
    m_resampler = nullptr;
    if (InputRate == 0 || OutputRate == 0)
        return false;
    // For 50,000 Hz in and 48,000 Hz out, the divisor is 2,000, giving 24 up and 25 down. The
    // bandwidth is then 0.44 * 24 / 25 = 0.4224.
    const uint32_t Divisor = std::gcd(InputRate, OutputRate);
    m_interp = OutputRate / Divisor;
    m_decim = InputRate / Divisor;
    if (m_interp > MaxInterpolation || m_decim > 64 * MaxInterpolation)
        return false;
    // The filter's bandwidth is given relative to the input rate; keep it below the
    // Nyquist frequency of the lower of the two rates.
    const float Bandwidth = 0.44f * static_cast<float>(std::min(m_interp, m_decim)) / m_decim;
    m_resampler =
        rresamp_rrrf_create_kaiser(m_interp, m_decim, SemiLength, Bandwidth, StopBandAttenuation);
    if (!m_resampler)
        return false;
    m_gather.assign(m_decim, 1.0f);

    // Measure the gain at zero frequency and scale it to one.
    std::vector<float> Out(m_interp);
    // Enough all-one blocks to fill the filter's history, so the last outputs show its steady gain
    // to a constant.
    const uint32_t Settle = 2 * SemiLength + 2;
    for (uint32_t i = 0; i < Settle; i++)
        rresamp_rrrf_execute(m_resampler, m_gather.data(), Out.data());
    double Sum = 0.0;
    for (float Value : Out)
        Sum += Value;
    const double Gain = Sum / m_interp;
    float Scale = 1.0f;
    rresamp_rrrf_get_scale(m_resampler, &Scale);
    // A measured gain of zero or below leaves the designed scale unchanged.
    if (Gain > 0.0)
        rresamp_rrrf_set_scale(m_resampler, static_cast<float>(Scale / Gain));
    Reset();
    return true;
}

void TResampler::Reset()
{
    if (m_resampler)
        rresamp_rrrf_reset(m_resampler);
    // Drops any partial block held from earlier calls.
    std::fill(m_gather.begin(), m_gather.end(), 0.0f);
    m_pending = 0;
}

uint32_t TResampler::Process(const float* Input, uint32_t Count, float* Output)
{
    if (!m_resampler)
        return 0;
    uint32_t Written = 0;
    while (Count > 0)
    {
        if (m_pending == 0 && Count >= m_decim)
        {
            // Whole blocks straight from the input.
            rresamp_rrrf_execute(m_resampler, const_cast<float*>(Input), Output + Written);
            Input += m_decim;
            Count -= m_decim;
            Written += m_interp;
            continue;
        }
        const uint32_t Step = std::min(Count, m_decim - m_pending);
        std::copy(Input, Input + Step, m_gather.begin() + m_pending);
        m_pending += Step;
        Input += Step;
        Count -= Step;
        if (m_pending == m_decim)
        {
            rresamp_rrrf_execute(m_resampler, m_gather.data(), Output + Written);
            Written += m_interp;
            m_pending = 0;
        }
    }
    return Written;
}

uint32_t TResampler::GetMaxOutput(uint32_t Count) const
{
    // The extra block covers samples pending from earlier calls. With 25 down and 24 up, 60 new
    // samples plus up to 24 pending make at most 3 blocks, which is 72 outputs.
    return (Count / m_decim + 1) * m_interp;
}
