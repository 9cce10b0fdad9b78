#include "vesmerapi/channel/demodulators/DemodulatorAM.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double CarrierTime = 0.1; // s: far below the lowest audio we keep
}

bool TDemodulatorAM::Configure(double SampleRate)
{
    m_carrier.Configure(CarrierTime, SampleRate);
    m_audioPower.Configure(CarrierTime, SampleRate);
    return true;
}

void TDemodulatorAM::Reset()
{
    m_carrier.Reset();
    m_audioPower.Reset();
}

void TDemodulatorAM::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    for (uint32_t i = 0; i < Count; i++)
    {
        // std::abs goes through hypot, several times slower and not needed at these levels.
        const float Envelope = std::sqrt(std::norm(Input[i]));
        const float Audio = Envelope - m_carrier.Update(Envelope);
        m_audioPower.Update(Audio * Audio);
        Output[i] = Audio;
    }
    const float Carrier = m_carrier.Get();
    // A sine's peak is sqrt(2) times its RMS.
    const double Depth =
        Carrier > 0.0f ? 100.0 * std::sqrt(2.0 * m_audioPower.Get()) / Carrier : 0.0;
    m_meters.AMDepth.store(std::min(Depth, 100.0), std::memory_order_relaxed);
}
