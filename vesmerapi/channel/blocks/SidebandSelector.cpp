#include "vesmerapi/channel/blocks/SidebandSelector.h"

#include <algorithm>
#include <bit>
#include <numbers>

#include <liquid/liquid.h>

#include "contract/VesmerAPI.h"

namespace
{
constexpr float Attenuation = 70.0f; // dB, the unwanted side beyond the skirt
} // namespace

bool TSidebandSelector::Configure(double SampleRate)
{
    // A fortieth of a second of taps, as the channel's passband has: the skirt's width
    // is then the same at every DDC2 rate.
    const auto Rate = static_cast<uint32_t>(std::max(SampleRate, 1.0));
    if (!m_filter.Configure(std::clamp<uint32_t>(std::bit_floor(Rate / 40), 256, 4096)))
        return false;
    // One more than a power of two: odd, so the delay is a whole number of samples.
    const uint32_t Length = m_filter.GetMaxTaps();
    const uint32_t Middle = (Length - 1) / 2;
    // A half-band low-pass moved up or down by a quarter of the rate keeps one half of
    // the spectrum, edges at zero and at half the rate.
    std::vector<float> LowPass(Length);
    liquid_firdes_kaiser(Length, 0.25f, Attenuation, 0.0f, LowPass.data());
    double Sum = 0.0;
    for (float Tap : LowPass)
        Sum += Tap;
    m_lower.assign(Length, {0.0f, 0.0f});
    m_upper.assign(Length, {0.0f, 0.0f});
    m_delay.assign(Length, {0.0f, 0.0f});
    for (uint32_t n = 0; n < Length; n++)
    {
        const double Phase = std::numbers::pi / 2.0 * (static_cast<double>(n) - Middle);
        const auto Gain = static_cast<float>(2.0 * LowPass[n] / Sum);
        m_upper[n] = std::polar(Gain, static_cast<float>(Phase));
        m_lower[n] = std::conj(m_upper[n]);
    }
    m_delay[Middle] = {1.0f, 0.0f};
    const int32_t Sideband = m_sideband;
    m_sideband = 0;
    SetSideband(Sideband);
    Reset();
    return true;
}

void TSidebandSelector::Reset()
{
    m_filter.Reset();
}

void TSidebandSelector::SetSideband(int32_t Sideband)
{
    if (Sideband != VESMER_SIDEBAND_LOWER && Sideband != VESMER_SIDEBAND_UPPER)
        Sideband = VESMER_SIDEBAND_BOTH;
    if (Sideband == m_sideband || m_delay.empty())
    {
        m_sideband = Sideband;
        return;
    }
    m_sideband = Sideband;
    const auto& Taps = Sideband == VESMER_SIDEBAND_LOWER   ? m_lower
                       : Sideband == VESMER_SIDEBAND_UPPER ? m_upper
                                                           : m_delay;
    m_filter.SetTaps(Taps.data(), static_cast<uint32_t>(Taps.size()));
}

void TSidebandSelector::Process(std::complex<float>* Data, uint32_t Count, float* Output)
{
    m_filter.Process(Data, Count, Data);
    for (uint32_t i = 0; i < Count; i++)
        Output[i] = Data[i].real();
}

uint32_t TSidebandSelector::GetLatency() const
{
    return m_filter.GetLatency() + static_cast<uint32_t>(m_delay.size() / 2);
}
