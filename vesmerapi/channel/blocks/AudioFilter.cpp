/*
 * Band-passes real audio with the complex fast-convolution filter. SetParams samples a gain curve
 * on the transform's bins and passes it to the filter. Process widens the samples to complex in
 * chunks of the work buffer, filters them in place and keeps the real part.
 */
#include "vesmerapi/channel/blocks/AudioFilter.h"

#include <algorithm>
#include <cmath>

namespace
{
// 2048-point transform at 48 kHz: 1025 taps, transitions of about 200 Hz.
constexpr uint32_t BlockSize = 1024;
constexpr double DeemphasisFloor = 100.0; // Hz
} // namespace

bool TAudioFilter::Configure(double SampleRate, uint32_t MaxCount)
{
    m_rate = SampleRate;
    if (!m_filter.Configure(BlockSize))
        return false;
    // One gain per transform bin.
    m_response.assign(m_filter.GetTransformSize(), 0.0f);
    m_work.assign(std::max(MaxCount, 1u), {0.0f, 0.0f});
    // Starts as a flat 300 to 3000 Hz band-pass without de-emphasis.
    SetParams(300, 3000, 0.0);
    return true;
}

void TAudioFilter::Reset()
{
    m_filter.Reset();
}

void TAudioFilter::SetParams(uint32_t Low, uint32_t High, double Deemphasis)
{
    const uint32_t N = m_filter.GetTransformSize();
    const double Corner = std::max<double>(Low, DeemphasisFloor);
    const double Slope = std::abs(Deemphasis);
    for (uint32_t k = 0; k < N; k++)
    {
        // Bins above N/2 are negative frequencies, mirrored so the response is symmetric and the
        // output stays real. At 48,000 Hz with 2048 bins, bin 2047 is 23.4 Hz, like bin 1.
        const double Frequency = (k <= N / 2 ? k : N - k) * m_rate / N;
        double Gain = (Frequency >= Low && Frequency <= High) ? 1.0 : 0.0;
        if (Gain > 0.0 && Slope > 0.0 && Frequency > Corner)
            Gain = std::pow(10.0, -Slope * std::log2(Frequency / Corner) / 20.0);
        m_response[k] = static_cast<float>(Gain);
    }
    m_filter.SetResponse(m_response.data());
}

void TAudioFilter::Process(float* Data, uint32_t Count)
{
    if (!m_enabled)
        return;
    while (Count > 0)
    {
        // Chunks fit m_work, which Configure sized to MaxCount, or to one sample when MaxCount is
        // zero.
        const uint32_t Step = std::min<uint32_t>(Count, static_cast<uint32_t>(m_work.size()));
        for (uint32_t i = 0; i < Step; i++)
            m_work[i] = {Data[i], 0.0f};
        m_filter.Process(m_work.data(), Step, m_work.data());
        for (uint32_t i = 0; i < Step; i++)
            Data[i] = m_work[i].real();
        Data += Step;
        Count -= Step;
    }
}
