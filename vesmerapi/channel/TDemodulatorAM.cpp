/*
 * Envelope detector for AM. The magnitude's slow mean is taken as the carrier and subtracted to
 * leave the audio. The audio's mean power against that carrier gives the modulation depth meter.
 */
#include "vesmerapi/channel/TDemodulatorAM.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double CarrierTime = 0.1; // s: far below the lowest audio we keep
}

bool TDemodulatorAM::Configure(double SampleRate)
{
    m_smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (CarrierTime * SampleRate)));
    Reset();
    return true;
}

void TDemodulatorAM::Reset()
{
    m_carrier = 0.0f;
    m_audioPower = 0.0f;
    m_started = false;
}

void TDemodulatorAM::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    if (Count == 0)
        return;
    float Carrier = m_carrier;
    float AudioPower = m_audioPower;
    // Seeding the carrier from the first sample avoids a 0.1 s climb from zero, which would
    // otherwise pass into the audio.
    if (!m_started)
    {
        Carrier = std::abs(Input[0]);
        m_started = true;
    }
    for (uint32_t i = 0; i < Count; i++)
    {
        const float Envelope = std::abs(Input[i]);
        Carrier += m_smoothing * (Envelope - Carrier);
        const float Audio = Envelope - Carrier;
        AudioPower += m_smoothing * (Audio * Audio - AudioPower);
        Output[i] = Audio;
    }
    m_carrier = Carrier;
    m_audioPower = AudioPower;
    // A sine's peak is sqrt(2) times its RMS.
    const double Depth = Carrier > 0.0f ? 100.0 * std::sqrt(2.0 * AudioPower) / Carrier : 0.0;
    // Readings above 100 are capped.
    m_meters.AMDepth.store(std::min(Depth, 100.0), std::memory_order_relaxed);
}
