// Second-order carrier tracking loop: a phase-locked loop on a carrier, or a Costas loop
// on a suppressed-carrier signal, with a lock detector. Unlocked, the loop's frequency
// can be seeded from a frequency estimate so it pulls in from far outside its bandwidth.
#pragma once

#include <complex>
#include <cstdint>

class TCarrierLoop
{
public:
    enum class TKind
    {
        Carrier,   // locks the carrier to the positive real axis
        Suppressed // Costas: locks the sidebands' axis to the real axis (either sign)
    };

    void Configure(TKind Kind, double SampleRate, double LoopBandwidth);
    void Reset();
    // Derotates one sample and advances the loop; returns the derotated sample.
    std::complex<float> Step(std::complex<float> Input);
    // Called once per block: renormalises the oscillator and updates the lock state.
    void EndBlock();
    void SeedFrequency(double Hz);
    double GetFrequency() const; // Hz
    bool IsLocked() const { return m_locked; }
    // The rotation the next Step applies.
    std::complex<float> GetOscillator() const { return m_oscillator; }

private:
    TKind m_kind = TKind::Carrier;
    double m_rate = 1.0;
    float m_alpha = 0.0f; // phase gain
    float m_beta = 0.0f;  // frequency gain
    float m_lockSmoothing = 0.0f;
    float m_frequency = 0.0f; // radians per sample
    std::complex<float> m_oscillator{1.0f, 0.0f};
    float m_lockMetric = 0.0f;
    bool m_locked = false;
};
