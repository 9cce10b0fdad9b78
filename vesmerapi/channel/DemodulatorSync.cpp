#include "vesmerapi/channel/DemodulatorSync.h"

#include <algorithm>
#include <cmath>

#include "vesmerapi/channel/SignalMeter.h"

namespace
{
constexpr double LoopBandwidth = 30.0; // Hz
constexpr double DCTime = 0.1;         // s, removal of the carrier from the audio
} // namespace

TDemodulatorSync::TDemodulatorSync(TChannelProcessor::TMeters& Meters, TCarrierLoop::TKind Kind,
                                   const TSignalMeter& Estimate)
    : TDemodulator(Meters), m_kind(Kind), m_estimate(Estimate)
{
}

bool TDemodulatorSync::Configure(double SampleRate)
{
    m_loop.Configure(m_kind, SampleRate, LoopBandwidth);
    m_dc.Configure(DCTime, SampleRate);
    m_audioPower.Configure(DCTime, SampleRate);
    Reset();
    return true;
}

void TDemodulatorSync::Reset()
{
    m_loop.Reset();
    m_selector.Reset();
    m_dc.Reset();
    m_audioPower.Reset();
}

void TDemodulatorSync::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    // Out of lock, start from the measured centre of the signal's energy, which for a
    // carrier or for balanced sidebands is the carrier frequency.
    if (!m_loop.IsLocked())
        m_loop.SeedFrequency(m_estimate.GetFrequency());
    for (uint32_t i = 0; i < Count; i++)
    {
        const float Audio = m_selector.Step(m_loop.Step(Input[i]));
        Output[i] = Audio - m_dc.Update(Audio);
        m_audioPower.Update(Output[i] * Output[i]);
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
