#include "dsp/Level.h"
#include "dsp/Window.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace
{
struct TWindowCase
{
    uint32_t Size;
    double Gain;
};

class WindowTest : public testing::TestWithParam<TWindowCase>
{
};

TEST_P(WindowTest, SumsToGainAndIsBlackman)
{
    const auto [Size, Gain] = GetParam();
    std::vector<float> Window(Size);
    MakeWindow(Window.data(), Size, Gain);

    double Sum = 0.0;
    for (float w : Window)
        Sum += w;
    // Dividing by Gain makes the tolerance relative, because at a gain of 1/32768 the sum itself
    // is tiny.
    EXPECT_NEAR(Sum / Gain, 1.0, 1e-6);
    // Blackman: symmetric, about zero at both ends, peak 1 before scaling;
    // the unscaled window sums to 0.42 (N - 1).
    const double Scale = 0.42 * (Size - 1) / Gain;
    EXPECT_NEAR(Window[0] * Scale, 0.0, 1e-6);
    EXPECT_FLOAT_EQ(Window[1], Window[Size - 2]);
    EXPECT_NEAR(Window[Size / 2] * Scale, 1.0, 1e-3);
}

INSTANTIATE_TEST_SUITE_P(Gains, WindowTest,
                         testing::Values(TWindowCase{1024, 1.0}, TWindowCase{32768, 1.0},
                                         TWindowCase{2048, 1.0 / 32768.0},
                                         TWindowCase{65536, 1.0 / 32768.0}));

// The library's filters and IF spectra take the windows one value at a time, symmetric
// (span Size - 1) or periodic (span Size): the shapes and the power they keep.
TEST(WindowValueTest, ValuesOverAPeriod)
{
    constexpr uint32_t Size = 4096;
    double Blackman = 0.0, HannSquares = 0.0;
    for (uint32_t Index = 0; Index < Size; ++Index)
    {
        Blackman += BlackmanWindow(Index, Size);
        HannSquares += HannWindow(Index, Size) * HannWindow(Index, Size);
    }
    // Over a full period, with span Size, the Blackman mean is its constant term 0.42. Hann
    // squared averages 0.375, which is 3/8.
    EXPECT_NEAR(Blackman / Size, 0.42, 1e-12);
    EXPECT_NEAR(HannSquares / Size, 0.375, 1e-12);
    for (double Span : {double(Size), Size - 1.0})
    {
        EXPECT_NEAR(BlackmanWindow(0, Span), 0.0, 1e-12);
        EXPECT_NEAR(HannWindow(0, Span), 0.0, 1e-12);
    }
    // At index Span / 2 the cosine terms reach -1, which gives each window its peak of 1.
    EXPECT_DOUBLE_EQ(BlackmanWindow(Size / 2, Size), 1.0);
    EXPECT_DOUBLE_EQ(HannWindow(Size / 2, Size), 1.0);
    EXPECT_NEAR(HannWindow(Size / 4, Size), 0.5, 1e-12);
    // With the symmetric span Size - 1, index 1 mirrors index Size - 2.
    EXPECT_DOUBLE_EQ(BlackmanWindow(1, Size - 1.0), BlackmanWindow(Size - 2, Size - 1.0));
}

TEST(LevelTest, BinLevels)
{
    // Zero power gives -180 rather than minus infinity.
    EXPECT_EQ(BinLevel(0.0f, 0.0f), -180.0f);
    EXPECT_FLOAT_EQ(BinLevel(1.0f, 0.0f), 0.0f);
    // A Q of 10 means a power of 100, which is 20 dB.
    EXPECT_FLOAT_EQ(BinLevel(0.0f, 10.0f), 20.0f);
    EXPECT_FLOAT_EQ(BinLevel(3.0f, 4.0f), 10.0f * std::log10(25.0f));
}

TEST(LevelTest, ConvertsOnlyTheRangeInPlaceWithCorrections)
{
    // Bins 0..3: powers 1, 100, 0, 10000.
    std::vector<float> Data = {1, 0, 10, 0, 0, 0, 0, 100};
    const float Correction[4] = {100.0f, 1.5f, -2.0f, 0.25f};
    // Start 1 with count 3 converts bins 1 to 3. The level of bin k lands at Data[k], one float
    // per bin packed over the pairs, so writing forward never overwrites a pair not yet read.
    // Correction is indexed by bin, so Correction[0] = 100 is never added.
    ConvertLevels(Data.data(), 1, 3, Correction);
    EXPECT_EQ(Data[0], 1.0f); // outside the range, untouched
    EXPECT_FLOAT_EQ(Data[1], 20.0f + 1.5f);
    // Bin 2 has zero power, so it gets -180 plus its correction of -2.
    EXPECT_FLOAT_EQ(Data[2], -180.0f - 2.0f);
    EXPECT_FLOAT_EQ(Data[3], 40.0f + 0.25f);

    std::vector<float> Plain = {0, 0, 1, 0};
    // With a null correction the plain levels are written, here for bins 0 and 1.
    ConvertLevels(Plain.data(), 0, 2, nullptr);
    EXPECT_EQ(Plain[0], -180.0f);
    EXPECT_EQ(Plain[1], 0.0f);
}
} // namespace
