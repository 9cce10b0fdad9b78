// The channel panel following the receiver and passing the user's changes on,
// over a real TReceiver on the recording test device.
#include "RXPanelFixture.h"

#include "ui/FloatEdit.h"
#include "ui/FrequencyEdit.h"
#include "ui/IntEdit.h"
#include "ui/Spectrum.h"

#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{

using RXPanelBehaviour = RXPanelTest;

// The only device call the mode tests look at, so that other calls made on a click do not disturb
// the comparison.
const std::vector<std::string> ModeCalls = {"SetDemodulatorMode"};
// Every filter change is expected to reach the device as this single call, carrying the low edge,
// the high edge and the de-emphasis together.
const std::vector<std::string> FilterCalls = {"SetAudioFilterParams"};

// Collects each mode button's toggle state in button order, so that one comparison can check that
// exactly one button is pressed.
std::vector<bool> PressedModes(const TRXPanel* Panel)
{
    std::vector<bool> Pressed;
    for (unsigned i = 0; i < Panel->GetModeCount(); i++)
        Pressed.push_back(Panel->GetModeButton(i)->GetValue());
    return Pressed;
}

} // namespace

TEST_F(RXPanelBehaviour, ClickingThePressedModeKeepsItAndCallsNothing)
{
    // The fixture starts the channel in mode 0, so the first click lands on the button that is
    // already pressed.
    ASSERT_EQ(m_receiver->GetDemodulatorMode(0), 0u);
    // A toggle button would normally release on a second click; the panel must press it again and
    // must not treat the click as a change.
    Click(m_panel->GetModeButton(0));
    EXPECT_TRUE(m_panel->GetModeButton(0)->GetValue());
    EXPECT_TRUE(TakeCalls(ModeCalls).empty());
    EXPECT_TRUE(m_listener.Changes.empty());

    // Another mode: its button alone is pressed and the device hears of it.
    Click(m_panel->GetModeButton(7));
    EXPECT_EQ(m_receiver->GetDemodulatorMode(0), 7u);
    // The device gets its own code for the mode, not the panel's button index: button 7 arrives as
    // 2 here.
    EXPECT_EQ(TakeCalls(ModeCalls), std::vector<std::string>{"SetDemodulatorMode(0,2)"});
    EXPECT_EQ(PressedModes(m_panel),
              (std::vector<bool>{false, false, false, false, false, false, false, true}));
}

TEST_F(RXPanelBehaviour, EachModeEnablesOnlyItsOwnControls)
{
    // One row per mode: which control groups that mode enables, and where the DDC2 spectrum draws
    // the demodulator band.
    struct TModeCase
    {
        unsigned Mode;
        bool AMS, DSB, ISB, CW, AMDepth, Deviation;
        int BandMode;
    };
    // Only AM and AMS enable the AM depth reading, and only FM enables the deviation reading; each
    // of the other boxed groups belongs to one mode.
    const TModeCase Cases[] = {
        {0, false, false, false, false, true, false, SPECTRUM_BAND_CENTRED}, // AM
        {1, true, false, false, false, true, false, SPECTRUM_BAND_CENTRED},  // AMS
        {2, false, false, false, false, false, false, SPECTRUM_BAND_LOWER},  // LSB
        {3, false, false, false, false, false, false, SPECTRUM_BAND_UPPER},  // USB
        {4, false, true, false, false, false, false, SPECTRUM_BAND_CENTRED}, // DSB
        {5, false, false, true, false, false, false, SPECTRUM_BAND_CENTRED}, // ISB
        {6, false, false, false, true, false, false, SPECTRUM_BAND_CENTRED}, // CW
        {7, false, false, false, false, false, true, SPECTRUM_BAND_CENTRED}, // FM
    };
    // Start from FM so that AM is a change too.
    m_receiver->SetDemodulatorMode(0, 7);
    // The cases are clicked in order, so each click also leaves the mode before it, and any
    // control that mode enabled must be turned off again.
    for (const TModeCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Mode);
        // Measured texts of another mode must not linger.
        m_probe.amDepthText()->SetLabel("50 %");
        m_probe.deviationText()->SetLabel("2.000 kHz");
        Click(m_panel->GetModeButton(Case.Mode));
        EXPECT_EQ(m_receiver->GetDemodulatorMode(0), Case.Mode);
        EXPECT_EQ(m_probe.amsBox()->IsEnabled(), Case.AMS);
        EXPECT_EQ(m_probe.amsSidebandList()->IsEnabled(), Case.AMS);
        EXPECT_EQ(m_probe.dsbBox()->IsEnabled(), Case.DSB);
        EXPECT_EQ(m_probe.dsbSidebandList()->IsEnabled(), Case.DSB);
        EXPECT_EQ(m_probe.isbBox()->IsEnabled(), Case.ISB);
        EXPECT_EQ(m_probe.isbSidebandList()->IsEnabled(), Case.ISB);
        EXPECT_EQ(m_probe.cwBox()->IsEnabled(), Case.CW);
        EXPECT_EQ(m_probe.cwToneEdit()->IsEnabled(), Case.CW);
        EXPECT_EQ(m_probe.amDepthLabel()->IsEnabled(), Case.AMDepth);
        EXPECT_EQ(m_probe.amDepthText()->IsEnabled(), Case.AMDepth);
        EXPECT_EQ(m_probe.amDepthText()->GetLabel().empty(), !Case.AMDepth);
        EXPECT_EQ(m_probe.deviationLabel()->IsEnabled(), Case.Deviation);
        EXPECT_EQ(m_probe.deviationText()->IsEnabled(), Case.Deviation);
        EXPECT_EQ(m_probe.deviationText()->GetLabel().empty(), !Case.Deviation);
        EXPECT_EQ(m_panel->GetDDC2Spectrum()->GetBandMode(), Case.BandMode);
        // Whatever the mode, the DDC2 spectrum stays relative to the channel's tuned frequency.
        EXPECT_TRUE(m_panel->GetDDC2Spectrum()->IsRelative());
    }
}

TEST_F(RXPanelBehaviour, OnlyAGCOffEnablesTheManualGain)
{
    // The leading space matches the way the AGC list stores its entries.
    const char* Names[] = {" Off", " Slow", " Medium", " Fast"};
    // From Fast back to Off, so that every choice is a change.
    Select(m_probe.agcList(), 3);
    // Ends on Off a second time, so the manual gain controls must be enabled again after being
    // disabled.
    for (int Index : {0, 1, 2, 3, 0})
    {
        SCOPED_TRACE(Names[Index]);
        Select(m_probe.agcList(), Index);
        EXPECT_EQ(m_receiver->GetAGC(0), static_cast<uint32_t>(Index));
        EXPECT_EQ(m_probe.agcList()->GetStringSelection(), Names[Index]);
        // The gain box, its edit and its unit are enabled together, and only while AGC is Off.
        EXPECT_EQ(m_probe.gainBox()->IsEnabled(), Index == 0);
        EXPECT_EQ(m_probe.gainEdit()->IsEnabled(), Index == 0);
        EXPECT_EQ(m_probe.gainUnit()->IsEnabled(), Index == 0);
    }
    // The loop ended on Off, so the gain edit is enabled and its value goes straight to the
    // receiver and the device.
    m_probe.gainEdit()->SetNumericValue(42);
    EXPECT_EQ(m_receiver->GetGain(0), 42);
    EXPECT_EQ(TakeCalls({"SetGain"}), std::vector<std::string>{"SetGain(0,42)"});
}

TEST_F(RXPanelBehaviour, AudioFilterEditsAlwaysSendAllThreeValues)
{
    // Typed into the de-emphasis edit: -4.5 dB per octave.
    Click(m_probe.filterEnabled());
    // The de-emphasis edit is enabled only after the filter toggle is clicked, so typing would
    // have no effect without that click.
    ASSERT_TRUE(m_probe.deemphasisEdit()->IsEnabled());
    // The typed keys go to whichever window has focus, so the test stops here if the edit cannot
    // take it.
    ASSERT_TRUE(GiveFocus(m_probe.deemphasisEdit()));
    m_probe.deemphasisEdit()->SelectAll();
    TypeText("-4.5");
    PressKey(WXK_RETURN);
    // The edit keeps tenths of a dB as an integer: -4.5 is held as -45.
    EXPECT_EQ(m_probe.deemphasisEdit()->GetNumericValue(), -45);
    // The 300 and 3000 Hz edges go out unchanged beside the typed value, because every change
    // sends all three values.
    EXPECT_EQ(TakeCalls(FilterCalls),
              std::vector<std::string>{"SetAudioFilterParams(0,300,3000,-4.5)"});

    // The low and the high edge each bring the other two along.
    m_probe.filterLow()->SetNumericValue(500);
    m_probe.filterHigh()->SetNumericValue(2500);
    EXPECT_EQ(TakeCalls(FilterCalls),
              (std::vector<std::string>{"SetAudioFilterParams(0,500,3000,-4.5)",
                                        "SetAudioFilterParams(0,500,2500,-4.5)"}));
    // The audio spectrum draws the filter as a band around its centre: (500 + 2500) / 2 = 1500 Hz,
    // and 2500 - 500 = 2000 Hz wide.
    EXPECT_EQ(m_panel->GetAudioSpectrum()->GetTuneFrequency(), 1500);
    EXPECT_EQ(m_panel->GetAudioSpectrum()->GetBandWidth(), 2000);
}

TEST_F(RXPanelBehaviour, DeemphasisShowsTheNearestTenth)
{
    // The receiver's stored value in dB, the edit's integer value in tenths, and the text the edit
    // shows.
    struct TCase
    {
        double Stored;
        int64_t Shown;
        const char* Text;
    };
    const TCase Cases[] = {
        {-6.04, -60, "-6.0"}, {-6.06, -61, "-6.1"}, {0.0, 0, "0.0"}, {-9.9, -99, "-9.9"}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Text);
        // The receiver's change notification reaches the panel through the fixture's hook, which
        // reloads the edit.
        m_receiver->SetAudioFilter(0, 300, 3000, Case.Stored);
        EXPECT_EQ(m_probe.deemphasisEdit()->GetNumericValue(), Case.Shown);
        EXPECT_EQ(m_probe.deemphasisEdit()->GetValue(), Case.Text);
    }
}

TEST_F(RXPanelBehaviour, TheFilterToggleEnablesItsEditsAndTheAudioBand)
{
    TSpectrum* Audio = m_panel->GetAudioSpectrum();
    // At start the filter is off, so its edits are disabled and the audio spectrum draws no band.
    EXPECT_FALSE(m_probe.filterLow()->IsEnabled());
    EXPECT_EQ(Audio->GetBandMode(), SPECTRUM_BAND_NONE);

    Click(m_probe.filterEnabled());
    EXPECT_TRUE(m_receiver->IsAudioFilterEnabled(0));
    for (wxWindow* Control :
         {static_cast<wxWindow*>(m_probe.filterLow()), static_cast<wxWindow*>(m_probe.filterHigh()),
          static_cast<wxWindow*>(m_probe.deemphasisEdit()),
          static_cast<wxWindow*>(m_probe.deemphasisLabel())})
        EXPECT_TRUE(Control->IsEnabled());
    EXPECT_EQ(Audio->GetBandMode(), SPECTRUM_BAND_CENTRED);
    // The audio spectrum shows absolute audio frequencies, unlike the DDC2 spectrum.
    EXPECT_FALSE(Audio->IsRelative());

    // A click on the audio spectrum moves the 2700 Hz wide band to 6 kHz.
    m_device.ClearCalls();
    const wxRect Plot = Audio->GetPlotRect();
    // Maps 6000 Hz onto the plot's inner width across its 24 kHz span, rounded to a pixel: with a
    // 402-pixel plot, 0.25 × 400 = 100 pixels from its left edge.
    const int X = Plot.x + static_cast<int>(6000.0 / 24000.0 * (Plot.width - 2) + 0.5);
    SendMouse(Audio, wxEVT_LEFT_DOWN, wxPoint(X, Plot.y + Plot.height / 2));
    SendMouse(Audio, wxEVT_LEFT_UP, wxPoint(X, Plot.y + Plot.height / 2));
    uint32_t Low = 0, High = 0;
    // Starts at 1.0 so that the check below shows the getter really wrote the de-emphasis.
    double Deemphasis = 1.0;
    m_receiver->GetAudioFilter(0, &Low, &High, &Deemphasis);
    // Moving the band keeps its width of 2700 Hz and shifts only its centre.
    EXPECT_EQ(High - Low, 2700u);
    // The tolerance is one pixel's worth of frequency, the error that rounding the click position
    // can cause.
    EXPECT_NEAR((Low + High) / 2.0, 6000.0, 24000.0 / (Plot.width - 2));
    EXPECT_EQ(Deemphasis, 0.0);
    EXPECT_EQ(m_probe.filterLow()->GetNumericValue(), Low);
    EXPECT_EQ(m_probe.filterHigh()->GetNumericValue(), High);

    Click(m_probe.filterEnabled());
    EXPECT_FALSE(m_receiver->IsAudioFilterEnabled(0));
    EXPECT_FALSE(m_probe.filterLow()->IsEnabled());
    EXPECT_EQ(Audio->GetBandMode(), SPECTRUM_BAND_NONE);
}

TEST_F(RXPanelBehaviour, ListsAndVolumeSetTheReceiverAndShowWhatItHolds)
{
    Select(m_probe.amsSidebandList(), 0);
    Select(m_probe.dsbSidebandList(), 1);
    // The receiver holds each sideband as the list index plus one: index 0 is stored as 1, and
    // index 1 as 2.
    EXPECT_EQ(m_receiver->GetAMSSideband(0), 1);
    EXPECT_EQ(m_receiver->GetDSBSideband(0), 2);
    EXPECT_EQ(m_receiver->GetISBSideband(0), 3);
    // The stored ISB value 3 is shown as list index 2, the same offset read the other way.
    EXPECT_EQ(m_probe.isbSidebandList()->GetSelection(), 2);

    Select(m_probe.ddc2RBWList(), 2);
    Select(m_probe.audioRBWList(), 5);
    EXPECT_EQ(m_receiver->GetDDC2RBW(0), 2u);
    EXPECT_EQ(m_receiver->GetAudioRBW(0), 5u);

    // The slider and the edit follow each other through the receiver.
    EXPECT_EQ(m_probe.volumeSlider()->GetValue(), 20);
    m_probe.volumeSlider()->SetValue(7);
    // Moving the slider sends no event by itself, so the test posts the thumb-track event the
    // toolkit would send, with position 7.
    wxScrollEvent Scroll(wxEVT_SCROLL_THUMBTRACK, 6006, 7);
    Scroll.SetEventObject(m_probe.volumeSlider());
    m_probe.volumeSlider()->ProcessWindowEvent(Scroll);
    EXPECT_EQ(m_receiver->GetVolume(0), 7u);
    EXPECT_EQ(m_probe.volumeEdit()->GetNumericValue(), 7);
    // Changing the edit reaches the slider only by way of the receiver, and the test checks the
    // result on the slider.
    m_probe.volumeEdit()->SetNumericValue(31);
    EXPECT_EQ(m_probe.volumeSlider()->GetValue(), 31);

    Click(m_probe.muteButton());
    EXPECT_TRUE(m_receiver->IsMuted(0));
    // Squelching sets another flag; the mute button shows only the mute.
    m_receiver->SetSquelched(0, true);
    m_receiver->SetMute(0, false);
    // Squelch is set while the mute is cleared, so the button shows the mute flag alone.
    EXPECT_FALSE(m_probe.muteButton()->GetValue());
}

TEST_F(RXPanelBehaviour, ClampedRequestsShowWhatTheReceiverHolds)
{
    // Wider than the 24 kHz DDC2 band: the edit shows the receiver's limit.
    m_probe.demBWEdit()->SetNumericValue(320000);
    // The receiver cuts the request down to what the DDC2 band allows, and the edit is reloaded
    // with that stored value.
    EXPECT_EQ(m_probe.demBWEdit()->GetNumericValue(), m_receiver->GetDemodulatorBandwidth(0));
    EXPECT_LT(m_receiver->GetDemodulatorBandwidth(0), 320000u);
    // The DDC2 spectrum's band width follows the stored bandwidth, not the typed one.
    EXPECT_EQ(m_panel->GetDDC2Spectrum()->GetBandWidth(),
              static_cast<int32_t>(m_receiver->GetDemodulatorBandwidth(0)));

    // The library places a tuned frequency; the edit then shows where it
    // went, and what lies beyond 2^31 Hz goes as the largest frequency the
    // receiver holds, not wrapped round to a negative one.
    TFrequencyEdit* Frequency = m_panel->GetFrequencyEdit();
    const int64_t Shown = Frequency->GetNumericValue();
    struct TCase
    {
        int64_t Typed;
        const char* Sent;
    };
    // Negative frequencies pass through unchanged, while anything above 2147483647 is sent as that
    // value.
    const TCase Cases[] = {{7050000, "SetFrequency(0,7050000)"},
                           {-10000000, "SetFrequency(0,-10000000)"},
                           {2147483648, "SetFrequency(0,2147483647)"},
                           {3508000000, "SetFrequency(0,2147483647)"}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Typed);
        m_device.ClearCalls();
        Frequency->SetNumericValue(Case.Typed);
        EXPECT_EQ(TakeCalls({"SetFrequency"}), std::vector<std::string>{Case.Sent});
        // This device leaves everything where it was.
        EXPECT_EQ(Frequency->GetNumericValue(), Shown);
    }

    // Loading the value the edit already shows sends nothing.
    m_device.ClearCalls();
    m_listener.Changes.clear();
    // Reloading a value the edit already shows must not send it back to the device, or a
    // notification could set off another change.
    m_panel->UpdateChannelSetting(TChannelChange::Frequency);
    EXPECT_TRUE(m_device.GetCalls().empty());
    EXPECT_TRUE(m_listener.Changes.empty());
}

TEST_F(RXPanelBehaviour, TuningOnTheDDC2SpectrumMovesTheDemodulator)
{
    TSpectrum* DDC2 = m_panel->GetDDC2Spectrum();
    const wxRect Plot = DDC2->GetPlotRect();
    // A quarter of the plot: 6 kHz below the centre of the 24 kHz span.
    const wxPoint At(Plot.x + (Plot.width - 2) / 4, Plot.y + Plot.height / 2);
    SendMouse(DDC2, wxEVT_LEFT_DOWN, At);
    SendMouse(DDC2, wxEVT_LEFT_UP, At);
    const int32_t Offset = m_receiver->GetDemodulatorOffset(0);
    // The extra 1 Hz allows for the offset being rounded to a whole number as well as to a pixel.
    EXPECT_NEAR(Offset, -6000, 24000.0 / (Plot.width - 2) + 1);
    EXPECT_EQ(DDC2->GetTuneFrequency(), Offset);
    // Tuning on the DDC2 spectrum moves only the demodulator offset; the frequency edit still
    // matches the receiver.
    EXPECT_EQ(m_panel->GetFrequencyEdit()->GetNumericValue(), m_receiver->GetFrequency(0));
}

TEST_F(RXPanelBehaviour, PowerOffDisablesStopsAndClears)
{
    // AGC Off enables the gain edit, so the power-off check below tests a control that was
    // enabled.
    Select(m_probe.agcList(), 0);
    EXPECT_TRUE(m_probe.gainEdit()->IsEnabled());
    float Levels[64];
    std::fill(std::begin(Levels), std::end(Levels), -80.0f);
    m_panel->SetDDC2Spectrum(Levels, 64, 24000.0, 0.0);
    m_panel->SetAudioSpectrum(Levels, 64, 24000);
    // Spectrum points arrive through events, so the test runs the event loop until the DDC2
    // spectrum has taken some.
    PumpUntil([&] { return m_panel->GetDDC2Spectrum()->GetPointCount() > 0; });
    // Fills the measurement texts, so the power-off check can show that they are emptied.
    m_panel->UpdateMeasurements();
    EXPECT_TRUE(m_panel->GetMeasurementTimer().IsRunning());
    EXPECT_FALSE(m_probe.signalLevelText()->GetLabel().empty());

    m_receiver->SetPower(false);
    // As in the fixture's SetUp, the test calls UpdateState itself after changing the power.
    m_panel->UpdateState();
    EXPECT_FALSE(m_panel->GetMeasurementTimer().IsRunning());
    for (unsigned i = 0; i < m_panel->GetModeCount(); i++)
        EXPECT_FALSE(m_panel->GetModeButton(i)->IsEnabled());
    for (wxStaticText* Text : {m_probe.signalLevelText(), m_probe.adcLevelText(),
                               m_probe.freqErrorText(), m_probe.currentGainText()})
    {
        EXPECT_TRUE(Text->GetLabel().empty());
        EXPECT_FALSE(Text->IsEnabled());
    }
    EXPECT_FALSE(m_panel->GetFrequencyEdit()->IsEnabled());
    EXPECT_FALSE(m_probe.gainEdit()->IsEnabled());
    EXPECT_FALSE(m_probe.squelchEnabled()->IsEnabled());
    // Switching the power off also drops the points of both spectra.
    EXPECT_EQ(m_panel->GetDDC2Spectrum()->GetPointCount(), 0);
    EXPECT_EQ(m_panel->GetAudioSpectrum()->GetPointCount(), 0);

    m_receiver->SetPower(true);
    m_panel->UpdateState();
    // Powering on again restarts the timer and re-enables the controls, including the gain edit,
    // because AGC is still Off.
    EXPECT_TRUE(m_panel->GetMeasurementTimer().IsRunning());
    EXPECT_TRUE(m_panel->GetModeButton(3)->IsEnabled());
    EXPECT_TRUE(m_probe.gainEdit()->IsEnabled());
}
