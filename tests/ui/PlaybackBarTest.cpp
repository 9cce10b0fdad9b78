// The controls of a recording being played: what they show of the playback and what
// a user's pause, loop and slider do to it.
#include "ui/PlaybackBar.h"
#include "tests/fakes/FakePlayback.h"
#include "tests/gui/GuiTest.h"

#include <gtest/gtest.h>

#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{

void Toggle(wxToggleButton* Button)
{
    Button->SetValue(!Button->GetValue());
    wxCommandEvent Event(wxEVT_TOGGLEBUTTON, Button->GetId());
    Event.SetEventObject(Button);
    Event.SetInt(Button->GetValue());
    Button->ProcessWindowEvent(Event);
}

void Scroll(wxSlider* Slider, wxEventType Type, int Value)
{
    Slider->SetValue(Value);
    wxScrollEvent Event(Type, Slider->GetId(), Value, wxHORIZONTAL);
    Event.SetEventObject(Slider);
    Slider->ProcessWindowEvent(Event);
}

} // namespace

TEST(PlaybackBar, FormatsTimes)
{
    const struct
    {
        double Seconds;
        const char* Text;
    } Cases[] = {{0, "0:00"},       {59.99, "0:59"},     {61, "1:01"}, {3599, "59:59"},
                 {3600, "1:00:00"}, {36061, "10:01:01"}, {-3, "0:00"}};
    for (const auto& Case : Cases)
        EXPECT_EQ(TPlaybackBar::FormatTime(Case.Seconds), Case.Text) << Case.Seconds;
}

// Ten minutes at 2 MS/s, so that sample counts pass 32 bits.
TEST(PlaybackBar, ShowsAndSteersThePlayback)
{
    TTestFrame Test = CreateTestFrame(wxSize(600, 60));
    TFakePlayback Playback(1200000000ull, 2000000);
    Playback.Position = 300000000ull; // 2:30
    {
        auto* Bar = new TPlaybackBar(Test.Panel, std::make_unique<TRecordingPlayback>(&Playback));
        Bar->SetSize(Test.Panel->GetClientSize());
        PumpEvents();
        EXPECT_EQ(Bar->GetTimeText()->GetLabel(), "2:30 / 10:00");
        EXPECT_EQ(Bar->GetSlider()->GetValue(), TPlaybackBar::SliderSteps / 4);

        Toggle(Bar->GetPauseButton());
        EXPECT_EQ(Playback.Paused, 1);
        Toggle(Bar->GetLoopButton());
        EXPECT_EQ(Playback.Loop, 1);
        Toggle(Bar->GetPauseButton());
        EXPECT_EQ(Playback.Paused, 0);

        // While the thumb is dragged the playback goes on and the thumb stays with the
        // user; let go, the playback moves there.
        Scroll(Bar->GetSlider(), wxEVT_SCROLL_THUMBTRACK, 750);
        Playback.Position = 310000000ull;
        Bar->UpdatePosition();
        EXPECT_EQ(Bar->GetSlider()->GetValue(), 750);
        EXPECT_EQ(Bar->GetTimeText()->GetLabel(), "2:35 / 10:00");
        Scroll(Bar->GetSlider(), wxEVT_SCROLL_THUMBRELEASE, 750);
        EXPECT_EQ(Playback.Position, 900000000ull);
        EXPECT_EQ(Bar->GetTimeText()->GetLabel(), "7:30 / 10:00");

        // The keyboard's End: at once, to the very end.
        Scroll(Bar->GetSlider(), wxEVT_SCROLL_BOTTOM, TPlaybackBar::SliderSteps);
        EXPECT_EQ(Playback.Position, 1200000000ull);

        // Changes from elsewhere (the library looping, pausing at the end) show.
        Playback.Paused = 1;
        Playback.Position = 0;
        Bar->UpdatePosition();
        EXPECT_TRUE(Bar->GetPauseButton()->GetValue());
        EXPECT_EQ(Bar->GetSlider()->GetValue(), 0);
        EXPECT_EQ(Playback.Released, 0);
    }
    DestroyFrame(Test);
    EXPECT_EQ(Playback.Released, 1) << "the bar releases the playback when it goes";
}
