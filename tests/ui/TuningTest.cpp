// Tuning by steps: the step arithmetic, and the wheel, keys and clicks over
// the main window's frequency edits, spectra and waterfalls, all through the
// receiver's setters.
#include "tests/ui/MainWindowFixture.h"
#include "ui/FrequencyEdit.h"
#include "ui/MainMenu.h"
#include "ui/TuningStep.h"
#include "ui/Waterfall.h"

TEST(TuningStep, SnapsAndStepsToWholeMultiples)
{
    struct TCase
    {
        int64_t Frequency;
        int32_t Step;
        int Steps;
        int64_t Expected;
    };
    const TCase Cases[] = {{7123456, 1000, 1, 7124000},  {7123456, 1000, -1, 7122000},
                           {7123500, 1000, 0, 7124000},  {7123499, 1000, 0, 7123000},
                           {7100000, 5000, 10, 7150000}, {7100000, 10, -10, 7099900},
                           {7123457, 1, 3, 7123460},     {-1499, 1000, 0, -1000},
                           {-1500, 1000, 0, -2000},      {15000000, 9000, 1, 15012000}};
    for (const TCase& Case : Cases)
        EXPECT_EQ(StepFrequency(Case.Frequency, Case.Step, Case.Steps), Case.Expected)
            << Case.Frequency << " " << Case.Step << " " << Case.Steps;
}

// The steps by mode are the mode table's (tests/receiver/DemodulatorModesTest.cpp).
TEST(TuningStep, StepsOffered)
{
    EXPECT_EQ(GetTuningSteps().front(), 1);
    EXPECT_EQ(GetTuningSteps().back(), 100000);
}

namespace
{

// A fake library that moves DDC2 so that the channel hears every frequency
// asked for, as ours does inside the DDC1 band.
class Tuning : public MainWindowTest
{
protected:
    void Configure() override
    {
        m_device.OnSetFrequency = [this](uint32_t Channel, int32_t Frequency)
        {
            TFakeDevice::TChannel& Target = m_device.Channels[Channel];
            Target.DDC2Frequency = Frequency - m_device.DDC1Frequency - Target.DemodulatorFrequency;
        };
    }

    void SetUp() override
    {
        MainWindowTest::SetUp();
        ASSERT_TRUE(WaitForPower());
        m_panel = FindPanels(m_window).front();
    }

    int32_t Frequency() { return m_receiver->GetFrequency(0); }

    void Wheel(wxWindow* Window, int Notches, bool Shift = false)
    {
        wxMouseEvent Event(wxEVT_MOUSEWHEEL);
        Event.m_wheelRotation = Notches * 120;
        Event.m_wheelDelta = 120;
        Event.m_wheelAxis = wxMOUSE_WHEEL_VERTICAL;
        Event.m_shiftDown = Shift;
        Event.SetEventObject(Window);
        Window->GetEventHandler()->ProcessEvent(Event);
        PumpEvents();
    }

    TRXPanel* m_panel = nullptr;
};

} // namespace

TEST_F(Tuning, WheelTunesByTheStepOverEditSpectraAndWaterfalls)
{
    // AM: 1 kHz steps from the power-up frequency.
    const int32_t Start = Frequency();
    ASSERT_EQ(m_window->GetTuningStep(0), 1000);
    wxWindow* const Targets[] = {m_panel->GetFrequencyEdit(), m_panel->GetDDC2Spectrum(),
                                 m_panel->GetDDC2Waterfall(),
                                 Spectrum(TMainWindow::ID_DDC1_SPECTRUM),
                                 m_window->GetWaterfalls(TMainMenu::ID_DDC1_WATERFALL).front()};
    int64_t Expected = Start;
    for (wxWindow* Target : Targets)
    {
        Wheel(Target, 1);
        Expected += 1000;
        EXPECT_EQ(Frequency(), Expected) << Target->GetClassInfo()->GetClassName();
        Wheel(Target, -2, true);
        Expected -= 20000;
        EXPECT_EQ(Frequency(), Expected) << Target->GetClassInfo()->GetClassName();
    }
    // The edit shows what the receiver holds.
    EXPECT_EQ(m_panel->GetFrequencyEdit()->GetNumericValue(), Expected);
    // Every change went to the receiver's setter, one call per notch group.
    EXPECT_EQ(m_device.GetCalls({"SetFrequency"}).size(), 10u);
}

TEST_F(Tuning, KeysTuneAFocusedSpectrumOrEditButNotTypedText)
{
    const int32_t Start = Frequency();
    TSpectrum* Ddc2 = m_panel->GetDDC2Spectrum();
    ClickAt(Ddc2, wxPoint(Ddc2->GetPlotRect().GetRight() - 40, Ddc2->GetPlotRect().y + 5));
    ASSERT_TRUE(PumpUntil([&] { return wxWindow::FindFocus() == Ddc2; }, 2000));
    const int32_t Clicked = Frequency();
    struct TKey
    {
        int Code;
        int Steps;
    };
    const TKey Keys[] = {{WXK_UP, 1},    {WXK_RIGHT, 1},   {WXK_DOWN, -1},
                         {WXK_LEFT, -1}, {WXK_PAGEUP, 10}, {WXK_PAGEDOWN, -10}};
    for (const TKey& Key : Keys)
    {
        const int32_t Before = Frequency();
        PressKey(Key.Code);
        EXPECT_TRUE(PumpUntil([&] { return Frequency() == Before + Key.Steps * 1000; }, 500))
            << Key.Code;
    }
    EXPECT_NE(Clicked, Start);

    // In the edit: Up tunes while its text is the receiver's; once the user
    // types, every key belongs to the text.
    TFrequencyEdit* Edit = m_panel->GetFrequencyEdit();
    ASSERT_TRUE(GiveFocus(Edit));
    PumpEvents();
    const int32_t Before = Frequency();
    PressKey(WXK_UP);
    EXPECT_TRUE(PumpUntil([&] { return Frequency() == Before + 1000; }, 500));
    Edit->SetInsertionPointEnd();
    TypeText("7.2");
    PumpEvents();
    const wxString Typed = Edit->GetValue();
    PressKey(WXK_PAGEUP);
    PressKey(WXK_DOWN);
    PumpEvents();
    EXPECT_EQ(Frequency(), Before + 1000);
    EXPECT_EQ(Edit->GetValue(), Typed);
    EXPECT_TRUE(Typed.Contains("7.2"));
}

TEST_F(Tuning, ClicksLandOnTheStepAndTheMenuChoosesIt)
{
    TSpectrum* Ddc2 = m_panel->GetDDC2Spectrum();
    TSpectrum* Ddc1 = Spectrum(TMainWindow::ID_DDC1_SPECTRUM);
    for (int Column : {37, 151, 290})
    {
        SendMouse(Ddc2, wxEVT_LEFT_DOWN, wxPoint(Ddc2->GetPlotRect().x + Column, 5));
        SendMouse(Ddc2, wxEVT_LEFT_UP, wxPoint(Ddc2->GetPlotRect().x + Column, 5));
        PumpEvents();
        EXPECT_EQ(Frequency() % 1000, 0) << Column;
        SendMouse(Ddc1, wxEVT_LEFT_DOWN, wxPoint(Ddc1->GetPlotRect().x + 3 * Column, 5));
        SendMouse(Ddc1, wxEVT_LEFT_UP, wxPoint(Ddc1->GetPlotRect().x + 3 * Column, 5));
        PumpEvents();
        EXPECT_EQ(Frequency() % 1000, 0) << Column;
    }

    // 100 kHz from the menu, for the active channel only.
    const int Index = static_cast<int>(GetTuningSteps().size()) - 1;
    wxCommandEvent Choose(wxEVT_MENU, TMainMenu::ID_TUNING_STEP + Index);
    m_window->GetEventHandler()->ProcessEvent(Choose);
    EXPECT_EQ(m_window->GetTuningStep(0), 100000);
    EXPECT_EQ(m_window->GetTuningStep(1), 1000);
    EXPECT_EQ(m_panel->GetTuningStep(), 100000);
    EXPECT_TRUE(m_panel->GetFrequencyEdit()->GetToolTipText().Contains("100 kHz"));
    const int32_t Before = Frequency();
    Wheel(Ddc2, 1);
    EXPECT_EQ(Frequency(), (Before / 100000 + 1) * 100000 + (Before % 100000 >= 50000) * 100000);

    // Back to the mode's step; a mode change takes its own.
    wxCommandEvent ByMode(wxEVT_MENU, TMainMenu::ID_TUNING_STEP_BY_MODE);
    m_window->GetEventHandler()->ProcessEvent(ByMode);
    EXPECT_EQ(m_window->GetTuningStep(0), 1000);
    m_receiver->SetDemodulatorMode(0, 6); // CW
    PumpEvents();
    EXPECT_EQ(m_window->GetTuningStep(0), 10);
    EXPECT_EQ(m_panel->GetTuningStep(), 10);
}
