// Pure helpers of the widgets: frequency and RBW text, scale steps, trace reduction.
#include "tests/gui/WxPrint.h"
#include "ui/FormatFrequency.h"
#include "ui/FormatRBW.h"
#include "ui/SpectrumScale.h"
#include "ui/TraceReduction.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <random>
#include <set>
#include <vector>

TEST(FormatFrequency, ExampleTable)
{
    const struct
    {
        int64_t Frequency;
        const char* Text;
    } Cases[] = {
        {0, "0 Hz"},
        {999, "999 Hz"},
        {-999, "-999 Hz"},
        {1000, "1 kHz"},
        {1500, "1.5 kHz"},
        {-2500, "-2.5 kHz"},
        {999999, "999.999 kHz"},
        {1000000, "1 MHz"},
        {7050000, "7.05 MHz"},
        {999999999, "999.999999 MHz"},
        {1000000000, "1 GHz"},
        {1234567890, "1.23456789 GHz"},
        // Trailing zeros go, the zeros before the point stay.
        {10000, "10 kHz"},
        {50000000, "50 MHz"},
        {-1000000000, "-1 GHz"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FormatFrequency(Case.Frequency), Case.Text) << Case.Frequency;

    // The widest values still fit the work buffer.
    EXPECT_TRUE(FormatFrequency(INT64_MAX).StartsWith("9223372036.8547"));
    EXPECT_TRUE(FormatFrequency(INT64_MIN).StartsWith("-9223372036.8547"));
    EXPECT_TRUE(FormatFrequency(INT64_MIN).EndsWith(" GHz"));
}

TEST(FormatRBW, WholeHertzAndNearest100HzAbove1000)
{
    const struct
    {
        double RBW;
        const char* Text;
    } Cases[] = {
        {305.2, " 305 Hz"},
        {46.875, " 47 Hz"},
        {1.46484375, " 1 Hz"},
        {1049.4, " 1 kHz"},
        {1050.0, " 1.1 kHz"},
        {1249.4, " 1.2 kHz"},
        {1250.2, " 1.3 kHz"},
        {48828.125, " 48.8 kHz"},
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(FormatRBW(Case.RBW), Case.Text) << Case.RBW;
}

TEST(SpectrumScale, FrequencyStepIsTwoFiveOrTenTimesAPowerOfTen)
{
    const struct
    {
        double Span;
        int PlotWidth;
        double Step;
    } Cases[] = {
        {50000000, 600, 1e7}, // h about 7.9e6: m = 7.9 > 5
        {20000, 600, 5000},   // h about 3177: m = 3.2 > 2
        {20000, 1600, 2000},  // h about 1190: m = 1.19
        {1000, 602, 200},     // h about 158: l = 100, m = 1.6
    };
    for (const auto& Case : Cases)
        EXPECT_DOUBLE_EQ(ChooseFrequencyStep(Case.Span / (Case.PlotWidth - 2)), Case.Step)
            << Case.Span << " Hz on " << Case.PlotWidth << " pixels";
}

TEST(SpectrumScale, LevelStepExceedsTheTextHeight)
{
    const struct
    {
        int TextHeight;
        double PixelsPerDb;
        int Step;
    } Cases[] = {
        {14, 200.0 / 140, 10}, // 5 gives 7.1 px, 10 gives 14.3 px
        {10, 2.0, 10},         // 5 gives exactly 10 px: not more than the text
        {14, 3.0, 5},
        {14, 0.5, 30}, // 5, 10, 20 (10 px), 30 (15 px)
    };
    for (const auto& Case : Cases)
        EXPECT_EQ(ChooseLevelStep(Case.TextHeight, Case.PixelsPerDb), Case.Step)
            << Case.TextHeight << " px text, " << Case.PixelsPerDb << " px/dB";
}

namespace
{

// The pixels a polyline covers when every segment is vertical or joins
// neighbouring columns: per column, the set of rows between the extremes the
// path reaches there, plus the two ends of each joining segment.
std::vector<std::pair<int, int>> ColumnSpans(const std::vector<wxPoint>& Points)
{
    std::vector<std::pair<int, int>> Spans;
    for (size_t I = 0; I < Points.size(); ++I)
    {
        if (I == 0 || Points[I].x != Points[I - 1].x)
            Spans.push_back({Points[I].y, Points[I].y});
        Spans.back().first = std::min(Spans.back().first, Points[I].y);
        Spans.back().second = std::max(Spans.back().second, Points[I].y);
    }
    return Spans;
}

} // namespace

TEST(TraceReduction, KeepsEndsAndExtremesOfEachColumn)
{
    std::mt19937 Random(5);
    std::uniform_int_distribution<int> Level(-50, 400);
    const int Count = 26000;
    std::vector<wxPoint> Points(Count);
    for (int I = 0; I < Count; ++I)
        Points[I] = wxPoint(30 + static_cast<int>(I * (738.0 / 26001)), Level(Random));

    std::vector<wxPoint> Reduced(Count);
    const int Length = ReduceTrace(Points.data(), Count, Reduced.data());
    Reduced.resize(Length);

    // At most four points per column, and far fewer than the levels.
    EXPECT_LE(Length, 4 * 738);
    EXPECT_EQ(Reduced.front(), Points.front());
    EXPECT_EQ(Reduced.back(), Points.back());
    EXPECT_EQ(ColumnSpans(Reduced), ColumnSpans(Points));
    // The segments joining the columns are the same ones.
    for (size_t I = 1; I < Points.size(); ++I)
    {
        if (Points[I].x == Points[I - 1].x)
            continue;
        const auto Join = std::find(Reduced.begin(), Reduced.end(), Points[I]);
        ASSERT_NE(Join, Reduced.end());
        EXPECT_EQ(*(Join - 1), Points[I - 1]) << "column " << Points[I].x;
    }
}

TEST(TraceReduction, LeavesSparseTracesAlone)
{
    // Fewer levels than pixels: every point is its own column.
    const std::vector<wxPoint> Points = {{0, 5}, {3, 9}, {6, 1}, {9, 9}};
    std::vector<wxPoint> Reduced(Points.size());
    ASSERT_EQ(ReduceTrace(Points.data(), 4, Reduced.data()), 4);
    EXPECT_EQ(Reduced, Points);
    EXPECT_EQ(ReduceTrace(Points.data(), 0, Reduced.data()), 0);
}
