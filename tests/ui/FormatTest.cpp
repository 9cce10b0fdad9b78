// Pure helpers of the widgets: frequency and RBW text, scale steps, the trace as pixel spans.
#include "tests/gui/WxPrint.h"
#include "ui/FormatFrequency.h"
#include "ui/FormatRBW.h"
#include "ui/SpectrumScale.h"
#include "ui/TraceSpans.h"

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
        {305.2, " 305 Hz"},   {46.875, " 47 Hz"},   {1.46484375, " 1 Hz"}, {1049.4, " 1 kHz"},
        {1050.0, " 1.1 kHz"}, {1249.4, " 1.2 kHz"}, {1250.2, " 1.3 kHz"},  {48828.125, " 48.8 kHz"},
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

// The definition the spans must meet, pixel by pixel: a pixel is lit when its
// centre lies within half a pixel of some piece of the line.
bool IsLit(const std::vector<wxPoint>& Points, int X, int Y)
{
    for (size_t I = 0; I < Points.size(); ++I)
    {
        const wxPoint& P = Points[I];
        const wxPoint& Q = Points[I + 1 < Points.size() ? I + 1 : I];
        const double Dx = Q.x - P.x;
        const double Dy = Q.y - P.y;
        const double LengthSquared = Dx * Dx + Dy * Dy;
        double T = LengthSquared > 0 ? ((X - P.x) * Dx + (Y - P.y) * Dy) / LengthSquared : 0;
        T = std::clamp(T, 0.0, 1.0);
        const double Ex = P.x + T * Dx - X;
        const double Ey = P.y + T * Dy - Y;
        if (Ex * Ex + Ey * Ey <= 0.25)
            return true;
    }
    return false;
}

std::vector<TTraceSpan> Rasterise(const std::vector<wxPoint>& Points, const wxRect& Clip)
{
    std::vector<TTraceSpan> Spans(Clip.width);
    RasteriseTrace(Points.data(), Points.size(), Clip, Spans.data());
    return Spans;
}

} // namespace

TEST(TraceSpans, LightExactlyThePixelsNearTheLine)
{
    const wxRect Clip(2, 3, 40, 30);
    std::mt19937 Random(5);
    std::uniform_int_distribution<int> Row(-10, 45);
    // Dense (several points per column), one point per column, and sparse.
    for (int Spacing : {0, 1, 3, 9})
    {
        std::vector<wxPoint> Points;
        for (int X = -5; X < 50; X += std::max(Spacing, 1))
            for (int Repeat = 0; Repeat < (Spacing == 0 ? 4 : 1); ++Repeat)
                Points.push_back(wxPoint(X, Row(Random)));
        const std::vector<TTraceSpan> Spans = Rasterise(Points, Clip);
        int Lit = 0;
        for (int X = Clip.GetLeft(); X <= Clip.GetRight(); ++X)
            for (int Y = Clip.GetTop(); Y <= Clip.GetBottom(); ++Y)
            {
                const TTraceSpan& Span = Spans[X - Clip.x];
                const bool InSpan = Y >= Span.Top && Y <= Span.Bottom;
                ASSERT_EQ(InSpan, IsLit(Points, X, Y))
                    << "spacing " << Spacing << ", pixel " << X << "," << Y;
                Lit += InSpan;
            }
        EXPECT_GT(Lit, Clip.width) << "spacing " << Spacing;
    }
}

TEST(TraceSpans, HandCheckedShapes)
{
    const wxRect Clip(0, 0, 12, 20);
    const struct
    {
        const char* Name;
        std::vector<wxPoint> Points;
        std::vector<std::pair<int, int>> Spans; // column 0, 1, ...; {1, 0} for none
    } Cases[] = {
        // Both columns of a steep step share the middle row.
        {"steep step", {{0, 0}, {1, 10}}, {{0, 5}, {5, 10}, {1, 0}}},
        {"one column, up and down", {{1, 10}, {1, 2}, {1, 15}}, {{1, 0}, {2, 15}, {1, 0}}},
        // 0.3 rows a column; the middle column lies 0.48 from rows 1 and 2.
        {"shallow",
         {{0, 0}, {10, 3}},
         {{0, 0},
          {0, 0},
          {1, 1},
          {1, 1},
          {1, 1},
          {1, 2},
          {2, 2},
          {2, 2},
          {2, 2},
          {3, 3},
          {3, 3},
          {1, 0}}},
        // Beyond the clip: rows cut at its edges, columns left out.
        {"clipped", {{-3, -40}, {0, -40}, {1, 30}, {2, 5}}, {{1, 0}, {0, 19}, {5, 17}, {1, 0}}},
        {"a single point", {{4, 7}}, {{1, 0}, {1, 0}, {1, 0}, {1, 0}, {7, 7}, {1, 0}}},
    };
    for (const auto& Case : Cases)
    {
        const std::vector<TTraceSpan> Spans = Rasterise(Case.Points, Clip);
        for (size_t X = 0; X < Case.Spans.size(); ++X)
        {
            const auto [Top, Bottom] = Case.Spans[X];
            if (Top > Bottom)
                EXPECT_GT(Spans[X].Top, Spans[X].Bottom) << Case.Name << ", column " << X;
            else
                EXPECT_TRUE(Spans[X].Top == Top && Spans[X].Bottom == Bottom)
                    << Case.Name << ", column " << X << ": " << Spans[X].Top << ".."
                    << Spans[X].Bottom << " instead of " << Top << ".." << Bottom;
        }
    }
}
