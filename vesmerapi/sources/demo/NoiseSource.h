// The receiver's noise: complex Gaussian noise, fresh every sample, with a power
// spectrum given per bin (the front end's density times the DDC filter's response).
//
// It is made in the frequency domain, block by block: each bin of a block is an
// independent complex Gaussian of the bin's power, and one inverse transform turns the
// block into time samples. Blocks are independent and overlap by a short power-
// complementary crossfade (sine and cosine), so the power stays constant across the
// joins and the spectrum stays smooth: the expected spectrum is the given one smeared
// by a window as long as a block, whose shifted copies sum to a constant.
//
// The random numbers: xorshift64* draws (four generators interleaved), each giving four
// bins of 14 bits: one of the Rayleigh distribution's quantiles at 256 equally likely
// levels (a complex Gaussian of unit power has a Rayleigh magnitude and a uniform phase)
// times one of 64 phases, a table of 16,384 values. Each time sample is a sum of a whole
// block of such bins and so Gaussian for every purpose of the stream.
#pragma once

#include "dsp/TransformPlan.h"
#include "vesmerapi/sources/demo/Random.h"

#include <complex>
#include <cstdint>
#include <vector>

class TNoiseSource
{
public:
    static constexpr uint32_t BlockSize = 2048; // bins, and samples per block
    static constexpr uint32_t FadeLength = 128; // samples of crossfade between blocks

    explicit TNoiseSource(uint64_t Seed); // allocates
    TNoiseSource(const TNoiseSource&) = delete;
    TNoiseSource& operator=(const TNoiseSource&) = delete;

    // Power of each bin (squared stream units per bin; bin k at k / BlockSize of the
    // rate, negative frequencies in the upper half). Takes effect from the next block.
    void SetPower(const float* Power);
    // Adds Count samples to Out. No allocation.
    void Add(std::complex<float>* Out, uint32_t Count);

private:
    void MakeBlock();
    void MakeSegment();

    static constexpr uint32_t Streams = 4;
    TRandom m_random[Streams]{TRandom(1), TRandom(2), TRandom(3), TRandom(4)};
    std::vector<std::complex<float>> m_gaussians; // Rayleigh quantiles times phases
    std::vector<float> m_amplitude;               // per bin
    std::vector<float> m_fadeIn;                  // sine, FadeLength points
    TTransformBuffer m_bins;                      // transform input
    TTransformBuffer m_block;                     // transform output
    TTransformPlan m_transform;
    std::vector<std::complex<float>> m_tail; // the last block's end, to fade out
    uint32_t m_position = 0; // next sample of m_block to hand out, below BlockSize - FadeLength
};
