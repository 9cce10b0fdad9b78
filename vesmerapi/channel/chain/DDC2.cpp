#include "vesmerapi/channel/chain/DDC2.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <volk/volk.h>

#include <liquid/liquid.h>

namespace
{

constexpr float StopBandAttenuation = 90.0f;
// Cost of one kept output beyond its multiply-adds (call, loop), in taps.
constexpr double OutputOverhead = 6.0;
// The fraction of the output rate the bandwidth may occupy; beyond this the final
// transition band would become impractically narrow.
constexpr double MaxOccupancy = 0.9;

// Kaiser low-pass with its transition band from PassEdge to StopEdge (both relative to
// the sample rate), normalised to unity gain at zero frequency.
std::vector<float> DesignLowPass(double PassEdge, double StopEdge)
{
    const double Transition = StopEdge - PassEdge;
    unsigned Length = estimate_req_filter_len(static_cast<float>(Transition), StopBandAttenuation);
    Length = std::max(Length, 3u) | 1u;
    std::vector<float> Taps(Length);
    liquid_firdes_kaiser(Length, static_cast<float>((PassEdge + StopEdge) / 2.0),
                         StopBandAttenuation, 0.0f, Taps.data());
    double Sum = 0.0;
    for (float Tap : Taps)
        Sum += Tap;
    for (float& Tap : Taps)
        Tap = static_cast<float>(Tap / Sum);
    return Taps;
}

unsigned EstimateTaps(double Transition)
{
    return estimate_req_filter_len(static_cast<float>(Transition), StopBandAttenuation);
}

} // namespace

bool TDDC2::Configure(uint32_t InputRate, uint32_t OutputRate, uint32_t Bandwidth,
                      uint32_t MaxInput)
{
    if (OutputRate == 0 || InputRate % OutputRate != 0 || MaxInput == 0)
        return false;
    m_inputRate = InputRate;
    m_decimation = InputRate / OutputRate;
    const uint32_t M = m_decimation;
    const double Occupancy = std::clamp(double(Bandwidth) / OutputRate, 0.05, MaxOccupancy);
    m_twoStages = false;
    m_mixFirst = false;

    if (M == 1)
    {
        // Nothing to decimate: the first stage is a single unity tap.
        m_first.Configure(1, {1.0f}, MaxInput);
        SetFrequency(0);
        return true;
    }

    // Single stage: pass edge at half the bandwidth, stop where the first image would
    // reach the band edge.
    const double SingleCost =
        (EstimateTaps((1.0 - Occupancy) / M) + OutputOverhead) / static_cast<double>(M);
    double BestCost = SingleCost;
    uint32_t BestFirst = 0;
    for (uint32_t M1 = 2; M1 <= M / 2; M1++)
    {
        if (M % M1 != 0)
            continue;
        const uint32_t M2 = M / M1;
        const double Transition1 = 1.0 / M1 - Occupancy / M;
        const double Cost1 = (EstimateTaps(Transition1) + OutputOverhead) / M1;
        const double Cost2 = (EstimateTaps((1.0 - Occupancy) / M2) + OutputOverhead) / M2 / M1;
        if (Cost1 + Cost2 < BestCost)
        {
            BestCost = Cost1 + Cost2;
            BestFirst = M1;
        }
    }

    if (BestFirst == 0)
    {
        const double Pass = Occupancy / (2.0 * M);
        m_first.Configure(M, DesignLowPass(Pass, (1.0 - Occupancy / 2.0) / M), MaxInput);
    }
    else
    {
        const uint32_t M1 = BestFirst;
        const uint32_t M2 = M / M1;
        const double Pass1 = Occupancy / (2.0 * M);
        m_first.Configure(M1, DesignLowPass(Pass1, 1.0 / M1 - Pass1), MaxInput);
        const uint32_t Between = m_first.GetMaxOutput(MaxInput);
        m_second.Configure(M2, DesignLowPass(Occupancy / (2.0 * M2), (1.0 - Occupancy / 2.0) / M2),
                           Between);
        m_between.assign(Between, {0.0f, 0.0f});
        m_twoStages = true;
    }
    // Mixing after the first stage saves a rotation on every sample it drops but makes
    // its dot products complex; measured, that wins from a factor of 4 up and loses at 2.
    const uint32_t First = m_first.GetFactor();
    m_mixFirst = First == 2 || First == 3;
    m_mixed.assign(m_mixFirst ? MaxInput : 0, {0.0f, 0.0f});
    SetFrequency(0);
    return true;
}

void TDDC2::Reset()
{
    m_first.Reset();
    if (m_twoStages)
        m_second.Reset();
    m_angle = 0.0;
}

void TDDC2::SetFrequency(int32_t Frequency)
{
    m_step = -2.0 * std::numbers::pi * Frequency / m_inputRate;
    // Mixing sample n by e^(j step n) before the filter equals filtering with tap k
    // times e^(-j step k) and mixing the output by the phase of its newest sample.
    m_first.SetShift(m_mixFirst ? 0.0 : -m_step);
}

uint32_t TDDC2::Process(const std::complex<float>* Input, uint32_t Count,
                        std::complex<float>* Output)
{
    constexpr double TwoPi = 2.0 * std::numbers::pi;
    std::complex<float>* const Filtered = m_twoStages ? m_between.data() : Output;
    uint32_t Made = 0;
    // The phase is carried in double and wrapped each block, so it neither drifts in
    // magnitude nor loses precision over long runs.
    if (m_mixFirst)
    {
        std::complex<float> Phase = std::polar(1.0f, static_cast<float>(m_angle));
        const std::complex<float> Advance = std::polar(1.0f, static_cast<float>(m_step));
        volk_32fc_s32fc_x2_rotator_32fc(m_mixed.data(), Input, Advance, &Phase, Count);
        Made = m_first.Process(m_mixed.data(), Count, Filtered);
    }
    else
    {
        const uint32_t Offset = m_first.GetNextOffset();
        Made = m_first.Process(Input, Count, Filtered);
        std::complex<float> Phase = std::polar(1.0f, static_cast<float>(m_angle + m_step * Offset));
        const std::complex<float> Advance = std::polar(
            1.0f, static_cast<float>(std::remainder(m_step * m_first.GetFactor(), TwoPi)));
        volk_32fc_s32fc_x2_rotator_32fc(Filtered, Filtered, Advance, &Phase, Made);
    }
    m_angle = std::remainder(m_angle + m_step * Count, TwoPi);
    if (!m_twoStages)
        return Made;
    return m_second.Process(m_between.data(), Made, Output);
}

uint32_t TDDC2::GetMaxOutput(uint32_t Count) const
{
    return (Count + m_decimation - 1) / m_decimation;
}
