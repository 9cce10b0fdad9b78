/*
 * Runs the gain sample by sample. Delay keeps a delay line of m_lookAhead samples and a falling
 * queue of the magnitudes inside it, so each step knows the loudest sample still to leave. Process
 * feeds that peak to a fast-rising limit and each incoming magnitude to the attack/decay envelope,
 * then scales the delayed sample by the reference over the larger of the two. Configure must come
 * before SetParams takes effect, because the per-sample factors are derived from m_rate.
 */
#include "vesmerapi/channel/blocks/AGC.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr double SettleTime = 0.04;  // s: the filters' delay, in which the old signal ends
constexpr double MeasureTime = 0.06; // s: a few periods of the lowest audio
constexpr float RetakeMargin = 2.0f; // 6 dB
// The follower of the peak ahead rises with a fifth of the look-ahead as its time
// constant: it has reached all but 0.7 % of a sudden peak when that peak leaves.
constexpr double FastFraction = 0.2;

// One-pole factor per sample: for 0.025 s at 48,000 Hz it is 1 - e^(-1/1200), about 0.00083. A
// zero, negative or NaN time constant gives 1, so the follower jumps to its target.
float Smoothing(double TimeConstant, double Rate)
{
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
    // At 48,000 Hz this gives 240 samples. Above 96,000 Hz it is capped at MaxLookAhead, so the
    // delay becomes shorter than 5 ms.
    m_lookAhead =
        std::min(static_cast<uint32_t>(std::lround(LookAheadTime * SampleRate)), MaxLookAhead);
    m_fast = Smoothing(FastFraction * LookAheadTime, SampleRate);
    // Recomputes the factors and the envelope floor for the new rate, passing the stored reference
    // back in dB.
    SetParams(m_attackTime, m_decayTime, 20.0 * std::log10(m_reference));
    Reset();
}

void TAGC::Reset()
{
    // Starting at the floor gives the full MaxGainDB until the attack meets the first signal.
    m_envelope = m_minEnvelope;
    m_limit = 0.0f;
    m_retakeLeft = 0;
    m_delayed.fill(0.0f);
    m_delayPos = 0;
    m_peakFirst = 0;
    m_peakCount = 0;
    m_index = 0;
}

float TAGC::Delay(float Sample, float& Peak)
{
    const float Magnitude = std::fabs(Sample);
    // Quieter samples before this one can never be the peak again.
    constexpr uint32_t Mask = PeakCapacity - 1;
    static_assert((PeakCapacity & Mask) == 0 && PeakCapacity > MaxLookAhead);
    // Entries no louder than the new one are dropped, equal ones included, so the queue stays
    // strictly falling from oldest to newest.
    while (m_peakCount > 0 &&
           m_peaks[(m_peakFirst + m_peakCount - 1) & Mask].Magnitude <= Magnitude)
        --m_peakCount;
    m_peaks[(m_peakFirst + m_peakCount) & Mask] = {Magnitude, m_index};
    ++m_peakCount;
    // The window holds the newest sample and the m_lookAhead before it.
    if (m_index - m_peaks[m_peakFirst].Index > m_lookAhead)
    {
        m_peakFirst = (m_peakFirst + 1) & Mask;
        --m_peakCount;
    }
    ++m_index;
    Peak = m_peaks[m_peakFirst].Magnitude;

    // With zero look-ahead the sample passes straight through and Peak is its own magnitude.
    if (m_lookAhead == 0)
        return Sample;
    // The ring has exactly m_lookAhead slots, so the slot read holds the sample written
    // m_lookAhead calls ago.
    const float Out = m_delayed[m_delayPos];
    m_delayed[m_delayPos] = Sample;
    if (++m_delayPos == m_lookAhead)
        m_delayPos = 0;
    return Out;
}

void TAGC::Retake()
{
    // The countdown first lets m_settleSamples pass, then measures over the last m_measureSamples:
    // at 48,000 Hz that is 1920 and then 2880 samples.
    m_retakeLeft = m_settleSamples + m_measureSamples;
    m_retakePeak = 0.0f;
}

void TAGC::SetParams(double AttackTime, double DecayTime, double ReferenceLevel)
{
    m_attackTime = AttackTime;
    m_decayTime = DecayTime;
    m_attack = Smoothing(AttackTime, m_rate);
    m_decay = Smoothing(DecayTime, m_rate);
    // Example: -20 dB gives 0.1, and the floor becomes 0.1 x 10^-6, which caps the gain at 120 dB.
    const double Reference = std::clamp(ReferenceLevel, -120.0, 0.0);
    m_reference = static_cast<float>(std::pow(10.0, Reference / 20.0));
    m_minEnvelope = static_cast<float>(m_reference * std::pow(10.0, -MaxGainDB / 20.0));
    // Raising the floor also lifts the current envelope, so the gain cannot exceed MaxGainDB after
    // a change.
    m_envelope = std::max(m_envelope, m_minEnvelope);
}

void TAGC::SetManualGain(double GainDB)
{
    m_manualGainDB = std::clamp(GainDB, -200.0, 200.0);
    m_manualGain = static_cast<float>(std::pow(10.0, m_manualGainDB / 20.0));
}

void TAGC::Process(float* Data, uint32_t Count)
{
    float Peak;
    if (!m_enabled)
    {
        // The manual gain still goes through the delay line, so the latency is the same with the
        // AGC on or off.
        for (uint32_t i = 0; i < Count; i++)
            Data[i] = Delay(Data[i], Peak) * m_manualGain;
        return;
    }
    float Envelope = m_envelope;
    float Limit = m_limit;
    for (uint32_t i = 0; i < Count; i++)
    {
        const float Magnitude = std::fabs(Data[i]);
        const float Out = Delay(Data[i], Peak);
        // The limit rises at m_fast towards the peak ahead and falls at the attack's pace once
        // that peak has left.
        Limit += (Peak > Limit ? m_fast : m_attack) * (Peak - Limit);
        if (m_retakeLeft > 0)
        {
            if (m_retakeLeft <= m_measureSamples)
                m_retakePeak = std::max(m_retakePeak, Magnitude);
            // The envelope only ever drops here: a signal within RetakeMargin of it, or louder, is
            // left to the normal attack and decay.
            if (--m_retakeLeft == 0 && Envelope > RetakeMargin * m_retakePeak)
                Envelope = std::max(m_retakePeak, m_minEnvelope);
        }
        const float Factor = Magnitude > Envelope ? m_attack : m_decay;
        Envelope += Factor * (Magnitude - Envelope);
        Envelope = std::max(Envelope, m_minEnvelope);
        // Magnitude is the undelayed sample while Out is the delayed one, so a peak already in the
        // look-ahead has lowered the gain before it leaves.
        Data[i] = Out * (m_reference / std::max(Envelope, Limit));
    }
    m_envelope = Envelope;
    m_limit = Limit;
}

double TAGC::GetGainDB() const
{
    if (!m_enabled)
        return m_manualGainDB;
    // Uses the same divisor as Process, whose final envelope and limit were stored after its loop.
    return 20.0 * std::log10(static_cast<double>(m_reference) / std::max(m_envelope, m_limit));
}
