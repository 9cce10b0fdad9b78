// What a tap hands over besides its levels: the bin range, span and offset
// that readers other than the receiver's listener rely on (the receiver's own
// callbacks replace a real stream's span by a constant), and the size of the
// correction table it asks for.
#include "receiver/SpectrumTap.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
struct TRangeCase
{
    TSpectrumInput Input;
    uint32_t Capacity;
    uint32_t Size; // asked for
    double SampleRate;
    double Bandwidth;
    uint32_t ExpectedSize;
    uint32_t BinTotal;
    uint32_t FirstBin;
    uint32_t BinCount;
    double Span;
};

class SpectrumTapRangeTest : public testing::TestWithParam<TRangeCase>
{
};

TEST_P(SpectrumTapRangeTest, RangeSpanAndCorrectionCount)
{
    const TRangeCase& Case = GetParam();
    TSpectrumTap Tap(Case.Input, Case.Capacity, true);
    Tap.SetSize(Case.Size, Case.SampleRate, Case.Bandwidth);
    EXPECT_EQ(Tap.GetSize(), Case.ExpectedSize);
    EXPECT_EQ(Tap.GetBinTotal(), Case.BinTotal);
    EXPECT_EQ(Tap.GetFirstBin(), Case.FirstBin);
    EXPECT_EQ(Tap.GetBinCount(), Case.BinCount);

    uint32_t Asked = 0;
    Tap.UpdateCorrections([&](float*, uint32_t Count) { Asked = Count; });
    EXPECT_EQ(Asked, Case.BinTotal);

    // Silence reads the zero-power level in every bin handed over.
    std::vector<float> Samples(2 * static_cast<size_t>(Case.ExpectedSize));
    std::vector<int16_t> Raw(Case.ExpectedSize);
    uint32_t Spectra = 0;
    const auto Check = [&](const TSpectrumLevels& Spectrum)
    {
        Spectra++;
        EXPECT_EQ(Spectrum.Count, Case.BinCount);
        EXPECT_EQ(Spectrum.Span, Case.Span);
        EXPECT_EQ(Spectrum.Levels[0], -180.0f);
        EXPECT_EQ(Spectrum.Levels[Spectrum.Count - 1], -180.0f);
    };
    if (Case.Input == TSpectrumInput::RealDirect)
        Tap.TakeFirst(Raw.data(), Case.ExpectedSize, Check);
    else
        Tap.Append(Samples.data(), Case.ExpectedSize, Check);
    EXPECT_EQ(Spectra, 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Streams, SpectrumTapRangeTest,
    testing::Values(
        // A 2 MHz stream 1.6 MHz wide: bins 102 to 922 of 1024.
        TRangeCase{TSpectrumInput::Complex, 32768, 1024, 2e6, 1.6e6, 1024, 1024, 102, 821,
                   1603515.625},
        // Real streams hand over half the bins, 0 to half the rate.
        TRangeCase{TSpectrumInput::Real, 32768, 1024, 48000, 48000, 1024, 512, 0, 512, 24000},
        TRangeCase{TSpectrumInput::RealDirect, 65536, 65536, 1e8, 1e8, 65536, 32768, 0, 32768,
                   5e7},
        // A size beyond the buffers is held to them.
        TRangeCase{TSpectrumInput::Real, 32768, 65536, 48000, 48000, 32768, 16384, 0, 16384,
                   24000}));
} // namespace
