#pragma once

#include <cstdint>
#include <memory>

// Gathers stream samples into transform blocks of a settable size, always
// keeping the newest samples. Once a block has filled, every later Append
// yields a full block again, so consecutive spectra overlap.
//
// Complex samples are stored as interleaved (I, Q) floats; the audio stream
// stores one real float per sample in the same buffer.
class TSampleBlock
{
public:
    explicit TSampleBlock(uint32_t Capacity);
    TSampleBlock(const TSampleBlock&) = delete;
    TSampleBlock& operator=(const TSampleBlock&) = delete;

    // Size is limited to the capacity; the block starts empty again.
    void SetBlockSize(uint32_t Size);
    void Reset() { m_fill = 0; }

    // The block when it holds GetSize() samples, otherwise null.
    const float* GetBlock() const { return m_fill == m_size ? m_data.get() : nullptr; }
    uint32_t GetSize() const { return m_size; }
    uint32_t GetFill() const { return m_fill; }
    uint32_t GetCapacity() const { return m_capacity; }

    // Count I/Q pairs; integers are scaled to [-1, 1). True when a full block
    // is ready.
    bool Append(const int16_t* Samples, uint32_t Count);
    bool Append(const int32_t* Samples, uint32_t Count);
    bool Append(const float* Samples, uint32_t Count);
    // Count real samples.
    bool AppendReal(const float* Samples, uint32_t Count);

private:
    template <uint32_t Width, typename TSample>
    bool AppendValues(const TSample* Samples, uint32_t Count, float Scale);

    std::unique_ptr<float[]> m_data;
    uint32_t m_capacity;
    uint32_t m_size;
    uint32_t m_fill;
};
