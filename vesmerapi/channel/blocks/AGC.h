// Automatic gain control on the demodulated audio, or a fixed gain while it is off.
//
// The AGC follows the audio's peak envelope: the envelope rises towards a larger
// magnitude with the attack time constant and falls with the decay time constant, and
// the gain is the reference level divided by the envelope, so a steady signal leaves
// with its peaks at the reference level (dB relative to full-scale 1.0). The gain never
// exceeds MaxGain, which keeps silence from being raised to full level at once.
//
// The gain is applied LookAheadTime (5 ms) late: the audio leaves the AGC that much after
// it came in, with the AGC on or off alike. The envelope sees every sample as it comes,
// and a fast follower of the loudest sample still to leave (the peak of the 5 ms ahead)
// brings the gain down before a sudden loud sound (a station tuned to out of noise, the
// first CW element after a pause, a click) is heard, so that nothing leaves louder than
// the reference however slow the attack. That follower lets go at the attack's pace, so
// a short click only ducks the audio briefly; the envelope keeps its attack and decay.
//
// A new signal (a mode change or a retune, Retake) is taken at its own level at once
// rather than at the decay's pace: once the chain has settled on it (SettleTime), the
// AGC measures its peak for MeasureTime, and if the envelope it holds is more than
// RetakeMargin above that peak, the envelope drops to it. A louder signal needs nothing:
// the attack takes it as at stream start. The same signal after a small retune keeps
// its envelope, so its level neither jumps nor blips; within one signal the decay keeps
// its meaning.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

class TAGC
{
public:
    static constexpr double MaxGainDB = 120.0;
    static constexpr double LookAheadTime = 0.005; // s, the audio's delay through the AGC
    // Room for the look-ahead at up to 96,000 samples per second.
    static constexpr uint32_t MaxLookAhead = 480;

    void Configure(double SampleRate);
    void Reset();
    // Attack and decay in seconds, reference in dB relative to full scale.
    void SetParams(double AttackTime, double DecayTime, double ReferenceLevel);
    void SetEnabled(bool Enabled) { m_enabled = Enabled; }
    void SetManualGain(double GainDB);
    // A new signal follows: take its level afresh.
    void Retake();
    // In place.
    void Process(float* Data, uint32_t Count);
    double GetGainDB() const;                         // the gain applied to the last sample
    uint32_t GetDelay() const { return m_lookAhead; } // samples

private:
    // Takes the newest sample, returns the one LookAheadTime older and the peak
    // magnitude of everything from it to the newest.
    float Delay(float Sample, float& Peak);

    double m_rate = 48000.0;
    bool m_enabled = true;
    float m_attack = 1.0f; // per-sample smoothing factors
    float m_decay = 1.0f;
    float m_reference = 1.0f;
    float m_manualGain = 1.0f;
    double m_manualGainDB = 0.0;
    float m_minEnvelope = 0.0f;
    float m_envelope = 0.0f;
    float m_limit = 0.0f; // the follower of the peak ahead
    float m_fast = 1.0f;  // its rise per sample
    uint32_t m_lookAhead = 0;
    // The delay line, and the magnitudes ahead that may still become the peak: a
    // falling sequence, oldest first, with the sample count at which each came in.
    std::array<float, MaxLookAhead> m_delayed{};
    uint32_t m_delayPos = 0;
    struct TPeak
    {
        float Magnitude;
        uint64_t Index;
    };
    static constexpr uint32_t PeakCapacity = 512; // a power of two above MaxLookAhead
    std::array<TPeak, PeakCapacity> m_peaks{};
    uint32_t m_peakFirst = 0;
    uint32_t m_peakCount = 0;
    uint64_t m_index = 0;
    uint32_t m_settleSamples = 0;
    uint32_t m_measureSamples = 0;
    uint32_t m_retakeLeft = 0; // samples until the new signal's peak is known; 0 = none
    float m_retakePeak = 0.0f;
    double m_attackTime = 0.025;
    double m_decayTime = 4.0;
};
