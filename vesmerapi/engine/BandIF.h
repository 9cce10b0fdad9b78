// The IF stream of a receiver that has no 0-50 MHz converter of its own (a radio behind
// SoapySDR, a recording): what the receiver really sees, its DDC1 band at its place
// within 0-50 MHz, and nothing elsewhere (the display's floor there), never an invented
// signal.
//
// The source offers its newest DDC1 samples with Offer, from its stream thread, without
// waiting (when the IF thread is reading, the offer is skipped). Each IF block takes the
// latest offer's spectrum (Hann window), gathers its power into the IF's bins and makes
// a real signal of that spectrum with random phases: a tone of amplitude a (stream
// units) becomes a real sine of amplitude a, so that the IF's correction is that of a
// real sine in the source's units, 10 + 20 log10(2 VoltsPerUnit).
#pragma once

#include "dsp/TransformPlan.h"
#include "vesmerapi/engine/IFSource.h"

#include <complex>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class TBandSnapshot
{
public:
    static constexpr uint32_t Size = 4096; // DDC1 samples kept

    // Stream thread: the newest Count samples (all of them, up to Size) of a band at
    // Centre, SampleRate and Bandwidth; allocates nothing and never waits.
    void Offer(const std::complex<float>* Samples, uint32_t Count, int32_t Centre,
               uint32_t SampleRate, uint32_t Bandwidth);

private:
    friend class TBandIF;
    std::mutex m_lock; // guards everything below
    std::complex<float> m_samples[Size];
    uint32_t m_count = 0;
    int32_t m_centre = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_bandwidth = 0;
};

class TBandIF final : public TIFSource
{
public:
    explicit TBandIF(std::shared_ptr<TBandSnapshot> Snapshot); // allocates
    ~TBandIF() override;
    TBandIF(const TBandIF&) = delete;
    TBandIF& operator=(const TBandIF&) = delete;

    void SetFrontEnd(const TFrontEnd&) override {}
    uint16_t Generate(int16_t* Out) override;

private:
    std::shared_ptr<TBandSnapshot> m_snapshot;
    TTransformBuffer m_band;     // the snapshot, windowed
    TTransformBuffer m_spectrum; // its transform
    std::vector<float> m_power;  // per IF bin, 0-50 MHz
    TTransformBuffer m_bins;     // the IF's bins, both halves
    TTransformBuffer m_signal;   // their inverse: the IF block in its real parts
    TTransformPlan m_forward;
    TTransformPlan m_inverse;
    uint64_t m_random = 0x5EED;
};
