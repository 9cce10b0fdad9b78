/*
 * Keeps the newest samples in a sliding block for the transform, converting integer or float input
 * to floats. Every Append goes through AppendValues, which replaces the whole block, shifts out
 * the oldest samples, or fills free space, and reports whether the block is full. Width is the
 * number of floats per sample.
 */
#include "dsp/SampleBlock.h"

#include <algorithm>
#include <cstring>

namespace
{
constexpr uint32_t DefaultBlockSize = 1024;

template <typename TSample>
void Convert(float* Target, const TSample* Source, uint32_t Values, float Scale)
{
    for (uint32_t i = 0; i < Values; i++)
        Target[i] = static_cast<float>(Source[i]) * Scale;
}

// This non-template overload is chosen for float sources. It copies without scaling, and every
// float caller passes a Scale of 1.
void Convert(float* Target, const float* Source, uint32_t Values, float)
{
    std::memcpy(Target, Source, Values * sizeof(float));
}
} // namespace

// 2 * Capacity zeroed floats hold Capacity I/Q pairs. The block size starts at 1024 unless the
// capacity is smaller.
TSampleBlock::TSampleBlock(uint32_t Capacity)
    : m_data(new float[2 * static_cast<size_t>(Capacity)]()), m_capacity(Capacity),
      m_size(std::min(DefaultBlockSize, Capacity)), m_fill(0)
{
}

void TSampleBlock::SetBlockSize(uint32_t Size)
{
    m_size = std::min(Size, m_capacity);
    m_fill = 0;
}

template <uint32_t Width, typename TSample>
bool TSampleBlock::AppendValues(const TSample* Samples, uint32_t Count, float Scale)
{
    // An empty block of samples may come without a buffer behind it; it
    // changes nothing.
    if (Count == 0)
        return m_fill == m_size;
    float* Data = m_data.get();
    const uint32_t Size = m_size;
    // When Count alone fills the block, only the last Size samples are converted: Size 1024 with
    // Count 1500 skips the first 476.
    if (Count >= Size)
    {
        Convert(Data, Samples + static_cast<size_t>(Count - Size) * Width, Size * Width, Scale);
        m_fill = Size;
        return true;
    }
    const uint32_t Free = Size - m_fill;
    if (Free <= Count)
    {
        // Drop the oldest samples so that the block ends with the new ones.
        const uint32_t Excess = Count - Free;
        // Example: Size 1024, fill 900 and Count 200 give Free 124, Excess 76 and Kept 824, and
        // 824 + 200 = 1024. Once the block is full, Free is 0, so every later Append lands here.
        const uint32_t Kept = m_fill - Excess;
        std::memmove(Data, Data + static_cast<size_t>(Excess) * Width,
                     static_cast<size_t>(Kept) * Width * sizeof(float));
        Convert(Data + static_cast<size_t>(Kept) * Width, Samples, Count * Width, Scale);
        m_fill = Size;
        return true;
    }
    Convert(Data + static_cast<size_t>(m_fill) * Width, Samples, Count * Width, Scale);
    m_fill += Count;
    return false;
}

bool TSampleBlock::Append(const int16_t* Samples, uint32_t Count)
{
    return AppendValues<2>(Samples, Count, 1.0f / 32768.0f);
}

bool TSampleBlock::Append(const int32_t* Samples, uint32_t Count)
{
    return AppendValues<2>(Samples, Count, 1.0f / 2147483648.0f);
}

bool TSampleBlock::Append(const float* Samples, uint32_t Count)
{
    return AppendValues<2>(Samples, Count, 1.0f);
}

bool TSampleBlock::AppendReal(const float* Samples, uint32_t Count)
{
    return AppendValues<1>(Samples, Count, 1.0f);
}
