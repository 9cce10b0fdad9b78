// The spectrum display on a shown window: layout, tuning by mouse, data
// hand-over, and what it draws, read back from the screen.
#include "ui/Spectrum.h"
#include "RecordingPanel.h"
#include "tests/gui/GuiTest.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>
#include <wx/dcmemory.h>
#include <wx/graphics.h>

namespace
{

// Colours the tests look for in captured pictures. Pixels are compared exactly, so these must
// match what the widget paints, shade for shade.
const wxColour Band(0, 56, 0);
const wxColour TuneLine(255, 0, 0);
const wxColour Trace(48, 224, 0);
const wxColour White(255, 255, 255);
const wxColour Grey(128, 128, 128);
const wxColour Axis(224, 224, 224);
const wxColour AxisDisabled(112, 112, 112);
const wxColour Caption(255, 96, 48);
const wxColour CaptionDisabled(128, 48, 32);

// Pixels that differ between two pictures of a widget. The toolkit draws the
// sunken frame's rounded corners antialiased over whatever lay beneath them,
// so those few pixels can shift by a shade from one paint to the next; they
// are left out, everything the widget draws counts.
int CountDifferences(const wxImage& A, const wxImage& B)
{
    // B is read with A's size. Callers check that both pictures are the same size before
    // comparing.
    const int Width = A.GetWidth();
    const int Height = A.GetHeight();
    // A pixel counts as a corner when it lies within 4 pixels of both a vertical and a horizontal
    // edge. That leaves a 4 x 4 square out at each corner, 64 pixels in all. For example, with
    // Width 600, X 597 gives min(597, 2) = 2, which is below 4.
    auto IsFrameCorner = [&](int X, int Y)
    { return std::min(X, Width - 1 - X) < 4 && std::min(Y, Height - 1 - Y) < 4; };
    int Count = 0;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Count += !IsFrameCorner(X, Y) && PixelAt(A, X, Y) != PixelAt(B, X, Y);
    return Count;
}

// Each test gets a shown 800 x 400 frame holding a recording panel. On it sits a spectrum with id
// 6009, sized so that its plot is 600 x 201. The fixture counts the paint and data events the
// spectrum gets.
class Spectrum : public testing::Test
{
protected:
    void SetUp() override
    {
        m_test = CreateTestFrame(wxSize(800, 400));
        m_panel = new TRecordingPanel(m_test.Panel);
        m_panel->SetSize(0, 0, 800, 400);
        // The id 6009 comes back in every recorded tune event. The 100 x 100 size is replaced just
        // below.
        m_spectrum = new TSpectrum(m_panel, 6009, wxPoint(0, 0), wxSize(100, 100));
        // A plot 600 pixels wide (598 for the span) and 201 high.
        int TextWidth;
        GetTextExtent(TextWidth, m_textHeight);
        // The width is the plot plus the width of "-999" plus 8. The height is the plot plus one
        // and a half text heights plus 5. LayoutFollowsTheFontAndTheSize asserts that these sums
        // give exactly 600 x 201.
        m_spectrum->SetClientSize(600 + TextWidth + 8,
                                  201 + m_textHeight + 4 + m_textHeight / 2 + 1);
        // The counters are zeroed before binding, so they only count what happens from here on.
        m_paints = 0;
        m_dataEvents = 0;
        // Skip lets the widget's own paint handler run after this counter. Without it, nothing
        // would be drawn.
        m_spectrum->Bind(wxEVT_PAINT,
                         [this](wxPaintEvent& Event)
                         {
                             ++m_paints;
                             Event.Skip();
                         });
        // The data event is counted here and skipped, so the widget still handles it.
        m_spectrum->Bind(wxEventTypeTag<wxCommandEvent>(EVT_SPECTRUM_DATA),
                         [this](wxCommandEvent& Event)
                         {
                             ++m_dataEvents;
                             Event.Skip();
                         });
        // Lets the resize and first paint settle before a test measures anything.
        PumpEvents();
    }
    void TearDown() override { DestroyFrame(m_test); }

    void GetTextExtent(int& Width, int& Height)
    {
        // Uses the same text as the margin sum in SetUp. Called before any font change, so the
        // result matches the widget's current font.
        m_spectrum->GetTextExtent("-999", &Width, &Height);
    }

    // This is a reference into the widget, so it shows the new plot after any resize.
    const wxRect& Plot() const { return m_spectrum->GetPlotRect(); }

    // Left click through the widget's own handlers at a plot column.
    void ClickColumn(int Column)
    {
        // The column is counted from the plot's left edge. Row 20 keeps the click well inside the
        // plot.
        const wxPoint At(Plot().GetLeft() + Column, Plot().GetTop() + 20);
        // A press and release sent straight to the widget's handlers, with no real pointer. The
        // release ends the drag the press began.
        SendMouse(m_spectrum, wxEVT_LEFT_DOWN, At);
        SendMouse(m_spectrum, wxEVT_LEFT_UP, At);
    }

    // Keeps only the tune events, in the order they arrived, so a drag's sequence can be checked.
    std::vector<int64_t> TunedFrequencies() const
    {
        std::vector<int64_t> Result;
        for (const auto& Record : m_panel->Records)
            if (Record.Type == EVT_SPECTRUM_TUNE)
                Result.push_back(Record.Frequency);
        return Result;
    }

    // A block whose levels span the plot exactly: first level on the left edge.
    void Feed(const std::vector<float>& Levels)
    {
        // With n levels, the third argument is 20000 * (n + 1) / n; for 100 levels that is 20200.
        // By the 20-level case in PointsFollowWidthAndOffsetAndANewCountReallocates, that is the
        // spacing times count plus one, so the levels lie 20000 / n Hz apart. The 0 puts no offset
        // before the first level.
        m_spectrum->SetData(Levels.data(), Levels.size(),
                            20000.0 * (Levels.size() + 1) / Levels.size(), 0);
    }

    TTestFrame m_test;
    TRecordingPanel* m_panel = nullptr;
    TSpectrum* m_spectrum = nullptr;
    // Only set in SetUp, from the same text extent used for the margin.
    int m_textHeight = 0;
    // Raised by every paint event the widget gets, including paints that change nothing visible.
    int m_paints = 0;
    // Raised by every EVT_SPECTRUM_DATA event. Two blocks fed before pumping should give only one.
    int m_dataEvents = 0;
};

} // namespace

// A default event has id 0 and frequency 0. The class is registered under its own name as a kind
// of wxNotifyEvent. Clone keeps the type, the id and the frequency.
TEST(SpectrumTuneEvent, CarriesItsFrequencyThroughCopies)
{
    const TSpectrumTuneEvent Default;
    EXPECT_EQ(Default.GetId(), 0);
    EXPECT_EQ(Default.GetFrequency(), 0);
    const wxClassInfo* Info = wxClassInfo::FindClass("TSpectrumTuneEvent");
    ASSERT_NE(Info, nullptr);
    EXPECT_TRUE(Info->IsKindOf(wxCLASSINFO(wxNotifyEvent)));

    // -1234567890123 lies far outside the 32-bit range. A frequency narrowed anywhere on the way
    // would fail the check below.
    const TSpectrumTuneEvent Event(6005, -1234567890123LL);
    // Clone hands back a new event that the caller owns. The unique_ptr frees it.
    std::unique_ptr<wxEvent> Copy(Event.Clone());
    const auto* Tune = wxDynamicCast(Copy.get(), TSpectrumTuneEvent);
    ASSERT_NE(Tune, nullptr);
    EXPECT_EQ(Tune->GetEventType(), EVT_SPECTRUM_TUNE);
    EXPECT_EQ(Tune->GetId(), 6005);
    EXPECT_EQ(Tune->GetFrequency(), -1234567890123LL);
}

TEST_F(Spectrum, LayoutFollowsTheFontAndTheSize)
{
    ASSERT_EQ(Plot().GetWidth(), 600);
    ASSERT_EQ(Plot().GetHeight(), 201);
    // The default span is 20000 Hz, so a 5000 Hz step gives four divisions. 200 pixels for 140 dB
    // comes from the 201-pixel plot height.
    EXPECT_DOUBLE_EQ(m_spectrum->GetFrequencyStep(), 5000);
    EXPECT_DOUBLE_EQ(m_spectrum->GetPixelsPerDb(), 200.0 / 140);
    EXPECT_EQ(m_spectrum->GetLevelStep(), 10);

    m_spectrum->SetSpan(50000000);
    // A 50 MHz span gets a 10 MHz step: five divisions.
    EXPECT_DOUBLE_EQ(m_spectrum->GetFrequencyStep(), 1e7);

    // Too small for the margins: still a 10 x 10 plot.
    m_spectrum->SetClientSize(20, 20);
    PumpEvents();
    EXPECT_EQ(Plot().GetWidth(), 10);
    EXPECT_EQ(Plot().GetHeight(), 10);
}

// A span of zero or less has no scale to draw: it must neither reach the
// scales (a zero or NaN tick step never ends the paint) nor change the picture.
TEST_F(Spectrum, ASpanNotAboveZeroIsIgnored)
{
    m_spectrum->SetSpan(50000);
    Feed(std::vector<float>(1000, -60.0f));
    PumpEvents();
    // The reference picture, taken with a 50000 Hz span and a 10 kHz step.
    const wxImage Before = CaptureClientArea(m_spectrum);
    // INT32_MIN is included because negating it overflows.
    for (int32_t Span : {0, -20000, INT32_MIN})
    {
        m_spectrum->SetSpan(Span);
        EXPECT_EQ(m_spectrum->GetSpan(), 50000) << Span;
        EXPECT_DOUBLE_EQ(m_spectrum->GetFrequencyStep(), 1e4) << Span;
        const wxImage After = CaptureClientArea(m_spectrum);
        ASSERT_EQ(After.GetSize(), Before.GetSize());
        EXPECT_EQ(CountDifferences(After, Before), 0) << Span;
    }
    // The stored 50000 Hz span still drives tuning. Column 0 reads -25000 Hz. The 10000 Hz centred
    // band must end inside the plot, so the tune moves right by half the band, to -20000.
    m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    ClickColumn(0);
    EXPECT_EQ(TunedFrequencies(), std::vector<int64_t>{-20000});
}

TEST_F(Spectrum, MinimumLevelKeepsTenDecibelsAndRepaintsOnlyOnChange)
{
    const struct
    {
        int32_t Requested;
        int32_t Stored;
    } Cases[] = {{0, -10}, {-9, -10}, {5, -10}, {-10, -10}, {-160, -160}};
    for (const auto& Case : Cases)
    {
        m_spectrum->SetMinLevel(Case.Requested);
        EXPECT_EQ(m_spectrum->GetMinLevel(), Case.Stored) << Case.Requested;
    }

    // The loop left -160, so -10 is a real change and must lead to a paint.
    m_spectrum->SetMinLevel(-10);
    ASSERT_TRUE(PumpUntil([&] { return m_paints > 0; }));
    // Drains any paints still queued, so the count below starts from a quiet widget.
    PumpEvents();
    const int Paints = m_paints;
    // -10 repeats the stored value, and -5 is stored as -10 too, so neither is a change.
    m_spectrum->SetMinLevel(-10);
    m_spectrum->SetMinLevel(-5);
    PumpEvents();
    PumpEvents();
    EXPECT_EQ(m_paints, Paints) << "an unchanged minimum repaints nothing";
    // -20 differs from -10, so a repaint must follow.
    m_spectrum->SetMinLevel(-20);
    EXPECT_TRUE(PumpUntil([&] { return m_paints > Paints; }));
}

TEST_F(Spectrum, TuningKeepsTheBandInsideThePlot)
{
    // With 600 columns, Right is 599 and Middle is 299. By the span of 20000 Hz over 598 pixels,
    // Middle * 20000 / 598 = 10000, exactly half-way.
    const int Right = Plot().GetWidth() - 1;
    const int Middle = (Plot().GetWidth() - 2) / 2; // exactly the centre frequency
    const struct
    {
        int Mode;
        int32_t BandWidth;
        bool Relative;
        int Column;
        // The span is 20000 Hz, so a column is 20000 / 598, about 33.44 Hz. Column 0 reads -10000
        // relative. With a centred 10000 Hz band, the tune is kept at or above -5000. Column 599
        // reads about 10033 and is kept at or below 5000. Absolute cases add the 15000000 centre.
        int64_t Frequency;
    } Cases[] = {
        {SPECTRUM_BAND_CENTRED, 10000, true, 0, -5000},
        {SPECTRUM_BAND_CENTRED, 10000, true, Right, 5000},
        {SPECTRUM_BAND_CENTRED, 10000, true, Middle, 0},
        {SPECTRUM_BAND_CENTRED, 10000, false, 0, 15000000 - 5000},
        {SPECTRUM_BAND_CENTRED, 10000, false, Middle + 30, 15000000 + 1003}, // 30 px of 33.4 Hz
        {SPECTRUM_BAND_LOWER, 3000, true, 0, -7000},
        {SPECTRUM_BAND_LOWER, 3000, true, Right, 10000},
        // The left column reads -9999.5 Hz, truncated towards zero.
        {SPECTRUM_BAND_UPPER, 3000, true, 0, -9999},
        {SPECTRUM_BAND_UPPER, 3000, true, Right, 7000},
        // A band wider than the span: Min (5000) lies right of Max (-5000).
        {SPECTRUM_BAND_CENTRED, 30000, true, 0, 5000},
        {SPECTRUM_BAND_CENTRED, 30000, true, Middle, 5000},
        {SPECTRUM_BAND_CENTRED, 30000, true, Right, -5000},
    };
    for (const auto& Case : Cases)
    {
        // Cleared for each case, so the single click must yield exactly one record.
        m_panel->Records.clear();
        m_spectrum->SetBandMode(Case.Mode, Case.Relative);
        m_spectrum->SetBandWidth(Case.BandWidth);
        ClickColumn(Case.Column);
        ASSERT_EQ(m_panel->Records.size(), 1u) << "mode " << Case.Mode << " column " << Case.Column;
        EXPECT_EQ(m_panel->Records[0].Frequency, Case.Frequency)
            << "mode " << Case.Mode << " width " << Case.BandWidth << " column " << Case.Column;
        EXPECT_EQ(m_panel->Records[0].Id, 6009);
        // The event reaches the panel with id 6009 and no event object set.
        EXPECT_EQ(m_panel->Records[0].Object, nullptr);
        // The release in ClickColumn must end any drag the press began.
        EXPECT_FALSE(m_spectrum->IsDragging());
    }
}

TEST_F(Spectrum, NoTuningOutsideThePlotOrWithoutABand)
{
    // Two pixels below and right of the plot lies the margin, where a click must not tune.
    SendMouse(m_spectrum, wxEVT_LEFT_DOWN, Plot().GetBottomRight() + wxPoint(2, 2));
    SendMouse(m_spectrum, wxEVT_LEFT_UP, Plot().GetBottomRight() + wxPoint(2, 2));
    EXPECT_TRUE(m_panel->Records.empty());

    // With no band, neither a click nor a drag tunes, and no band or tune line is painted.
    m_spectrum->SetBandMode(SPECTRUM_BAND_NONE, false);
    ClickColumn(100);
    DragFromTo(m_spectrum, Plot().GetTopLeft() + wxPoint(10, 10),
               Plot().GetTopLeft() + wxPoint(300, 30));
    EXPECT_TRUE(m_panel->Records.empty());

    const wxImage Image = CaptureClientArea(m_spectrum);
    EXPECT_EQ(CountColour(Image, Band), 0);
    EXPECT_EQ(CountColour(Image, TuneLine), 0);
}

TEST_F(Spectrum, RealClickAndDragTuneContinuously)
{
    m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    // A real pointer click at column 0 gives the same -5000 as the synthetic one. The release
    // leaves no mouse capture behind.
    ClickAt(m_spectrum, Plot().GetTopLeft() + wxPoint(0, 20));
    ASSERT_EQ(TunedFrequencies(), std::vector<int64_t>{-5000});
    EXPECT_FALSE(m_spectrum->HasCapture());

    m_panel->Records.clear();
    const wxPoint Middle = Plot().GetTopLeft() + wxPoint((Plot().GetWidth() - 2) / 2, 20);
    // The drag is only rightward, so the tuned values must rise. It starts at 0 in the middle and
    // ends 60 pixels right, at 60 * 20000 / 598, about 2006.7 Hz.
    DragFromTo(m_spectrum, Middle, Middle + wxPoint(60, 0));
    const std::vector<int64_t> Tuned = TunedFrequencies();
    ASSERT_GE(Tuned.size(), 2u) << "the drag tunes at every move";
    EXPECT_EQ(Tuned.front(), 0);
    EXPECT_EQ(Tuned.back(), 2007); // 60 px of 33.4 Hz, rounded
    EXPECT_TRUE(std::is_sorted(Tuned.begin(), Tuned.end()));
    EXPECT_FALSE(m_spectrum->IsDragging());
    EXPECT_FALSE(m_spectrum->HasCapture());
}

TEST_F(Spectrum, LosingTheMouseOrBeingDisabledEndsADrag)
{
    const wxPoint At = Plot().GetTopLeft() + wxPoint(50, 20);
    // A press inside the plot both starts a drag and captures the mouse.
    SendMouse(m_spectrum, wxEVT_LEFT_DOWN, At);
    ASSERT_TRUE(m_spectrum->IsDragging());
    ASSERT_TRUE(m_spectrum->HasCapture());
    // As when the system takes the pointer away.
    m_spectrum->ReleaseMouse();
    wxMouseCaptureLostEvent Lost(m_spectrum->GetId());
    m_spectrum->GetEventHandler()->ProcessEvent(Lost);
    EXPECT_FALSE(m_spectrum->IsDragging());
    m_panel->Records.clear();
    // A move after the drag has ended must not tune.
    SendMouse(m_spectrum, wxEVT_MOTION, At + wxPoint(40, 0));
    EXPECT_TRUE(m_panel->Records.empty());

    SendMouse(m_spectrum, wxEVT_LEFT_DOWN, At);
    ASSERT_TRUE(m_spectrum->HasCapture());
    // Disabling in mid-drag must end the drag and also give the capture back.
    m_spectrum->Enable(false);
    EXPECT_FALSE(m_spectrum->IsDragging());
    EXPECT_FALSE(m_spectrum->HasCapture()) << "a drag ended by disabling keeps no capture";
}

TEST_F(Spectrum, OnlyTheNewestOfTwoQuickBlocksIsDrawn)
{
    const std::vector<float> Old(100, -140.0f);
    const std::vector<float> New(100, -70.0f);
    // Two blocks fed before any event is handled. Only one data event is queued, and it shows the
    // newer block.
    Feed(Old);
    Feed(New);
    PumpEvents();
    EXPECT_EQ(m_dataEvents, 1);
    ASSERT_EQ(m_spectrum->GetPointCount(), 100);
    // -70 dB is half-way up the plot.
    EXPECT_EQ(m_spectrum->GetPoints()[50].y, Plot().GetBottom() - 100);

    // A block of no levels changes nothing.
    m_spectrum->SetData(New.data(), 0, 1, 0);
    PumpEvents();
    EXPECT_EQ(m_dataEvents, 1);
}

TEST_F(Spectrum, PointsFollowWidthAndOffsetAndANewCountReallocates)
{
    std::vector<float> Levels(10, -140.0f);
    Feed(Levels);
    PumpEvents();
    // The buffer address is kept, to check it is reused when the count stays the same.
    const wxPoint* First = m_spectrum->GetPoints();
    Feed(Levels);
    PumpEvents();
    EXPECT_EQ(m_spectrum->GetPoints(), First) << "same count, same buffer";

    // 20 levels 1000 Hz apart starting 2000 Hz left of the plot: 33.4 Hz a pixel.
    Levels.assign(20, 0.0f);
    Levels[19] = -140.0f;
    // The third argument 21000 is 1000 Hz times 21. The offset 2000 puts the first level 2000 Hz
    // left of the plot's edge.
    m_spectrum->SetData(Levels.data(), 20, 21000, 2000);
    PumpEvents();
    ASSERT_EQ(m_spectrum->GetPointCount(), 20);
    const double PixelsPerHz = 598.0 / 20000;
    // -2000 * 598 / 20000 is -59.8, truncated to -59. Level 2, for example, lands at -59 + 59.8 =
    // 0.8, which becomes column 0.
    const int X0 = static_cast<int>(-2000 * PixelsPerHz);
    for (int I = 0; I < 20; ++I)
        EXPECT_EQ(m_spectrum->GetPoints()[I].x,
                  Plot().GetLeft() + static_cast<int>(X0 + I * 1000 * PixelsPerHz))
            << I;
    // 0 dB is the top row and -140 dB the bottom, under the default minimum.
    EXPECT_EQ(m_spectrum->GetPoints()[0].y, Plot().GetTop());
    EXPECT_EQ(m_spectrum->GetPoints()[19].y, Plot().GetBottom());

    // A new layout recomputes the points from the stored block.
    m_spectrum->SetMinLevel(-70);
    // With -70 as the minimum, 200 pixels cover 70 dB. So -140 lies another 200 pixels below the
    // bottom, and y is not held inside the plot.
    EXPECT_EQ(m_spectrum->GetPoints()[19].y, Plot().GetBottom() + 200);
}

TEST_F(Spectrum, ClearRemovesTheTraceUntilNewData)
{
    Feed(std::vector<float>(300, -70.0f));
    PumpEvents();
    ASSERT_GT(CountColour(CaptureClientArea(m_spectrum), Trace), 100);

    // The resize forces a new layout. With the block cleared, there is nothing left to rebuild
    // points from.
    m_spectrum->Clear();
    m_spectrum->SetClientSize(m_spectrum->GetClientSize() + wxSize(-40, 10));
    PumpEvents();
    EXPECT_EQ(m_spectrum->GetPointCount(), 0);
    EXPECT_EQ(CountColour(CaptureClientArea(m_spectrum), Trace), 0);
}

TEST_F(Spectrum, ClearWhileAnEventIsQueued)
{
    Feed(std::vector<float>(300, -70.0f));
    // Clear comes after the data event is queued and before it is handled.
    m_spectrum->Clear();
    PumpEvents();
    EXPECT_EQ(m_dataEvents, 1) << "the queued event still arrives";
    EXPECT_EQ(m_spectrum->GetPointCount(), 0);

    // Had Clear left the pending flag set, this block would have been merged into the old event,
    // as two quick blocks are, and no second event would come.
    Feed(std::vector<float>(300, -70.0f));
    PumpEvents();
    EXPECT_EQ(m_dataEvents, 2) << "Clear also reset the pending flag";
    EXPECT_EQ(m_spectrum->GetPointCount(), 300);
}

// A source asks whether the display still owes a paint before it works out a block.
TEST_F(Spectrum, ABlockIsPendingUntilAPaintShowsIt)
{
    const std::vector<float> Levels(100, -70.0f);
    // Nothing is pending before the first block. SetData sets the flag, and only a paint that
    // shows the block clears it.
    EXPECT_FALSE(m_spectrum->IsPaintPending());
    Feed(Levels);
    EXPECT_TRUE(m_spectrum->IsPaintPending());
    EXPECT_TRUE(PumpUntil([&] { return !m_spectrum->IsPaintPending(); }))
        << "the paint that shows the block";
    EXPECT_EQ(m_spectrum->GetPointCount(), 100);

    // Off screen nothing is painted: the block stays pending until it shows.
    m_spectrum->Hide();
    Feed(Levels);
    PumpEvents();
    PumpEvents();
    EXPECT_TRUE(m_spectrum->IsPaintPending());
    m_spectrum->Show();
    EXPECT_TRUE(PumpUntil([&] { return !m_spectrum->IsPaintPending(); }));

    // A cleared display owes nothing.
    Feed(Levels);
    // Clear drops the pending flag, even though the block was never painted.
    m_spectrum->Clear();
    EXPECT_FALSE(m_spectrum->IsPaintPending());
}

TEST_F(Spectrum, EnabledAndDisabledColours)
{
    m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    m_spectrum->SetTuneFrequency(0);
    m_spectrum->SetCaption("DDC1 spectrum");
    Feed(std::vector<float>(300, -100.0f));
    PumpEvents();
    // The tune is at relative 0, which sits at column 299. Adding 0.5 before truncating keeps 299.
    const int Middle = Plot().GetLeft() + static_cast<int>(299 + 0.5);
    // -100 dB is 40 dB above the -140 minimum. 40 * 200 / 140 is about 57.1 pixels, and the int
    // cast truncates the row.
    const int TraceRow = static_cast<int>(Plot().GetBottom() - 40 * 200.0 / 140);

    wxImage Image = CaptureClientArea(m_spectrum);
    EXPECT_EQ(PixelAt(Image, Middle, Plot().GetTop() + 5), TuneLine);
    // Half the 10000 Hz band is about 149.5 pixels. So 50 pixels left of the tune is inside the
    // band, and column 20 is outside it, on black.
    EXPECT_EQ(PixelAt(Image, Middle - 50, Plot().GetTop() + 5), Band);
    EXPECT_EQ(PixelAt(Image, Plot().GetLeft() + 20, Plot().GetTop() + 5), *wxBLACK);
    EXPECT_EQ(PixelAt(Image, Plot().GetLeft(), Plot().GetTop() + 50), Axis);
    EXPECT_EQ(PixelAt(Image, Plot().GetLeft() + 100, Plot().GetBottom()), Axis);
    EXPECT_EQ(PixelAt(Image, Plot().GetLeft() + 20, TraceRow), Trace);
    EXPECT_GT(CountColour(Image, White), 50) << "scale labels";
    EXPECT_GT(CountColour(Image, Caption), 0);

    // When disabled, no bright colour is left. The axis and caption are dimmed, and the labels
    // turn grey.
    m_spectrum->Enable(false);
    Image = CaptureClientArea(m_spectrum);
    EXPECT_EQ(CountColour(Image, Band), 0);
    EXPECT_EQ(CountColour(Image, TuneLine), 0);
    EXPECT_EQ(CountColour(Image, Trace), 0);
    EXPECT_EQ(CountColour(Image, White), 0);
    EXPECT_EQ(PixelAt(Image, Plot().GetLeft(), Plot().GetTop() + 50), AxisDisabled);
    EXPECT_GT(CountColour(Image, Grey), 50);
    EXPECT_GT(CountColour(Image, CaptionDisabled), 0);
    EXPECT_EQ(CountColour(Image, Caption), 0);

    // The stored block comes back with the widget.
    m_spectrum->Enable(true);
    Image = CaptureClientArea(m_spectrum);
    EXPECT_EQ(PixelAt(Image, Plot().GetLeft() + 20, TraceRow), Trace);
}

// The caption lies over the tuned band and the tune line near the right
// edge: they stay visible around its letters, and the letters stay readable.
TEST_F(Spectrum, TheCaptionLeavesWhatLiesUnderItVisible)
{
    m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    // The band runs from 6000 to 10000 Hz relative, up to the plot's right edge, under the
    // right-aligned caption.
    m_spectrum->SetBandWidth(4000);
    m_spectrum->SetTuneFrequency(8000);
    m_spectrum->SetCaption("DDC1 spectrum");
    const wxImage Image = CaptureClientArea(m_spectrum);
    int Width = 0;
    int Height = 0;
    m_spectrum->GetTextExtent("DDC1 spectrum", &Width, &Height);
    const wxRect Words(Plot().GetRight() + 1 - Width, Plot().GetTop(), Width, Height);
    // 18000 Hz from the left edge, at 598 / 20000 pixels per Hz, is 538.2. Adding 0.5 gives column
    // 538.
    const int TuneX = Plot().GetLeft() + static_cast<int>(18000 * 598.0 / 20000 + 0.5);
    ASSERT_TRUE(Words.Contains(TuneX, Words.y));

    // Letters are drawn smoothed: their pixels come near the caption colour.
    auto IsLetter = [&](int X, int Y)
    {
        const wxColour Pixel = PixelAt(Image, X, Y);
        return std::abs(Pixel.Red() - Caption.Red()) < 40 &&
               std::abs(Pixel.Green() - Caption.Green()) < 40 &&
               std::abs(Pixel.Blue() - Caption.Blue()) < 40;
    };
    int Letters = 0;
    for (int Y = Words.GetTop(); Y <= Words.GetBottom(); ++Y)
        for (int X = Words.GetLeft(); X <= Words.GetRight(); ++X)
            Letters += IsLetter(X, Y);
    EXPECT_GT(Letters, Width) << "the words";
    // The band shows between the letters: most of the caption's box.
    EXPECT_GT(CountColour(Image, Band, Words), Words.width * Words.height / 3);
    // The tune line runs on through the caption's rows, broken only by letters.
    EXPECT_GT(CountColour(Image, TuneLine, wxRect(TuneX, Words.y, 1, Words.height)),
              Words.height / 4);
    // No letter's pixel touches a band pixel: a dark outline parts them.
    int Outlined = 0;
    for (int Y = Words.GetTop(); Y <= Words.GetBottom(); ++Y)
        for (int X = Words.GetLeft(); X <= Words.GetRight(); ++X)
            if (IsLetter(X, Y))
            {
                bool Touches = false;
                for (int DY = -1; DY <= 1; ++DY)
                    for (int DX = -1; DX <= 1; ++DX)
                        Touches = Touches || PixelAt(Image, X + DX, Y + DY) == Band;
                Outlined += !Touches;
            }
    EXPECT_EQ(Outlined, Letters);
}

TEST_F(Spectrum, ABandWiderThanTheSpanFillsExactlyThePlot)
{
    // The 60000 Hz lower band below a tune at 15000 reaches from -45000 to 15000. That covers the
    // whole -10000 to 10000 plot.
    m_spectrum->SetBandMode(SPECTRUM_BAND_LOWER, true);
    m_spectrum->SetTuneFrequency(15000);
    m_spectrum->SetBandWidth(60000);
    const wxImage Image = CaptureClientArea(m_spectrum);
    const int Row = Plot().GetTop() + 30;
    EXPECT_EQ(PixelAt(Image, Plot().GetLeft() + 1, Row), Band);
    EXPECT_EQ(PixelAt(Image, Plot().GetRight(), Row), Band);
    EXPECT_EQ(PixelAt(Image, Plot().GetRight() + 1, Row), *wxBLACK);
    // Column 0 of the plot is the axis. The band fills the other 599 columns of the row and no
    // pixel beyond them.
    EXPECT_EQ(CountColour(Image, Band, wxRect(0, Row, Image.GetWidth(), 1)), Plot().GetWidth() - 1);
    EXPECT_EQ(CountColour(Image, TuneLine), 0) << "the tune frequency lies right of the plot";
}

// The trace is written straight into pixels, one span per column. The pixels
// are those of the toolkit's own crisp line drawn piece by piece; its single
// stroke through all the points lights a few pixels more or fewer where the
// line turns back on itself, never more than one pixel away.
TEST_F(Spectrum, TraceIsTheToolkitsOwnLine)
{
    // A fixed seed gives the same levels on every run. A spread of 25 dB around -100 sends some
    // levels past both ends of the range.
    std::mt19937 Random(11);
    std::normal_distribution<float> Noise(-100.0f, 25.0f);
    std::vector<float> Levels(26000);
    for (float& Level : Levels)
        Level = Noise(Random); // some above 0 dB and below the minimum: clipped
    // A new size, and an offset of 300, move the plot and points away from the fixture's default
    // layout.
    m_spectrum->SetClientSize(740, 200);
    m_spectrum->SetData(Levels.data(), Levels.size(), 20000.0 * 26001 / 26000, 300);
    PumpEvents();
    const int Count = m_spectrum->GetPointCount();
    ASSERT_EQ(Count, 26000);
    const wxPoint* Points = m_spectrum->GetPoints();

    // The toolkit's aliased one-pixel line through every level.
    auto Draw = [&](bool OneStroke)
    {
        const wxSize Size = m_spectrum->GetClientSize();
        wxBitmap Bitmap(Size.x, Size.y, 24);
        {
            wxMemoryDC Dc(Bitmap);
            Dc.SetBackground(*wxBLACK_BRUSH);
            Dc.Clear();
            // With antialiasing off, every pixel is either trace or black, like the pixels the
            // widget writes.
            Dc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
            // Clipping to the plot matches what the widget shows. The comparison below only looks
            // inside the plot.
            Dc.SetClippingRegion(Plot());
            Dc.SetPen(wxPen(Trace, 1, wxPENSTYLE_SOLID));
            if (OneStroke)
                Dc.DrawLines(Count, Points);
            else
                for (int I = 0; I + 1 < Count; ++I)
                    Dc.DrawLine(Points[I], Points[I + 1]);
        }
        return Bitmap.ConvertToImage();
    };
    const wxImage Pieces = Draw(false);
    const wxImage Stroke = Draw(true);
    ASSERT_GT(CountColour(Pieces, Trace), 1000) << "the picture is not empty";

    // Inside the plot, right of the axis, the widget shows only the trace.
    const wxImage Shown = CaptureClientArea(m_spectrum);
    // The left axis column and the bottom axis row are left out, so only trace pixels are
    // compared.
    const wxRect Inside(Plot().GetLeft() + 1, Plot().GetTop(), Plot().GetWidth() - 1,
                        Plot().GetHeight() - 1);
    auto IsLit = [&](const wxImage& Image, int X, int Y)
    { return Inside.Contains(X, Y) && PixelAt(Image, X, Y) == Trace; };
    // True when the pixel or any of its eight neighbours is lit.
    auto IsNear = [&](const wxImage& Image, int X, int Y)
    {
        for (int Dy = -1; Dy <= 1; ++Dy)
            for (int Dx = -1; Dx <= 1; ++Dx)
                if (IsLit(Image, X + Dx, Y + Dy))
                    return true;
        return false;
    };
    int PieceMismatch = 0;
    int StrokeMismatch = 0;
    int Far = 0;
    for (int Y = Inside.GetTop(); Y <= Inside.GetBottom(); ++Y)
        for (int X = Inside.GetLeft(); X <= Inside.GetRight(); ++X)
        {
            const bool Lit = IsLit(Shown, X, Y);
            PieceMismatch += Lit != IsLit(Pieces, X, Y);
            StrokeMismatch += Lit != IsLit(Stroke, X, Y);
            // Counts pixels lit in one picture with no lit pixel within one step in the other.
            // Either direction counts.
            Far += (Lit && !IsNear(Stroke, X, Y)) || (IsLit(Stroke, X, Y) && !IsNear(Shown, X, Y));
        }
    EXPECT_EQ(PieceMismatch, 0);
    EXPECT_EQ(Far, 0) << StrokeMismatch << " pixels differ from the single stroke";
    // The number of differing pixels is written to the test report, without failing the test.
    RecordProperty("PixelsDifferingFromOneStroke", StrokeMismatch);
}

// Scales, band and tune line are kept in a bitmap between repaints. After any
// change the widget must look exactly like one built with the new settings.
TEST_F(Spectrum, AChangeLooksLikeAWidgetBuiltWithIt)
{
    const struct
    {
        const char* Name;
        std::function<void(TSpectrum*)> Change;
    } Cases[] = {
        {"centre", [](TSpectrum* S) { S->SetCentreFrequency(7100000); }},
        {"minimum level", [](TSpectrum* S) { S->SetMinLevel(-100); }},
        {"span", [](TSpectrum* S) { S->SetSpan(50000); }},
        {"band mode", [](TSpectrum* S) { S->SetBandMode(SPECTRUM_BAND_UPPER, true); }},
        {"tune", [](TSpectrum* S) { S->SetTuneFrequency(-4000); }},
        {"band width", [](TSpectrum* S) { S->SetBandWidth(3000); }},
        {"caption", [](TSpectrum* S) { S->SetCaption("DDC2"); }},
        {"disabled", [](TSpectrum* S) { S->Enable(false); }},
        {"parent disabled", [](TSpectrum* S) { S->GetParent()->Enable(false); }},
        {"size", [](TSpectrum* S) { S->SetClientSize(500, 180); }},
        {"font",
         [](TSpectrum* S)
         {
             std::unique_ptr<wxFont> Font(
                 wxFont::New(wxSize(0, 18), wxFONTFAMILY_SWISS, wxFONTFLAG_DEFAULT));
             S->SetFont(*Font);
         }},
    };
    std::vector<float> Levels(2000);
    for (size_t I = 0; I < Levels.size(); ++I)
        Levels[I] = -100.0f + 30.0f * std::sin(I * 0.05f);
    const wxSize Size = m_spectrum->GetClientSize();
    // Every widget starts from the same settings and size, so the only difference is when the
    // change is applied.
    auto Build = [&]()
    {
        // wxID_ANY is used because these widgets' ids are never checked.
        auto* Widget = new TSpectrum(m_panel, wxID_ANY, wxPoint(0, 0), wxSize(100, 100));
        Widget->SetClientSize(Size);
        Widget->SetBandMode(SPECTRUM_BAND_CENTRED, true);
        Widget->SetTuneFrequency(2000);
        Widget->SetCaption("DDC1 spectrum");
        return Widget;
    };
    auto Show = [&](TSpectrum* Widget)
    {
        // Data is fed after every change, so the points reflect the new layout on both widgets.
        Widget->SetData(Levels.data(), Levels.size(), 20000.0 * 2001 / 2000, 0);
        PumpEvents();
        return CaptureClientArea(Widget);
    };
    // The fixture's widget is destroyed, leaving each built widget alone at (0, 0) on the panel.
    m_spectrum->Destroy();
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TSpectrum* Changed = Build();
        const wxImage Before = Show(Changed);
        // On this widget, the change comes after a block has been shown. On the fresh one below,
        // it comes before any data.
        Case.Change(Changed);
        const wxImage After = Show(Changed);
        // Destroyed before the fresh widget is built, so the two never share the panel.
        Changed->Destroy();

        TSpectrum* Fresh = Build();
        Case.Change(Fresh);
        const wxImage Expected = Show(Fresh);
        Fresh->Destroy();
        // The "parent disabled" case leaves the panel disabled. Enabling it here keeps the next
        // case from starting disabled.
        m_panel->Enable(true);
        PumpEvents();

        ASSERT_EQ(After.GetSize(), Expected.GetSize());
        // A size change counts as showing. Otherwise the RGB data, 3 bytes per pixel, must differ
        // somewhere.
        EXPECT_TRUE(Before.GetSize() != After.GetSize() ||
                    memcmp(Before.GetData(), After.GetData(),
                           3 * After.GetWidth() * After.GetHeight()) != 0)
            << "the change shows";
        EXPECT_EQ(CountDifferences(After, Expected), 0);
    }
    // The window was destroyed above, so the pointer no longer refers to a live widget.
    m_spectrum = nullptr;
}
