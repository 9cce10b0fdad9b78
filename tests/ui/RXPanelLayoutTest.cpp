// The channel panel's strip of absolutely placed controls, its ids and lists.
#include "RXPanelFixture.h"

#include "ui/FloatEdit.h"
#include "ui/FrequencyEdit.h"
#include "ui/IntEdit.h"
#include "ui/Spectrum.h"
#include "ui/Waterfall.h"
#include "ui/WindowIds.h"

#include <algorithm>
#include <gtk/gtk.h>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{

using RXPanelLayout = RXPanelTest;

std::vector<wxString> Items(const wxComboBox* List)
{
    std::vector<wxString> Result;
    for (unsigned i = 0; i < List->GetCount(); i++)
        Result.push_back(List->GetString(i));
    return Result;
}

} // namespace

TEST_F(RXPanelLayout, ModeButtonsStandInARowRightOfTheFrequencyEdit)
{
    EXPECT_EQ(m_probe.frequencyEdit()->GetRect(), wxRect(0, 0, 150, 23));
    const char* Labels[] = {"AM", "AMS", "LSB", "USB", "DSB", "ISB", "CW", "FM"};
    ASSERT_EQ(m_panel->GetModeCount(), 8u);
    for (unsigned i = 0; i < 8; i++)
    {
        SCOPED_TRACE(Labels[i]);
        wxToggleButton* Button = m_panel->GetModeButton(i);
        EXPECT_EQ(Button->GetId(), static_cast<int>(6109 + i));
        EXPECT_EQ(Button->GetLabel(), Labels[i]);
        EXPECT_EQ(Button->GetRect(), wxRect(153 + 74 * i, 0, 70, 23));
    }
    EXPECT_EQ(m_panel->GetModeButton(7)->GetRect().GetRight(), 740);
}

TEST_F(RXPanelLayout, BoxesFillTwoRowsAndTheMeasurementsSitUnderTheFrequency)
{
    // The planned places, where the toolkit's font lets the words fit them.
    struct TBoxCase
    {
        wxStaticBox* Box;
        const char* Label;
        wxRect Rect;
    };
    const TBoxCase Cases[] = {
        {m_probe.amsBox(), "AMS sideband", {153, 23, 85, 51}},
        {m_probe.dsbBox(), "DSB sideband", {241, 23, 85, 51}},
        {m_probe.isbBox(), "ISB sideband", {329, 23, 80, 51}},
        {m_probe.cwBox(), "CW tone", {412, 23, 70, 51}},
        {m_probe.gainBox(), "Gain", {417, 74, 65, 51}},
        {m_probe.measurementsBox(), "Measurements", {0, 23, 150, 101}},
    };
    for (const TBoxCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Label);
        EXPECT_EQ(Case.Box->GetLabel(), Case.Label);
        EXPECT_EQ(Case.Box->GetRect(), Case.Rect);
    }
    // The boxes that give or take room for whole words keep their rows.
    EXPECT_EQ(m_probe.squelchBox()->GetPosition(), wxPoint(485, 23));
    EXPECT_EQ(m_probe.volumeBox()->GetPosition(), wxPoint(153, 74));
    for (wxStaticBox* Box : {m_probe.squelchBox(), m_probe.filterBox()})
        EXPECT_EQ(Box->GetSize().y, 102);
    for (wxStaticBox* Box : {m_probe.volumeBox(), m_probe.agcBox()})
        EXPECT_EQ(Box->GetRect().y, 74);
    EXPECT_EQ(m_probe.gainBox()->GetRect().GetRight(), m_probe.cwBox()->GetRect().GetRight());
}

// The toolkit's font is wider than the one the strip was planned with: every
// text must still show whole at its longest, and every box be closed inside
// the 740 pixels the main window gives the panel.
TEST_F(RXPanelLayout, LongestValuesShowWholeAndEveryBoxIsClosed)
{
    const int PanelRight = 740 - 1;
    const std::vector<wxStaticBox*> Boxes = {
        m_probe.amsBox(),     m_probe.dsbBox(),    m_probe.isbBox(),
        m_probe.cwBox(),      m_probe.squelchBox(), m_probe.filterBox(),
        m_probe.volumeBox(),  m_probe.agcBox(),    m_probe.gainBox(),
        m_probe.measurementsBox()};
    for (size_t i = 0; i < Boxes.size(); i++)
    {
        SCOPED_TRACE(Boxes[i]->GetLabel());
        EXPECT_LE(Boxes[i]->GetRect().GetRight(), PanelRight);
        for (size_t j = i + 1; j < Boxes.size(); j++)
            EXPECT_FALSE(Boxes[i]->GetRect().Intersects(Boxes[j]->GetRect()))
                << Boxes[j]->GetLabel();
    }

    // Each control inside its box, clear of the border on both sides.
    const std::pair<wxWindow*, wxStaticBox*> Inside[] = {
        {m_probe.amsSidebandList(), m_probe.amsBox()},
        {m_probe.dsbSidebandList(), m_probe.dsbBox()},
        {m_probe.isbSidebandList(), m_probe.isbBox()},
        {m_probe.cwToneEdit(), m_probe.cwBox()},
        {m_probe.squelchEnabled(), m_probe.squelchBox()},
        {m_probe.filterEnabled(), m_probe.filterBox()},
        {m_probe.filterLow(), m_probe.filterBox()},
        {m_probe.filterHigh(), m_probe.filterBox()},
        {m_probe.deemphasisUnit(), m_probe.filterBox()},
        {m_probe.muteButton(), m_probe.volumeBox()},
        {m_probe.agcList(), m_probe.agcBox()},
        {m_probe.gainUnit(), m_probe.gainBox()},
    };
    for (const auto& [Control, Box] : Inside)
    {
        SCOPED_TRACE(Box->GetLabel());
        const wxRect Rect = Control->GetRect();
        const int TextRight = Rect.x + Control->GetTextExtent(Control->GetLabel()).x - 1;
        const int Right = dynamic_cast<wxStaticText*>(Control) ? TextRight : Rect.GetRight();
        EXPECT_GT(Rect.x, Box->GetRect().x + 1);
        EXPECT_LT(Right, Box->GetRect().GetRight() - 1);
    }

    // The labels of the audio filter stand clear of their edits.
    for (wxStaticText* Label :
         {m_probe.filterLowLabel(), m_probe.filterHighLabel(), m_probe.deemphasisLabel()})
        EXPECT_LT(Label->GetPosition().x + Label->GetTextExtent(Label->GetLabel()).x + 1,
                  m_probe.filterLow()->GetPosition().x)
            << Label->GetLabel();

    // The longest entries of the lists, as the shown list measures them.
    m_probe.agcList()->SetSelection(2);
    m_probe.isbSidebandList()->SetSelection(1);
    PumpEvents();
    for (wxComboBox* List : {m_probe.agcList(), m_probe.amsSidebandList(),
                             m_probe.dsbSidebandList(), m_probe.isbSidebandList()})
    {
        List->InvalidateBestSize();
        EXPECT_GE(List->GetSize().x, List->GetBestSize().x) << List->GetString(0);
    }

    // The widest values of the edits, in the room the toolkit leaves for text.
    m_probe.filterLow()->SetNumericValue(12716);
    m_probe.filterHigh()->SetNumericValue(22500);
    PumpEvents();
    for (wxTextCtrl* Edit : {static_cast<wxTextCtrl*>(m_probe.filterLow()),
                             static_cast<wxTextCtrl*>(m_probe.filterHigh())})
    {
        SCOPED_TRACE(Edit->GetValue().ToStdString());
        GdkRectangle Area;
        gtk_entry_get_text_area(GTK_ENTRY(Edit->GetHandle()), &Area);
        EXPECT_GE(Area.width, Edit->GetTextExtent(Edit->GetValue()).x);
    }

    // A frequency error of ten kilohertz keeps its unit on its own row.
    m_probe.freqErrorText()->SetLabel("-10.000 kHz");
    EXPECT_GE(m_probe.freqErrorText()->GetSize().x,
              m_probe.freqErrorText()->GetTextExtent("-10.000 kHz").x);
}

TEST_F(RXPanelLayout, NothingOfTheStripReachesTheSpectrumRows)
{
    // Every child lies either wholly in the strip (y 0 ... 124) or below the
    // 130-pixel spacer, where the sizers place the rows and spectra.
    int StripCount = 0;
    for (wxWindow* Child : m_panel->GetChildren())
    {
        const wxRect Rect = Child->GetRect();
        // The waterfall, hidden until asked for, has no place yet.
        if (Rect.y >= 130 || dynamic_cast<TWaterfall*>(Child))
            continue;
        StripCount++;
        EXPECT_LE(Rect.GetBottom(), 124) << Child->GetName() << " " << Child->GetLabel();
        EXPECT_GE(Rect.y, 0) << Child->GetName() << " " << Child->GetLabel();
    }
    // The frequency edit, 8 mode buttons, 30 boxed controls, the
    // Measurements box and its 12 texts.
    EXPECT_EQ(StripCount, 52);
}

TEST_F(RXPanelLayout, TabOrderFollowsTheStripThenTheRows)
{
    // Children keep their creation order, which is the order Tab walks.
    std::vector<wxWindow*> Expected = {m_probe.frequencyEdit()};
    for (unsigned i = 0; i < m_panel->GetModeCount(); i++)
        Expected.push_back(m_panel->GetModeButton(i));
    const std::vector<wxWindow*> Rest = {
        m_probe.amsSidebandList(), m_probe.dsbSidebandList(),  m_probe.isbSidebandList(),
        m_probe.cwToneEdit(),      m_probe.squelchEnabled(),   m_probe.squelchLevel(),
        m_probe.filterEnabled(),   m_probe.filterLow(),        m_probe.filterHigh(),
        m_probe.deemphasisEdit(),  m_probe.volumeSlider(),     m_probe.volumeEdit(),
        m_probe.muteButton(),      m_probe.agcList(),          m_probe.gainEdit(),
        m_probe.demBWEdit(),       m_probe.ddc2RBWList(),      m_panel->GetDDC2Spectrum(),
        m_probe.audioRBWList(),    m_panel->GetAudioSpectrum()};
    Expected.insert(Expected.end(), Rest.begin(), Rest.end());
    std::vector<wxWindow*> Order;
    for (wxWindow* Child : m_panel->GetChildren())
        if (std::find(Expected.begin(), Expected.end(), Child) != Expected.end())
            Order.push_back(Child);
    EXPECT_EQ(Order, Expected);
}

TEST_F(RXPanelLayout, TheThreeAudioFilterEditsShareOneId)
{
    std::vector<wxWindow*> Shared;
    for (wxWindow* Child : m_panel->GetChildren())
        if (Child->GetId() == 6014)
            Shared.push_back(Child);
    const std::vector<wxWindow*> Expected = {m_probe.filterLow(), m_probe.filterHigh(),
                                             m_probe.deemphasisEdit()};
    EXPECT_EQ(Shared, Expected);
}

TEST_F(RXPanelLayout, TheMeasurementTimerSharesNoIdWithAControl)
{
    // Neither with the panel's controls nor with the main window's around
    // it, whose IF spectrum once had the same number.
    const int Timer = m_panel->GetMeasurementTimer().GetId();
    for (wxWindow* Child : m_panel->GetChildren())
        EXPECT_NE(Child->GetId(), Timer) << Child->GetName() << " " << Child->GetLabel();
    for (int Id = WindowIds::Power; Id <= WindowIds::DDC1RBW; Id++)
        EXPECT_NE(Id, Timer);
}

TEST_F(RXPanelLayout, ListsHoldTheirEntriesWithALeadingSpace)
{
    EXPECT_EQ(Items(m_probe.audioRBWList()),
              (std::vector<wxString>{" 47 Hz", " 23 Hz", " 12 Hz", " 6 Hz", " 3 Hz", " 1 Hz"}));
    // 32 kHz DDC2: 31.25 Hz ... 0.98 Hz.
    EXPECT_EQ(Items(m_probe.ddc2RBWList()),
              (std::vector<wxString>{" 31 Hz", " 16 Hz", " 8 Hz", " 4 Hz", " 2 Hz", " 1 Hz"}));
    EXPECT_EQ(Items(m_probe.agcList()),
              (std::vector<wxString>{" Off", " Slow", " Medium", " Fast"}));
    for (wxComboBox* List :
         {m_probe.amsSidebandList(), m_probe.dsbSidebandList(), m_probe.isbSidebandList()})
        EXPECT_EQ(Items(List), (std::vector<wxString>{" Lower", " Upper", " Both"}));
}

TEST_F(RXPanelLayout, SpectraReadWithTheChannelCountedFromZero)
{
    EXPECT_EQ(m_panel->GetDDC2Spectrum()->GetCaption(), "DDC2 spectrum / Channel 0");
    EXPECT_EQ(m_panel->GetAudioSpectrum()->GetCaption(), "Audio spectrum / Channel 0");
    EXPECT_EQ(m_panel->GetDDC2Spectrum()->GetMinLevel(), -160);
    EXPECT_EQ(m_panel->GetAudioSpectrum()->GetMinLevel(), -100);
    // The DDC2 spectrum spans the DDC2 band; the audio spectrum 0 ... 24 kHz.
    EXPECT_EQ(m_panel->GetDDC2Spectrum()->GetSpan(), 24000);
    EXPECT_EQ(m_panel->GetAudioSpectrum()->GetSpan(), 24000);
    EXPECT_EQ(m_panel->GetAudioSpectrum()->GetCentreFrequency(), 12000);
    // Both spectra lie below the strip, side by side.
    const wxRect Left = m_panel->GetDDC2Spectrum()->GetRect();
    const wxRect Right = m_panel->GetAudioSpectrum()->GetRect();
    EXPECT_GT(Left.y, 130);
    EXPECT_EQ(Left.y, Right.y);
    EXPECT_LT(Left.GetRight(), Right.x);
}

TEST_F(RXPanelLayout, TheVolumeSliderDrawsItsTroughInTwentyThreePixels)
{
    // GTK's default padding leaves a 23-pixel slider no room at all: it then
    // draws nothing but the panel's background.
    wxSlider* Slider = m_probe.volumeSlider();
    ASSERT_EQ(Slider->GetSize().y, 23);
    const wxImage Image = CaptureClientArea(m_panel);
    const wxRect Rect = Slider->GetRect();
    const wxColour Background = PixelAt(Image, Rect.x - 2, Rect.y + Rect.height / 2);
    const int Plain = CountColour(Image, Background, Rect);
    EXPECT_GT(Rect.width * Rect.height - Plain, Rect.width * 2);
}

TEST_F(RXPanelLayout, IndicatorTextsHaveRoomForTheirWords)
{
    // The toolkit's font is wider than the sizes these were planned with:
    // "SQUELCHED" in 60 pixels lost its last letter.
    const struct
    {
        wxStaticText* Text;
        const char* Word;
    } Cases[] = {{m_probe.squelchText(), "SQUELCHED"}, {m_probe.lockText(), "LOCKED"}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Word);
        EXPECT_GE(Case.Text->GetSize().x, Case.Text->GetTextExtent(Case.Word).x);
    }
}
