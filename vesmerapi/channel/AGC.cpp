/*
 * Scales a stream of audio samples toward a reference level. Process follows the signal's
 * magnitude with a one-pole envelope that rises at the attack rate and falls at the decay rate,
 * then multiplies each sample by reference over envelope. The envelope's floor caps the gain at
 * MaxGainDB. When the control is disabled, a fixed manual gain applies instead. Configure must run
 * before Process, since the smoothing factors depend on the sample rate.
 */
#include "vesmerapi/channel/AGC.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double SettleTime = 0.04;  // s: the filters' delay, in which the old signal ends
constexpr double MeasureTime = 0.06; // s: a few periods of the lowest audio
constexpr float RetakeMargin = 2.0f; // 6 dB

float Smoothing(double TimeConstant, double Rate)
{
    // The negated test also catches NaN. Example: 10 ms at 48000 Hz gives 1 - exp(-1/480), about
    // 0.0021 per sample.
    if (!(TimeConstant > 0.0))
        return 1.0f; // follow at once
    return static_cast<float>(1.0 - std::exp(-1.0 / (TimeConstant * Rate)));
}
} // namespace

void TAGC::Configure(double SampleRate)
{
    m_rate = SampleRate;
    m_settleSamples = static_cast<uint32_t>(SettleTime * SampleRate);
    m_measureSamples = static_cast<uint32_t>(MeasureTime * SampleRate);
    // The stored times and reference are applied again, so the factors fit the new rate.
    SetParams(m_attackTime, m_decayTime, 20.0 * std::log10(m_reference));
    Reset();
}

void TAGC::Reset()
{
    m_envelope = m_minEnvelope;
    m_retakeLeft = 0;
}

void TAGC::Retake()
{
    // A retake ignores the settle samples, then records the peak over the measure samples; at
    // 48000 Hz these are 1920 and 2880 samples.
    m_retakeLeft = m_settleSamples + m_measureSamples;
    m_retakePeak = 0.0f;
}

void TAGC::SetParams(double AttackTime, double DecayTime, double ReferenceLevel)
{
    m_attackTime = AttackTime;
    m_decayTime = DecayTime;
    m_attack = Smoothing(AttackTime, m_rate);
    m_decay = Smoothing(DecayTime, m_rate);
    const double Reference = std::clamp(ReferenceLevel, -120.0, 0.0);
    m_reference = static_cast<float>(std::pow(10.0, Reference / 20.0));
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
        if (m_retakeLeft > 0)
        {
            if (m_retakeLeft <= m_measureSamples)
                m_retakePeak = std::max(m_retakePeak, Magnitude);
            // When the window ends, an envelope more than twice the measured peak, left over from
            // a louder signal, drops to that peak at once instead of decaying.
            if (--m_retakeLeft == 0 && Envelope > RetakeMargin * m_retakePeak)
                Envelope = std::max(m_retakePeak, m_minEnvelope);
        }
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
    return 20.0 * std::log10(static_cast<double>(m_reference) / m_envelope);
}
