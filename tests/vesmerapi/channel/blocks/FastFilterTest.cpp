// The overlap-save filter: exactly a direct convolution delayed by one block, whatever
// the caller's block sizes, and new taps take over without disturbing the stream.
#include <gtest/gtest.h>

#include <complex>
#include <random>
#include <vector>

#include "vesmerapi/channel/blocks/FastFilter.h"

namespace
{

using TComplex = std::complex<float>;

std::vector<TComplex> Noise(uint32_t Count, uint32_t Seed)
{
    std::mt19937 Random(Seed);
    std::normal_distribution<float> Gauss(0.0f, 1.0f);
    std::vector<TComplex> Samples(Count);
    for (TComplex& Sample : Samples)
        Sample = {Gauss(Random), Gauss(Random)};
    return Samples;
}

// Output n of a causal FIR with the given taps, in double precision.
std::complex<double> Convolve(const std::vector<TComplex>& Input, const std::vector<TComplex>& Taps,
                              int64_t n)
{
    std::complex<double> Sum = 0.0;
    for (int64_t k = 0; k < static_cast<int64_t>(Taps.size()) && k <= n; k++)
        Sum += std::complex<double>(Taps[k]) * std::complex<double>(Input[n - k]);
    return Sum;
}

// Streams Data through the filter in chunks of the given sizes (cycled), in place.
std::vector<TComplex> Stream(TFastFilter& Filter, std::vector<TComplex> Data,
                             const std::vector<uint32_t>& Chunks)
{
    uint32_t Done = 0;
    for (size_t i = 0; Done < Data.size(); i++)
    {
        const uint32_t Step = std::min<uint32_t>(Chunks[i % Chunks.size()],
                                                 static_cast<uint32_t>(Data.size()) - Done);
        Filter.Process(Data.data() + Done, Step, Data.data() + Done);
        Done += Step;
    }
    return Data;
}

} // namespace

TEST(FastFilter, MatchesDirectConvolutionDelayedByOneBlock)
{
    constexpr uint32_t Block = 64;
    struct TCase
    {
        uint32_t TapCount;
        std::vector<uint32_t> Chunks;
    } Cases[] = {
        {Block + 1, {Block}},      // the longest filter, whole blocks
        {Block + 1, {1, 37, 200}}, // chunks that straddle the block boundary
        {5, {Block * 3 + 7}},      // short filter, chunks longer than a block
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.TapCount);
        TFastFilter Filter;
        ASSERT_TRUE(Filter.Configure(Block));
        ASSERT_EQ(Filter.GetLatency(), Block);
        const auto Taps = Noise(Case.TapCount, 1);
        Filter.SetTaps(Taps.data(), Case.TapCount);
        const auto Input = Noise(Block * 10, 2);
        const auto Output = Stream(Filter, Input, Case.Chunks);
        for (int64_t n = 0; n < static_cast<int64_t>(Output.size()); n++)
        {
            const std::complex<double> Expected =
                n < Block ? std::complex<double>(0.0) : Convolve(Input, Taps, n - Block);
            ASSERT_NEAR(std::abs(std::complex<double>(Output[n]) - Expected), 0.0, 1e-4) << n;
        }
    }
}

TEST(FastFilter, NewTapsTakeOverWithoutDisturbingTheStream)
{
    constexpr uint32_t Block = 128;
    TFastFilter Filter;
    ASSERT_TRUE(Filter.Configure(Block));
    const auto First = Noise(Block + 1, 3);
    const auto Second = Noise(Block / 2, 4);
    const auto Input = Noise(Block * 8, 5);
    Filter.SetTaps(First.data(), Block + 1);
    const std::vector<TComplex> Head(Input.begin(), Input.begin() + Block * 4);
    const auto Before = Stream(Filter, Head, {Block});
    // Taps designed from a response in between must not touch the samples held.
    std::vector<float> Flat(Filter.GetTransformSize(), 1.0f);
    Filter.SetResponse(Flat.data());
    Filter.SetTaps(Second.data(), Block / 2);
    const std::vector<TComplex> Tail(Input.begin() + Block * 4, Input.end());
    const auto After = Stream(Filter, Tail, {Block});
    for (uint32_t n = Block; n < Block * 4; n++)
        ASSERT_NEAR(std::abs(std::complex<double>(Before[n]) - Convolve(Input, First, n - Block)),
                    0.0, 1e-4)
            << n;
    // The block handed out first after the change was filtered before it.
    for (uint32_t n = Block * 5; n < Block * 8; n++)
        ASSERT_NEAR(std::abs(std::complex<double>(After[n - Block * 4]) -
                             Convolve(Input, Second, n - Block)),
                    0.0, 1e-4)
            << n;
}

TEST(FastFilter, FlatResponseIsAPureDelayAndResetClearsHistory)
{
    constexpr uint32_t Block = 256;
    TFastFilter Filter;
    ASSERT_TRUE(Filter.Configure(Block));
    std::vector<float> Flat(Filter.GetTransformSize(), 1.0f);
    Filter.SetResponse(Flat.data());
    // Fill the filter with noise, then Reset: the next input's output must not see it.
    Stream(Filter, Noise(Block * 3 + 17, 6), {100});
    Filter.Reset();
    const auto Input = Noise(Block * 6, 7);
    const auto Output = Stream(Filter, Input, {Block});
    const uint32_t Delay = Block + Block / 2;
    for (uint32_t n = 0; n < Output.size(); n++)
    {
        const TComplex Expected = n < Delay ? TComplex(0.0f) : Input[n - Delay];
        ASSERT_NEAR(std::abs(Output[n] - Expected), 0.0f, 1e-4f) << n;
    }
}

TEST(FastFilter, RefusesAnEmptyBlock)
{
    TFastFilter Filter;
    EXPECT_FALSE(Filter.Configure(0));
}
