/*
 * Automatic gain control for real audio: a peak envelope rises by the attack coefficient and falls
 * by the decay one, and each sample is scaled by the reference over that envelope. SetParams turns
 * times into per-sample coefficients using the rate that Configure stores, so Configure runs it
 * again whenever the rate changes. When the AGC is disabled, the fixed manual gain applies
 * instead.
 */
#include "vesmerapi/channel/TAGC.h"

#include <algorithm>
#include <cmath>

namespace
{
float Smoothing(double TimeConstant, double Rate)
{
    // Zero, negative or NaN times give a coefficient of 1. Otherwise it is one pole: 0.01 s at
    // 48000 Hz gives 1 - exp(-1/480), about 0.0021.
    if (!(TimeConstant > 0.0))
        return 1.0f; // follow at once
    return static_cast<float>(1.0 - std::exp(-1.0 / (TimeConstant * Rate)));
}
} // namespace

void TAGC::Configure(double SampleRate)
{
    m_rate = SampleRate;
    // The stored reference is linear, so it is turned back into dB for SetParams.
    SetParams(m_attackTime, m_decayTime, 20.0 * std::log10(m_reference));
    Reset();
}

void TAGC::Reset()
{
    m_envelope = m_minEnvelope;
}

void TAGC::SetParams(double AttackTime, double DecayTime, double ReferenceLevel)
{
    m_attackTime = AttackTime;
    m_decayTime = DecayTime;
    m_attack = Smoothing(AttackTime, m_rate);
    m_decay = Smoothing(DecayTime, m_rate);
    const double Reference = std::clamp(ReferenceLevel, -120.0, 0.0);
    m_reference = static_cast<float>(std::pow(10.0, Reference / 20.0));
    // The envelope floor caps the gain, reference over envelope, at MaxGainDB.
    m_minEnvelope = static_cast<float>(m_reference * std::pow(10.0, -MaxGainDB / 20.0));
    m_envelope = std::max(m_envelope, m_minEnvelope);
}

void TAGC::SetManualGain(double GainDB)
{
    m_manualGainDB = std::clamp(GainDB, -200.0, 200.0);
    m_manualGain = static_cast<float>(std::pow(10.0, m_manualGainDB / 20.0));
}

void TAGC::Process(float* Data, uint32_t Count)
{
    if (!m_enabled)
    {
        for (uint32_t i = 0; i < Count; i++)
            Data[i] *= m_manualGain;
        return;
    }
    float Envelope = m_envelope;
    for (uint32_t i = 0; i < Count; i++)
    {
        const float Magnitude = std::fabs(Data[i]);
        const float Factor = Magnitude > Envelope ? m_attack : m_decay;
        Envelope += Factor * (Magnitude - Envelope);
        Envelope = std::max(Envelope, m_minEnvelope);
        Data[i] *= m_reference / Envelope;
    }
    m_envelope = Envelope;
}

double TAGC::GetGainDB() const
{
    if (!m_enabled)
        return m_manualGainDB;
    // This is the same ratio Process applies, so it never reads above MaxGainDB.
    return 20.0 * std::log10(static_cast<double>(m_reference) / m_envelope);
}
