#include "vesmerapi/sources/demo/NoiseSource.h"

#include <volk/volk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <new>
#include <numbers>

namespace
{

// A bin takes 14 bits: 256 magnitudes times 64 phases, one table of 16,384 values.
constexpr uint32_t MagnitudeBits = 8;
constexpr uint32_t PhaseBits = 6;
constexpr uint32_t DrawBits = MagnitudeBits + PhaseBits;
constexpr uint32_t SegmentLength = TNoiseSource::BlockSize - TNoiseSource::FadeLength;

} // namespace

TNoiseSource::TNoiseSource(uint64_t Seed)
    : m_gaussians(1u << DrawBits), m_amplitude(BlockSize, 0.0f), m_fadeIn(FadeLength),
      m_tail(FadeLength)
{
    // Independent streams from one seed: SplitMix64 steps, as xorshift's authors advise.
    for (TRandom& Random : m_random)
    {
        Seed += 0x9E3779B97F4A7C15ull;
        uint64_t Mixed = Seed;
        Mixed = (Mixed ^ (Mixed >> 30)) * 0xBF58476D1CE4E5B9ull;
        Mixed = (Mixed ^ (Mixed >> 27)) * 0x94D049BB133111EBull;
        Random = TRandom(Mixed ^ (Mixed >> 31));
    }
    // |z|^2 of a unit-power complex Gaussian is exponential: the magnitude's quantile at
    // probability p is sqrt(-ln(1 - p)); the table is scaled so its mean power is 1.
    const uint32_t Magnitudes = 1u << MagnitudeBits, Phases = 1u << PhaseBits;
    double Sum = 0.0;
    for (uint32_t Level = 0; Level < Magnitudes; ++Level)
    {
        const double P = (Level + 0.5) / Magnitudes;
        const double Magnitude = std::sqrt(-std::log1p(-P));
        Sum += Magnitude * Magnitude;
        for (uint32_t Phase = 0; Phase < Phases; ++Phase)
            m_gaussians[Level * Phases + Phase] =
                std::polar(static_cast<float>(Magnitude),
                           static_cast<float>(2.0 * std::numbers::pi * (Phase + 0.5) / Phases));
    }
    const float Scale = static_cast<float>(std::sqrt(Magnitudes / Sum));
    for (auto& Value : m_gaussians)
        Value *= Scale;
    for (uint32_t Index = 0; Index < FadeLength; ++Index)
        m_fadeIn[Index] =
            static_cast<float>(std::sin(0.5 * std::numbers::pi * (Index + 0.5) / FadeLength));
    if (!m_bins.Allocate(BlockSize) || !m_block.Allocate(BlockSize) ||
        !m_transform.Configure(BlockSize, TTransformPlan::TKind::Inverse))
        throw std::bad_alloc();
    // Start as if the stream had always run: a block's end to fade from.
    MakeBlock();
    std::copy_n(m_block.Get() + SegmentLength, FadeLength, m_tail.begin());
    m_position = SegmentLength;
}

void TNoiseSource::SetPower(const float* Power)
{
    for (uint32_t Bin = 0; Bin < BlockSize; ++Bin)
        m_amplitude[Bin] = std::sqrt(std::max(Power[Bin], 0.0f));
}

void TNoiseSource::MakeBlock()
{
    constexpr uint64_t Mask = (1u << DrawBits) - 1;
    constexpr uint32_t PerDraw = 64 / DrawBits; // 4
    static_assert(BlockSize % (PerDraw * Streams) == 0);
    std::complex<float>* const Bins = m_bins.Get();
    // Four generators side by side: each draw waits for its own generator's last one
    // only, so the four run in parallel on the processor.
    for (uint32_t Bin = 0; Bin < BlockSize; Bin += PerDraw * Streams)
    {
        uint64_t Draws[Streams];
        for (uint32_t Stream = 0; Stream < Streams; ++Stream)
            Draws[Stream] = m_random[Stream].Next();
        for (uint32_t Stream = 0; Stream < Streams; ++Stream)
        {
            uint64_t Bits = Draws[Stream];
            const uint32_t At = Bin + PerDraw * Stream;
            for (uint32_t Index = 0; Index < PerDraw; ++Index, Bits >>= DrawBits)
                Bins[At + Index] = m_gaussians[Bits & Mask] * m_amplitude[At + Index];
        }
    }
    m_transform.Execute(Bins, m_block.Get());
}

void TNoiseSource::MakeSegment()
{
    MakeBlock();
    std::complex<float>* const Block = m_block.Get();
    // The block's start fades in over the last one's end, in place: the segment is the
    // block's first SegmentLength samples, its last FadeLength the next one's fade-out.
    for (uint32_t Index = 0; Index < FadeLength; ++Index)
        Block[Index] =
            m_tail[Index] * m_fadeIn[FadeLength - 1 - Index] + Block[Index] * m_fadeIn[Index];
    std::copy_n(Block + SegmentLength, FadeLength, m_tail.begin());
    m_position = 0;
}

void TNoiseSource::Add(std::complex<float>* Out, uint32_t Count)
{
    while (Count > 0)
    {
        if (m_position == SegmentLength)
            MakeSegment();
        const uint32_t Piece = std::min(Count, SegmentLength - m_position);
        volk_32f_x2_add_32f(reinterpret_cast<float*>(Out), reinterpret_cast<const float*>(Out),
                            reinterpret_cast<const float*>(m_block.Get() + m_position), 2 * Piece);
        m_position += Piece;
        Out += Piece;
        Count -= Piece;
    }
}
