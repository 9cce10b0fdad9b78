#include "vesmerapi/channel/demodulators/DemodulatorSync.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "vesmerapi/channel/blocks/SignalMeter.h"

namespace
{
constexpr double LoopBandwidth = 30.0; // Hz
constexpr double DCTime = 0.1;         // s, removal of the carrier from the audio
// The smoothing's running means are a period of the lowest audio long: each has a null
// there and at its multiples, and three of them in a row keep the wobble between the
// nulls at least 40 dB down, on top of the loop's own falling response.
constexpr double LowestAudio = 300.0; // Hz
} // namespace

TDemodulatorSync::TDemodulatorSync(TChannelMeters& Meters, TCarrierLoop::TKind Kind,
                                   const TSignalMeter& Estimate)
    : TDemodulator(Meters), m_kind(Kind), m_estimate(Estimate)
{
}

bool TDemodulatorSync::Configure(double SampleRate)
{
    m_loop.Configure(m_kind, SampleRate, LoopBandwidth);
    m_dc.Configure(DCTime, SampleRate);
    m_audioPower.Configure(DCTime, SampleRate);
    m_derotated.assign(Chunk, {0.0f, 0.0f});
    m_boxLength = static_cast<uint32_t>(SampleRate / LowestAudio) | 1u;
    for (auto& Box : m_boxes)
        Box.assign(m_boxLength, 0.0);
    m_delayed.assign(BoxStages * (m_boxLength - 1) / 2, {0.0f, 0.0f});
    if (!m_selector.Configure(SampleRate))
        return false;
    Reset();
    return true;
}

void TDemodulatorSync::Reset()
{
    m_loop.Reset();
    m_selector.Reset();
    m_dc.Reset();
    m_audioPower.Reset();
    for (int Stage = 0; Stage < BoxStages; Stage++)
    {
        std::fill(m_boxes[Stage].begin(), m_boxes[Stage].end(), 0.0);
        m_boxSums[Stage] = 0.0;
    }
    std::fill(m_delayed.begin(), m_delayed.end(), std::complex<float>(0.0f, 0.0f));
    m_boxPos = 0;
    m_delayPos = 0;
    m_phase = 0.0;
}

std::complex<float> TDemodulatorSync::Derotate(std::complex<float> Input)
{
    const std::complex<float> Before = m_loop.GetOscillator();
    m_loop.Step(Input);
    double Step = std::arg(m_loop.GetOscillator() * std::conj(Before));
    for (int Stage = 0; Stage < BoxStages; Stage++)
    {
        double& Oldest = m_boxes[Stage][m_boxPos];
        m_boxSums[Stage] += Step - Oldest;
        Oldest = Step;
        Step = m_boxSums[Stage] / m_boxLength;
    }
    if (++m_boxPos == m_boxLength)
        m_boxPos = 0;

    std::complex<float> Delayed = Input;
    if (!m_delayed.empty())
    {
        std::swap(Delayed, m_delayed[m_delayPos]);
        if (++m_delayPos == m_delayed.size())
            m_delayPos = 0;
    }
    const std::complex<float> Out = Delayed * std::polar(1.0f, static_cast<float>(m_phase));
    m_phase = std::remainder(m_phase + Step, 2.0 * std::numbers::pi);
    return Out;
}

void TDemodulatorSync::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    // Out of lock, start from the measured centre of the signal's energy, which for a
    // carrier or for balanced sidebands is the carrier frequency.
    if (!m_loop.IsLocked())
        m_loop.SeedFrequency(m_estimate.GetFrequency());
    for (uint32_t Done = 0; Done < Count;)
    {
        const uint32_t Step = std::min(Count - Done, Chunk);
        for (uint32_t i = 0; i < Step; i++)
            m_derotated[i] = Derotate(Input[Done + i]);
        float* Audio = Output + Done;
        m_selector.Process(m_derotated.data(), Step, Audio);
        for (uint32_t i = 0; i < Step; i++)
        {
            Audio[i] -= m_dc.Update(Audio[i]);
            m_audioPower.Update(Audio[i] * Audio[i]);
        }
        Done += Step;
    }
    m_loop.EndBlock();
    const bool Locked = m_loop.IsLocked();
    if (m_kind == TCarrierLoop::TKind::Carrier)
    {
        m_meters.AMSLocked.store(Locked, std::memory_order_relaxed);
        // Either sideband alone carries the audio at full amplitude, so the depth reads
        // the same whichever is chosen; a sine's peak is sqrt(2) times its RMS.
        const float Carrier = m_dc.Get();
        const double Depth =
            Carrier > 0.0f ? 100.0 * std::sqrt(2.0 * m_audioPower.Get()) / Carrier : 0.0;
        m_meters.AMDepth.store(std::min(Depth, 100.0), std::memory_order_relaxed);
    }
    else
        m_meters.DSBLocked.store(Locked, std::memory_order_relaxed);
    m_meters.TuneError.store(static_cast<int32_t>(std::lround(m_loop.GetFrequency())),
                             std::memory_order_relaxed);
}
