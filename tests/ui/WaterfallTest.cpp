// The waterfall under a spectrum on a shown window: where a block's levels
// land, one row per block, the ring read back from the screen, the colours,
// and tuning by mouse.
#include "ui/Waterfall.h"
#include "RecordingPanel.h"
#include "tests/gui/GuiTest.h"
#include "ui/Spectrum.h"
#include "ui/WaterfallRow.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <thread>
#include <vector>
#include <wx/sizer.h>

namespace
{

constexpr int Low = -130;
constexpr int High = -30;
constexpr int BinCount = 1024;

// The level that lands on colour table entry Entry with the range above.
float LevelOfEntry(int Entry)
{
    return Low + (High - Low) * (Entry + 0.5f) / 255.0f;
}

uint32_t ToPixel(const wxColour& Colour)
{
    return TPixelBuffer::ToPixel(Colour);
}

class Waterfall : public testing::Test
{
protected:
    void SetUp() override
    {
        m_test = CreateTestFrame(wxSize(760, 400));
        m_panel = new TRecordingPanel(m_test.Panel);
        m_panel->SetSize(0, 0, 760, 400);
        wxBoxSizer* Sizer = new wxBoxSizer(wxVERTICAL);
        m_spectrum = new TSpectrum(m_panel, 6009, wxDefaultPosition, wxSize(100, 160));
        m_spectrum->SetSpan(2000000);
        m_spectrum->SetMinLevel(-160);
        m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
        m_spectrum->SetTuneFrequency(0);
        m_spectrum->SetBandWidth(50000);
        m_waterfall = new TWaterfall(m_panel, wxID_ANY, m_spectrum, wxSize(100, 100));
        Sizer->Add(m_spectrum, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
        Sizer->Add(m_waterfall, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
        m_panel->SetSizer(Sizer);
        m_panel->Layout();
        m_waterfall->Show();
        m_waterfall->SetAutoRange(false);
        m_waterfall->SetRange(Low, High);
        PumpEvents();
    }

    void TearDown() override { DestroyFrame(m_test); }

    // A flat block with one strong bin, as the DDC1 spectrum receives it.
    std::vector<float> Block(int ToneBin, float Floor = -120.0f, float Tone = -20.0f)
    {
        std::vector<float> Levels(BinCount, Floor);
        if (ToneBin >= 0)
            Levels[ToneBin] = Tone;
        return Levels;
    }
    // DDC1 blocks cover the sample rate, wider than the span shown.
    static constexpr double Width = 2500000.0;
    static constexpr double Offset = 250000.0;

    // The plot column the spectrum draws a bin's point at.
    int TraceColumn(int Bin)
    {
        std::vector<float> Levels = Block(-1);
        m_spectrum->SetData(Levels.data(), BinCount, Width, Offset);
        PumpEvents();
        return m_spectrum->GetPoints()[Bin].x - m_spectrum->GetPlotRect().x;
    }

    TTestFrame m_test;
    TRecordingPanel* m_panel = nullptr;
    TSpectrum* m_spectrum = nullptr;
    TWaterfall* m_waterfall = nullptr;
};

} // namespace

TEST_F(Waterfall, SharesTheSpectrumsColumnsPixelForPixel)
{
    EXPECT_EQ(m_waterfall->GetScreenPosition().x, m_spectrum->GetScreenPosition().x);
    EXPECT_EQ(m_waterfall->GetSize().x, m_spectrum->GetSize().x);
    EXPECT_EQ(m_waterfall->GetPlotRect().x, m_spectrum->GetPlotRect().x);
    EXPECT_EQ(m_waterfall->GetPlotRect().width, m_spectrum->GetPlotRect().width);
}

TEST_F(Waterfall, AToneLandsInTheColumnOfItsTracePoint)
{
    for (int Bin : {200, 333, 512, 900})
    {
        const int Column = TraceColumn(Bin);
        const std::vector<float> Levels = Block(Bin, -140.0f);
        m_waterfall->AddRow(Levels.data(), BinCount, Width, Offset);
        const uint32_t Top = GetColourTable(m_waterfall->GetColours())[255];
        const uint32_t Bottom = GetColourTable(m_waterfall->GetColours())[0];
        EXPECT_EQ(m_waterfall->GetPixel(Column, 0), Top) << Bin;
        // 1024 bins on ~700 columns: the neighbours hold only the floor.
        EXPECT_EQ(m_waterfall->GetPixel(Column - 2, 0), Bottom) << Bin;
        EXPECT_EQ(m_waterfall->GetPixel(Column + 2, 0), Bottom) << Bin;
    }
}

TEST(WaterfallRow, MaximumWhereLevelsCrowdLineWhereTheyAreSparse)
{
    // Three levels per column: a lone strong one wins its column.
    TWaterfallRow Crowded;
    Crowded.SetLayout(299, 300.0, 0.0, 1.0 / 3.0, 100);
    std::vector<float> Levels(299, -100.0f);
    Levels[151] = -10.0f;
    std::vector<float> Row(100);
    Crowded.Reduce(Levels.data(), Row.data());
    EXPECT_EQ(Row[50], -10.0f);
    EXPECT_EQ(Row[49], -100.0f);
    EXPECT_EQ(Row[51], -100.0f);

    // A level every 10 columns: the columns between lie on the line joining
    // them; columns beyond the last level have none.
    TWaterfallRow Sparse;
    Sparse.SetLayout(5, 60.0, 0.0, 1.0, 100);
    const float Few[5] = {0.0f, -10.0f, -20.0f, -30.0f, -40.0f};
    Sparse.Reduce(Few, Row.data());
    EXPECT_EQ(Row[0], 0.0f);
    EXPECT_EQ(Row[10], -10.0f);
    EXPECT_NEAR(Row[15], -15.5f, 1e-4);
    EXPECT_EQ(Row[99], TWaterfallRow::NoLevel);
}

TEST_F(Waterfall, OneRowPerBlockNewestOnTop)
{
    // Three blocks from a library thread before the GUI thread runs: three
    // rows, the tone's block the oldest.
    const int Column = TraceColumn(512);
    std::thread Library(
        [this]
        {
            const std::vector<float> Tone = Block(512);
            const std::vector<float> Flat = Block(-1);
            m_waterfall->SetData(Tone.data(), BinCount, Width, Offset);
            m_waterfall->SetData(Flat.data(), BinCount, Width, Offset);
            m_waterfall->SetData(Flat.data(), BinCount, Width, Offset);
        });
    Library.join();
    PumpEvents();
    EXPECT_EQ(m_waterfall->GetRowCount(), 3u);
    const uint32_t Top = GetColourTable(m_waterfall->GetColours())[255];
    EXPECT_NE(m_waterfall->GetPixel(Column, 0), Top);
    EXPECT_NE(m_waterfall->GetPixel(Column, 1), Top);
    EXPECT_EQ(m_waterfall->GetPixel(Column, 2), Top);

    // Hidden, it takes nothing and forgets its rows.
    m_waterfall->Hide();
    const std::vector<float> Flat = Block(-1);
    m_waterfall->SetData(Flat.data(), BinCount, Width, Offset);
    PumpEvents();
    EXPECT_EQ(m_waterfall->GetRowCount(), 0u);
}

TEST_F(Waterfall, TheRingWrapsWithoutASeamOnTheScreen)
{
    // More rows than the ring holds, each with its tone one column further
    // right: on the screen the tones must form one unbroken diagonal.
    const int Rows = m_waterfall->GetPlotRect().height;
    const int Blocks = Rows + Rows / 3;
    for (int Index = 0; Index < Blocks; ++Index)
    {
        const int Bin = 200 + Index;
        std::vector<float> Levels = Block(Bin);
        m_waterfall->AddRow(Levels.data(), BinCount, Width, Offset);
    }
    // No tune line over the rows read back.
    m_spectrum->SetBandMode(SPECTRUM_BAND_NONE, true);
    const wxImage Image = CaptureClientArea(m_waterfall);
    const uint32_t Top = GetColourTable(m_waterfall->GetColours())[255];
    const int Left = m_waterfall->GetPlotRect().x;
    for (int Age = 0; Age < Rows; ++Age)
    {
        const int Bin = 200 + Blocks - 1 - Age;
        const int Column = TraceColumn(Bin);
        ASSERT_EQ(ToPixel(PixelAt(Image, Left + Column, Age)), Top) << "row " << Age;
        ASSERT_NE(ToPixel(PixelAt(Image, Left + Column + 3, Age)), Top) << "row " << Age;
    }
}

TEST_F(Waterfall, ColoursComeFromTheChosenTable)
{
    const int Column = TraceColumn(512);
    for (int Map = 0; Map < static_cast<int>(TWaterfallColours::Count); ++Map)
    {
        m_waterfall->SetColours(static_cast<TWaterfallColours>(Map));
        const TColourTable& Table = GetColourTable(static_cast<TWaterfallColours>(Map));
        for (int Entry : {0, 1, 77, 128, 254, 255})
        {
            const std::vector<float> Levels = Block(512, -120.0f, LevelOfEntry(Entry));
            m_waterfall->AddRow(Levels.data(), BinCount, Width, Offset);
            EXPECT_EQ(m_waterfall->GetPixel(Column, 0), Table[Entry]) << Map << " " << Entry;
        }
        // Below and above the range: the ends of the table.
        for (float Level : {-500.0f, 40.0f})
        {
            const std::vector<float> Levels = Block(512, -120.0f, Level);
            m_waterfall->AddRow(Levels.data(), BinCount, Width, Offset);
            EXPECT_EQ(m_waterfall->GetPixel(Column, 0), Table[Level < 0 ? 0 : 255]);
        }
    }
    // The tables differ and the perceptual one grows brighter all the way.
    EXPECT_NE(GetColourTable(TWaterfallColours::Perceptual)[128],
              GetColourTable(TWaterfallColours::Classic)[128]);
    auto Luma = [](uint32_t P)
    { return 0.3 * (P >> 16 & 255) + 0.59 * (P >> 8 & 255) + 0.11 * (P & 255); };
    const TColourTable& Perceptual = GetColourTable(TWaterfallColours::Perceptual);
    for (int Entry = 8; Entry < 256; Entry += 8)
        EXPECT_GT(Luma(Perceptual[Entry]), Luma(Perceptual[Entry - 8])) << Entry;
}

TEST_F(Waterfall, AutomaticRangeFollowsFloorAndPeaks)
{
    m_waterfall->SetAutoRange(true);
    for (int Index = 0; Index < 50; ++Index)
    {
        const std::vector<float> Levels = Block(512, -110.0f, -40.0f);
        m_waterfall->AddRow(Levels.data(), BinCount, Width, Offset);
    }
    EXPECT_NEAR(m_waterfall->GetShownLow(), -116.0f, 1.0f);
    EXPECT_NEAR(m_waterfall->GetShownHigh(), -37.0f, 1.0f);
    // The floor colours near the bottom, the peak near the top.
    const TColourTable& Table = GetColourTable(m_waterfall->GetColours());
    const uint32_t Peak = m_waterfall->GetPixel(TraceColumn(512), 0);
    EXPECT_NE(std::find(Table.begin() + 240, Table.end(), Peak), Table.end());
    const uint32_t Floor = m_waterfall->GetPixel(TraceColumn(512) + 5, 0);
    EXPECT_NE(std::find(Table.begin(), Table.begin() + 30, Floor), Table.begin() + 30);
}

TEST_F(Waterfall, ClickAndDragTuneAsOnTheSpectrum)
{
    const wxPoint At(m_spectrum->GetPlotRect().x + 200, 30);
    SendMouse(m_spectrum, wxEVT_LEFT_DOWN, wxPoint(At.x, m_spectrum->GetPlotRect().y + 5));
    SendMouse(m_spectrum, wxEVT_LEFT_UP, wxPoint(At.x, m_spectrum->GetPlotRect().y + 5));
    SendMouse(m_waterfall, wxEVT_LEFT_DOWN, At);
    SendMouse(m_waterfall, wxEVT_MOTION, At + wxPoint(100, 0));
    SendMouse(m_waterfall, wxEVT_LEFT_UP, At + wxPoint(100, 0));
    ASSERT_EQ(m_panel->Records.size(), 3u);
    // From the spectrum's id, at the frequency the spectrum gives that column.
    EXPECT_EQ(m_panel->Records[1].Id, 6009);
    EXPECT_EQ(m_panel->Records[1].Frequency, m_panel->Records[0].Frequency);
    EXPECT_GT(m_panel->Records[2].Frequency, m_panel->Records[1].Frequency);

    // A disabled spectrum tunes nothing from below either.
    m_spectrum->Enable(false);
    SendMouse(m_waterfall, wxEVT_LEFT_DOWN, At);
    SendMouse(m_waterfall, wxEVT_LEFT_UP, At);
    EXPECT_EQ(m_panel->Records.size(), 3u);
}
