#pragma once

#include "dsp/SampleBlock.h"
#include "dsp/Transform.h"

#include <cstdint>
#include <memory>
#include <mutex>

// How a stream's samples reach its spectrum.
enum class TSpectrumInput
{
    // I/Q pairs gathered into overlapping blocks; every bin, lowest frequency
    // first, the centre at bin N/2; a band of bins is handed over.
    Complex,
    // Real floats gathered into overlapping blocks; bins 0 .. N/2 - 1.
    Real,
    // Raw 16-bit real samples, the first N of each delivered block, nothing
    // gathered; bins 0 .. N/2 - 1. The window carries the 2^-15 scale.
    RealDirect,
};

// One spectrum as handed over: levels in dB, lowest frequency first, valid
// only during the delivery that passes it. Span is the width in Hz the levels
// cover; Offset places the first level relative to the lower band edge.
struct TSpectrumLevels
{
    const float* Levels;
    uint32_t Count;
    double Span;
    double Offset;
};

// The spectrum of one stream: its sample block, window, transform, correction
// table and the range of bins it hands over, with the lock that guards them.
//
// The stream side (a library thread) appends samples; when a block is ready the
// tap windows and transforms it, turns the bins of its range into levels and
// calls Deliver(const TSpectrumLevels&) before it releases its lock. Whatever
// else wants this stream's spectrum reads it there, on the same thread and
// under the same lock; it must copy what it keeps and must not wait on the
// user-interface thread, which may be waiting for this lock.
//
// The set-up side (the user-interface thread) changes the size, the band and
// the corrections; each call takes the lock, and Configure changes all three
// under one hold of it, so that no block is computed from half a set-up.
//
// Every buffer is sized for Capacity at construction; streaming allocates
// nothing.
class TSpectrumTap
{
public:
    // Capacity: the largest transform size. Corrected: whether levels get the
    // correction table added (all zero until UpdateCorrections fills it).
    TSpectrumTap(TSpectrumInput Input, uint32_t Capacity, bool Corrected);
    TSpectrumTap(const TSpectrumTap&) = delete;
    TSpectrumTap& operator=(const TSpectrumTap&) = delete;

    // Transform size Size (a power of two from 2 to Capacity) of a stream of
    // SampleRate samples a second; Bandwidth is a complex stream's usable band
    // around its centre, of which the bins that cover it are handed over (a
    // real stream hands over 0 .. SampleRate / 2 and ignores it). The sample
    // block starts empty.
    void SetSize(uint32_t Size, double SampleRate, double Bandwidth);
    // SetSize, then the corrections (see UpdateCorrections) for the new size.
    template <typename TFill>
    void Configure(uint32_t Size, double SampleRate, double Bandwidth, TFill&& Fill)
    {
        std::lock_guard Lock(m_mutex);
        Resize(Size, SampleRate, Bandwidth);
        Fill(m_corrections.get(), BinTotal());
    }
    uint32_t GetSize() const;
    // Bins the transform yields, one correction each: N for a complex stream,
    // N/2 for a real one.
    uint32_t GetBinTotal() const;
    // The range handed over.
    uint32_t GetFirstBin() const;
    uint32_t GetBinCount() const;

    // Fill(float* Table, uint32_t Count) writes Count corrections in dB, one
    // per bin, lowest frequency first; it runs under the lock.
    template <typename TFill> void UpdateCorrections(TFill&& Fill)
    {
        std::lock_guard Lock(m_mutex);
        Fill(m_corrections.get(), BinTotal());
    }

    // Empties the sample block: the next spectrum waits for N new samples.
    void Reset();

    // Stream side. Count is in I/Q pairs for a complex stream and in samples
    // for a real one. Integer samples are the I/Q pairs of a complex stream,
    // scaled to [-1, 1) (16 bits by 2^-15, 32 bits by 2^-31).
    // A block that is not Wanted (nobody would show its spectrum) is gathered but
    // neither transformed nor delivered.
    template <typename TSample, typename TDeliver>
    void Append(const TSample* Samples, uint32_t Count, TDeliver&& Deliver, bool Wanted = true)
    {
        std::lock_guard Lock(m_mutex);
        if (!AppendToBlock(Samples, Count) || !Wanted || !m_transform.IsConfigured())
            return;
        Deliver(ComputeFromBlock());
    }

    // A RealDirect stream: a block shorter than the transform gives no spectrum.
    template <typename TDeliver>
    void TakeFirst(const int16_t* Samples, uint32_t Count, TDeliver&& Deliver, bool Wanted = true)
    {
        std::lock_guard Lock(m_mutex);
        if (Count < m_size || !Wanted || !m_transform.IsConfigured())
            return;
        Deliver(ComputeFromRaw(Samples));
    }

private:
    // Under the lock.
    void Resize(uint32_t Size, double SampleRate, double Bandwidth);
    uint32_t BinTotal() const;

    bool AppendToBlock(const int16_t* Samples, uint32_t Count);
    bool AppendToBlock(const int32_t* Samples, uint32_t Count);
    bool AppendToBlock(const float* Samples, uint32_t Count);

    TSpectrumLevels ComputeFromBlock();
    TSpectrumLevels ComputeFromRaw(const int16_t* Samples);

    TSpectrumLevels ConvertToLevels();

    const TSpectrumInput m_input;
    const uint32_t m_capacity;
    const bool m_corrected;
    mutable std::mutex m_mutex; // guards every member below
    uint32_t m_size;
    TSampleBlock m_block;
    std::unique_ptr<float[]> m_window;
    // The windowed block goes into its input; its output becomes the levels in place.
    TTransform m_transform;
    std::unique_ptr<float[]> m_corrections;
    uint32_t m_firstBin;
    uint32_t m_binCount;
    double m_span;
    double m_offset;
};
