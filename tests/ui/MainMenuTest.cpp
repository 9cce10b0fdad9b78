// The menu bar above the main window: its commands, and the window below it
// exactly as designed.
#include "ui/MainMenu.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/RecordingPlayback.h"
#include "tests/fakes/FakePlayback.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/RecordingControl.h"
#include "ui/Waterfall.h"

#include <wx/menu.h>

namespace
{

constexpr int MeasurementPeriodMs = 200;

// Every shown window inside the frame, with its rectangle in the frame's client
// coordinates, in creation order.
std::vector<wxRect> DescendantRects(wxWindow* Frame)
{
    std::vector<wxRect> Rects;
    std::function<void(wxWindow*)> Walk = [&](wxWindow* Parent)
    {
        for (wxWindow* Child : Parent->GetChildren())
        {
            if (Child->IsTopLevel() || !Child->IsShown() || dynamic_cast<wxMenuBar*>(Child))
                continue;
            const wxPoint At = Frame->ScreenToClient(Child->GetScreenPosition());
            Rects.push_back(wxRect(At, Child->GetSize()));
            Walk(Child);
        }
    };
    Walk(Frame);
    return Rects;
}

} // namespace

TEST_F(MainWindowTest, MenuBarLeavesTheWindowBelowAsDesigned)
{
    ASSERT_TRUE(WaitForPower());
    wxMenuBar* Bar = m_window->GetMenuBar();
    ASSERT_TRUE(Bar);
    EXPECT_EQ(Bar, m_window->GetMainMenu());
    EXPECT_EQ(m_window->GetClientSize(), wxSize(748, 750));
    // The frame has grown by the bar.
    EXPECT_GT(m_window->GetSize().y - m_window->GetClientSize().y, Bar->GetSize().y - 1);

    // Away from the frequency edit, whose blinking caret would differ.
    ASSERT_TRUE(GiveFocus(Toggle(TMainWindow::ID_POWER)));
    // The measurement labels get their first texts one timer period after
    // power-on; a fast machine would otherwise capture them empty here and
    // filled below.
    PumpFor(3 * MeasurementPeriodMs);
    const std::vector<wxRect> With = DescendantRects(m_window);
    const wxImage WithImage = CaptureClientArea(m_window);

    // The same window without its bar: every child in the same place and the
    // same pixels on the screen.
    m_window->SetMenuBar(nullptr);
    m_window->SetMinSize(wxDefaultSize);
    m_window->SetClientSize(748, 750);
    m_window->Layout();
    PumpEvents();
    const std::vector<wxRect> Without = DescendantRects(m_window);
    const wxImage WithoutImage = CaptureClientArea(m_window);
    delete Bar;

    ASSERT_EQ(With.size(), Without.size());
    for (size_t Index = 0; Index < With.size(); ++Index)
        EXPECT_EQ(With[Index], Without[Index]) << Index;
    ASSERT_EQ(WithImage.GetSize(), WithoutImage.GetSize());
    const size_t Bytes = static_cast<size_t>(WithImage.GetWidth()) * WithImage.GetHeight() * 3;
    EXPECT_EQ(memcmp(WithImage.GetData(), WithoutImage.GetData(), Bytes), 0);
}

// A library that can play recordings: File offers Open recording… as well.
class MainWindowWithPlaybackTest : public MainWindowTest
{
protected:
    static int32_t RefuseRecording(const char*, const VesmerRawFormat*, IVesmerPlayback**, char*,
                                   uint32_t)
    {
        return 0;
    }
    void Configure() override { pfnOpenRecording = &RefuseRecording; }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        pfnOpenRecording = nullptr;
    }
};

TEST_F(MainWindowWithPlaybackTest, FileMenuOpensRecordsAndQuitsInThatOrder)
{
    const wxMenuItemList& Items = m_window->GetMainMenu()->GetFileMenu()->GetMenuItems();
    ASSERT_EQ(Items.size(), 4u);
    EXPECT_EQ(Items[0]->GetId(), wxID_OPEN);
    EXPECT_EQ(Items[0]->GetItemLabel(), L"&Open recording…\tCtrl+O");
    EXPECT_EQ(Items[1]->GetItemLabel(), L"&Record…\tCtrl+R");
    EXPECT_TRUE(Items[2]->IsSeparator());
    EXPECT_EQ(Items[3]->GetId(), wxID_EXIT);
}

TEST_F(MainWindowTest, FileMenuWithoutPlaybackRecordsAndQuits)
{
    wxMenu* File = m_window->GetMainMenu()->GetFileMenu();
    const wxMenuItemList& Items = File->GetMenuItems();
    ASSERT_EQ(Items.size(), 3u);
    EXPECT_EQ(Items[0]->GetId(), TRecordingControl::ID_RECORD);
    EXPECT_TRUE(Items[1]->IsSeparator());
    EXPECT_EQ(Items[2]->GetId(), wxID_EXIT);

    wxCommandEvent Quit(wxEVT_MENU, TMainMenu::ID_QUIT);
    m_window->GetEventHandler()->ProcessEvent(Quit);
    EXPECT_TRUE(PumpUntil([&] { return !m_window; }, 2000));
}

TEST_F(MainWindowTest, WaterfallsComeOnDemandAndGrowTheFrame)
{
    ASSERT_TRUE(WaitForPower());
    TSpectrum* Ddc1 = Spectrum(TMainWindow::ID_DDC1_SPECTRUM);
    TRXPanel* Panel = FindPanels(m_window).front();
    const wxSize Ddc2Size = Panel->GetDDC2Spectrum()->GetSize();
    const std::vector<wxRect> Designed = DescendantRects(m_window);
    for (int Id :
         {TMainMenu::ID_DDC1_WATERFALL, TMainMenu::ID_DDC2_WATERFALL, TMainMenu::ID_IF_WATERFALL})
    {
        EXPECT_FALSE(m_window->AreWaterfallsShown(Id));
        EXPECT_FALSE(m_window->GetMainMenu()->IsChecked(Id));
    }

    auto Choose = [this](int Id, bool Checked)
    {
        wxCommandEvent Event(wxEVT_MENU, Id);
        Event.SetInt(Checked);
        m_window->GetEventHandler()->ProcessEvent(Event);
        PumpEvents();
    };
    Choose(TMainMenu::ID_DDC1_WATERFALL, true);
    Choose(TMainMenu::ID_DDC2_WATERFALL, true);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(748, 750 + 2 * TWaterfall::DefaultHeight));
    TWaterfall* Below = m_window->GetWaterfalls(TMainMenu::ID_DDC1_WATERFALL).front();
    EXPECT_TRUE(Below->IsShownOnScreen());
    EXPECT_EQ(Below->GetPosition().y, Ddc1->GetRect().GetBottom() + 1);
    EXPECT_EQ(Below->GetSize(), wxSize(740, TWaterfall::DefaultHeight));
    EXPECT_TRUE(Panel->GetDDC2Waterfall()->IsShownOnScreen());
    // The spectra keep their designed sizes.
    EXPECT_EQ(Ddc1->GetSize(), wxSize(740, 160));
    EXPECT_EQ(Panel->GetDDC2Spectrum()->GetSize(), Ddc2Size);

    Choose(TMainMenu::ID_DDC1_WATERFALL, false);
    Choose(TMainMenu::ID_DDC2_WATERFALL, false);
    EXPECT_EQ(m_window->GetClientSize(), wxSize(748, 750));
    EXPECT_EQ(m_window->GetMinSize(), m_window->GetSize());
    const std::vector<wxRect> Again = DescendantRects(m_window);
    ASSERT_EQ(Again.size(), Designed.size());
    for (size_t Index = 0; Index < Again.size(); ++Index)
        EXPECT_EQ(Again[Index], Designed[Index]) << Index;
}

// While a recording plays, the smallest frame keeps the playback's controls below
// whatever waterfalls come and go.
TEST_F(MainWindowTest, WaterfallsBesideThePlaybackKeepItsControlsInTheSmallestFrame)
{
    // The window releases the playback as it closes, after this test's body.
    static TFakePlayback Playback(20000000, 2000000);
    m_window->SetPlayback(std::make_unique<TRecordingPlayback>(&Playback));
    PumpEvents();
    const wxSize WithBar = m_window->GetSize();
    EXPECT_GT(m_window->GetClientSize().y, 750);
    EXPECT_EQ(m_window->GetMinSize(), WithBar);

    wxCommandEvent Event(wxEVT_MENU, TMainMenu::ID_DDC1_WATERFALL);
    Event.SetInt(true);
    m_window->GetEventHandler()->ProcessEvent(Event);
    PumpEvents();
    EXPECT_EQ(m_window->GetMinSize(), WithBar + wxSize(0, TWaterfall::DefaultHeight));
    Event.SetInt(false);
    m_window->GetEventHandler()->ProcessEvent(Event);
    PumpEvents();
    EXPECT_EQ(m_window->GetSize(), WithBar);
    EXPECT_EQ(m_window->GetMinSize(), WithBar);
}
