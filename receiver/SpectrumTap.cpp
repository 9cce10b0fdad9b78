#include "receiver/SpectrumTap.h"

#include "dsp/Level.h"
#include "dsp/Window.h"

#include <algorithm>
#include <cmath>

namespace
{
// The window of raw 16-bit samples carries their scale.
constexpr double RawWindowGain = 1.0 / 32768.0;
// A state that computes before the first set-up: 1024 points, every bin.
constexpr uint32_t InitialSize = 1024;
} // namespace

TSpectrumTap::TSpectrumTap(TSpectrumInput Input, uint32_t Capacity, bool Corrected)
    : m_input(Input), m_capacity(Capacity), m_corrected(Corrected), m_size(0),
      m_block(Input == TSpectrumInput::RealDirect ? 0 : Capacity), m_window(new float[Capacity]()),
      m_corrections(new float[Capacity]()), m_firstBin(0), m_binCount(0), m_span(0.0), m_offset(0.0)
{
    const uint32_t Size = std::min(InitialSize, Capacity);
    SetSize(Size, Size, Size);
}

void TSpectrumTap::SetSize(uint32_t Size, double SampleRate, double Bandwidth)
{
    std::lock_guard Lock(m_mutex);
    Resize(Size, SampleRate, Bandwidth);
}

void TSpectrumTap::Resize(uint32_t Size, double SampleRate, double Bandwidth)
{
    m_size = std::min(Size, m_capacity);
    m_block.SetBlockSize(m_size);
    MakeWindow(m_window.get(), m_size, m_input == TSpectrumInput::RealDirect ? RawWindowGain : 1.0);
    // Planned here, off the streaming path: real streams take the real-input
    // transform, which yields just the bins they show.
    m_transform.Configure(m_size, m_input != TSpectrumInput::Complex);
    if (m_input == TSpectrumInput::Complex)
    {
        // Alternate signs move the spectrum by half the sample rate: the lowest
        // frequency comes out first and the centre at N/2, with nothing to swap.
        for (uint32_t i = 1; i < m_size; i += 2)
            m_window[i] = -m_window[i];
    }
    const double BinWidth = SampleRate / m_size;
    if (m_input != TSpectrumInput::Complex)
    {
        m_firstBin = 0;
        m_binCount = m_size / 2;
        m_span = m_binCount * BinWidth;
        m_offset = 0.0;
        return;
    }
    // The bins that cover the usable band, and the offset that places the
    // first one: its centre lies up to a bin below the band edge.
    const double Edge = (SampleRate - Bandwidth) * 0.5 / BinWidth;
    const double Top = (SampleRate - (SampleRate - Bandwidth) * 0.5) / BinWidth;
    const uint32_t First = static_cast<uint32_t>(Edge);
    const uint32_t Last = std::min(static_cast<uint32_t>(std::ceil(Top)), m_size - 1);
    m_firstBin = First;
    m_binCount = Last - First + 1;
    m_span = m_binCount * BinWidth;
    m_offset = (Edge - (First + 0.5)) * BinWidth;
}

uint32_t TSpectrumTap::GetSize() const
{
    std::lock_guard Lock(m_mutex);
    return m_size;
}

uint32_t TSpectrumTap::GetBinTotal() const
{
    std::lock_guard Lock(m_mutex);
    return BinTotal();
}

uint32_t TSpectrumTap::BinTotal() const
{
    return m_input == TSpectrumInput::Complex ? m_size : m_size / 2;
}

uint32_t TSpectrumTap::GetFirstBin() const
{
    std::lock_guard Lock(m_mutex);
    return m_firstBin;
}

uint32_t TSpectrumTap::GetBinCount() const
{
    std::lock_guard Lock(m_mutex);
    return m_binCount;
}

void TSpectrumTap::Reset()
{
    std::lock_guard Lock(m_mutex);
    m_block.Reset();
}

bool TSpectrumTap::AppendToBlock(const int16_t* Samples, uint32_t Count)
{
    return m_block.Append(Samples, Count);
}

bool TSpectrumTap::AppendToBlock(const int32_t* Samples, uint32_t Count)
{
    return m_block.Append(Samples, Count);
}

bool TSpectrumTap::AppendToBlock(const float* Samples, uint32_t Count)
{
    return m_input == TSpectrumInput::Complex ? m_block.Append(Samples, Count)
                                              : m_block.AppendReal(Samples, Count);
}

TSpectrumLevels TSpectrumTap::ComputeFromBlock()
{
    const float* Block = m_block.GetBlock();
    const float* Window = m_window.get();
    float* Input = m_transform.GetInput();
    const uint32_t Size = m_size;
    if (m_input == TSpectrumInput::Complex)
    {
        for (uint32_t i = 0; i < Size; i++)
        {
            Input[2 * i] = Block[2 * i] * Window[i];
            Input[2 * i + 1] = Block[2 * i + 1] * Window[i];
        }
    }
    else
    {
        for (uint32_t i = 0; i < Size; i++)
            Input[i] = Block[i] * Window[i];
    }
    m_transform.Execute();
    return ConvertToLevels();
}

TSpectrumLevels TSpectrumTap::ComputeFromRaw(const int16_t* Samples)
{
    const float* Window = m_window.get();
    float* Input = m_transform.GetInput();
    for (uint32_t i = 0; i < m_size; i++)
        Input[i] = static_cast<float>(Samples[i]) * Window[i];
    m_transform.Execute();
    return ConvertToLevels();
}

TSpectrumLevels TSpectrumTap::ConvertToLevels()
{
    float* Bins = m_transform.GetOutput();
    ConvertLevels(Bins, m_firstBin, m_binCount, m_corrected ? m_corrections.get() : nullptr);
    return TSpectrumLevels{Bins + m_firstBin, m_binCount, m_span, m_offset};
}
