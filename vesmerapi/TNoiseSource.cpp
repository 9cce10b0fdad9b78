/*
 * Produces an endless stream of complex noise whose power in each frequency bin follows SetPower.
 * MakeBlock fills every bin with a random magnitude and phase drawn from precomputed tables,
 * scales each by that bin's amplitude, and runs an inverse transform. MakeSegment cross-fades each
 * new block into the last FadeLength samples of the one before, so blocks join without a step.
 * Generate copies segments out in pieces of any size, with m_position marking the point reached.
 * Until SetPower is called, every amplitude is zero and the output is silent.
 */
#include "vesmerapi/TNoiseSource.h"

#include "vesmerapi/channel/TransformLock.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

namespace
{

constexpr uint32_t MagnitudeBits = 12;
constexpr uint32_t PhaseBits = 8;
constexpr uint32_t SegmentLength = TNoiseSource::BlockSize - TNoiseSource::FadeLength;

} // namespace

TNoiseSource::TNoiseSource(uint64_t Seed)
    : m_magnitudes(1u << MagnitudeBits), m_phases(1u << PhaseBits), m_amplitude(BlockSize, 0.0f),
      m_fadeIn(FadeLength), m_tail(FadeLength), m_segment(SegmentLength)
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
    // |z|^2 of a unit-power complex Gaussian is exponential: the quantile at probability
    // p is sqrt(-ln(1 - p)); the table is scaled so its mean power is exactly 1.
    double Sum = 0.0;
    for (uint32_t Index = 0; Index < m_magnitudes.size(); ++Index)
    {
        // Midpoints of equal probability slices keep p away from 0 and 1, where the quantile would
        // be 0 or infinite.
        const double P = (Index + 0.5) / m_magnitudes.size();
        m_magnitudes[Index] = static_cast<float>(std::sqrt(-std::log1p(-P)));
        Sum += static_cast<double>(m_magnitudes[Index]) * m_magnitudes[Index];
    }
    const float Scale = static_cast<float>(std::sqrt(m_magnitudes.size() / Sum));
    for (float& Magnitude : m_magnitudes)
        Magnitude *= Scale;
    for (uint32_t Index = 0; Index < m_phases.size(); ++Index)
        m_phases[Index] = std::polar(
            1.0f, static_cast<float>(2.0 * std::numbers::pi * (Index + 0.5) / m_phases.size()));
    // A quarter sine: the fade-in at Index and the fade-out at FadeLength - 1 - Index are the sine
    // and cosine of one angle, so their squares sum to 1 and independent blocks keep their power
    // through the join.
    for (uint32_t Index = 0; Index < FadeLength; ++Index)
        m_fadeIn[Index] =
            static_cast<float>(std::sin(0.5 * std::numbers::pi * (Index + 0.5) / FadeLength));
    {
        std::lock_guard Guard(GetTransformLock());
        // fftwf_malloc gives the alignment FFTW's vector code expects; the plan is bound to these
        // two buffers.
        m_bins = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(*m_bins) * BlockSize));
        m_block = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(*m_block) * BlockSize));
        m_plan = fftwf_plan_dft_1d(BlockSize, reinterpret_cast<fftwf_complex*>(m_bins),
                                   reinterpret_cast<fftwf_complex*>(m_block), FFTW_BACKWARD,
                                   FFTW_ESTIMATE);
    }
    // Start as if the stream had always run: a block's end to fade from.
    MakeBlock();
    std::copy_n(m_block + SegmentLength, FadeLength, m_tail.begin());
    // With the amplitudes still zero, this first tail is silence, and it fades out as the first
    // real block fades in. m_position at SegmentLength makes the first Generate call build a
    // segment.
    m_position = SegmentLength;
}

TNoiseSource::~TNoiseSource()
{
    std::lock_guard Guard(GetTransformLock());
    fftwf_destroy_plan(m_plan);
    fftwf_free(m_bins);
    fftwf_free(m_block);
}

void TNoiseSource::SetPower(const float* Power)
{
    // Power must hold BlockSize entries; negative powers count as zero.
    for (uint32_t Bin = 0; Bin < BlockSize; ++Bin)
        m_amplitude[Bin] = std::sqrt(std::max(Power[Bin], 0.0f));
}

void TNoiseSource::MakeBlock()
{
    constexpr uint64_t MagnitudeMask = (1u << MagnitudeBits) - 1;
    constexpr uint64_t PhaseMask = (1u << PhaseBits) - 1;
    float* Bins = reinterpret_cast<float*>(m_bins);
    const float* Phases = reinterpret_cast<const float*>(m_phases.data());
    // Four generators side by side: each draw waits for its own generator's last one
    // only, so the four run in parallel on the processor.
    for (uint32_t Bin = 0; Bin < BlockSize; Bin += 2 * Streams)
    {
        uint64_t Draws[Streams];
        for (uint32_t Stream = 0; Stream < Streams; ++Stream)
            Draws[Stream] = m_random[Stream].Next();
        for (uint32_t Stream = 0; Stream < Streams; ++Stream)
        {
            // One draw, two bins: 20 bits each.
            const uint64_t Bits = Draws[Stream];
            // The low 12 bits of the draw pick bin A's magnitude and the next 8 bits its phase;
            // the same fields of the high 32 bits serve bin B.
            const uint64_t High = Bits >> 32;
            const uint32_t At = Bin + 2 * Stream;
            // std::complex<float> is laid out as two floats, so each phase entry is read as real
            // and then imaginary at twice its index.
            const float* PhaseA = Phases + 2 * ((Bits >> MagnitudeBits) & PhaseMask);
            const float* PhaseB = Phases + 2 * ((High >> MagnitudeBits) & PhaseMask);
            const float A = m_magnitudes[Bits & MagnitudeMask] * m_amplitude[At];
            const float B = m_magnitudes[High & MagnitudeMask] * m_amplitude[At + 1];
            Bins[2 * At] = PhaseA[0] * A;
            Bins[2 * At + 1] = PhaseA[1] * A;
            Bins[2 * At + 2] = PhaseB[0] * B;
            Bins[2 * At + 3] = PhaseB[1] * B;
        }
    }
    fftwf_execute(m_plan);
}

void TNoiseSource::MakeSegment()
{
    MakeBlock();
    // Example with BlockSize 8 and FadeLength 2: the segment is 6 samples. The first two mix the
    // old tail with block samples 0 and 1, the rest are block samples 2 to 5, and samples 6 and 7
    // become the next tail.
    for (uint32_t Index = 0; Index < FadeLength; ++Index)
        m_segment[Index] =
            m_tail[Index] * m_fadeIn[FadeLength - 1 - Index] + m_block[Index] * m_fadeIn[Index];
    std::copy(m_block + FadeLength, m_block + SegmentLength, m_segment.begin() + FadeLength);
    std::copy_n(m_block + SegmentLength, FadeLength, m_tail.begin());
    m_position = 0;
}

void TNoiseSource::Generate(std::complex<float>* Out, uint32_t Count)
{
    while (Count > 0)
    {
        if (m_position == SegmentLength)
            MakeSegment();
        // A request longer than what remains of the segment is split across segments; a Count of 0
        // copies nothing.
        const uint32_t Piece = std::min(Count, SegmentLength - m_position);
        std::memcpy(Out, m_segment.data() + m_position, Piece * sizeof(*Out));
        m_position += Piece;
        Out += Piece;
        Count -= Piece;
    }
}
