// The main window over a real TReceiver on the recording fake device: layout,
// lists, what each control sends, how notifications reload the controls, and
// the power and connection monitors.
#include "tests/ui/MainWindowFixture.h"

#include <algorithm>
#include <sstream>
#include <thread>

namespace
{

using TMW = TMainWindow;

const wxString OverheatText = "WARNING: The receiver's temperature is too high.\n"
                              "The receiver has been turned off to prevent damage.\n\n"
                              "Please wait a moment and then turn the receiver on again.\n"
                              "If the problem persists, please ensure that the receiver's fan\n"
                              "and free air flow around the receiver are not obstructed.";
const wxString DisconnectedText =
    "Vesmer SDK Demo will be closed.\nReceiver is no longer connected.";

std::vector<wxString> Entries(wxComboBox* List)
{
    std::vector<wxString> Texts;
    for (unsigned Index = 0; Index < List->GetCount(); Index++)
        Texts.push_back(List->GetString(Index));
    return Texts;
}

int CountCalls(const TFakeDevice& Device, const std::string& Name)
{
    return static_cast<int>(Device.GetCalls({Name}).size());
}

// Hands a flat block to the window's data slots from a thread of its own, as
// the library does.
void FeedSpectra(TMainWindow* Window)
{
    std::thread Library(
        [Window]
        {
            std::vector<float> Levels(500, -80.0f);
            Window->OnIFSpectrum(Levels.data(), 500, 50000000.0, 0.0);
            Window->OnDDC1Spectrum(Levels.data(), 500, 1600000.0, 0.0);
        });
    Library.join();
}

} // namespace

class MainWindowFourChannels : public MainWindowTest
{
protected:
    void Configure() override { m_device.SetChannelCount(4); }
};

TEST_F(MainWindowFourChannels, ChannelButtonsSwitchPanels)
{
    const std::vector<TRXPanel*> Panels = FindPanels(m_window);
    ASSERT_EQ(Panels.size(), 4u);
    auto ExpectActive = [&](unsigned Active)
    {
        EXPECT_EQ(m_receiver->GetActiveChannel(), Active);
        for (unsigned Channel = 0; Channel < 4; Channel++)
        {
            wxToggleButton* Button = Toggle(6099 + Channel);
            ASSERT_NE(Button, nullptr) << Channel;
            EXPECT_EQ(Button->GetLabel(), wxString::Format("RX %u", Channel + 1));
            EXPECT_EQ(Button->GetValue(), Channel == Active) << Channel;
            EXPECT_EQ(Panels[Channel]->IsShown(), Channel == Active) << Channel;
        }
    };
    ExpectActive(0);
    EXPECT_EQ(Toggle(6103), nullptr);

    // The user clicks RX 3, then RX 3 again: the pressed button stays pressed.
    ClickButton(Toggle(6101));
    ExpectActive(2);
    ClickButton(Toggle(6101));
    ExpectActive(2);
    // The shown panel fills the room between the buttons and the DDC1 row.
    EXPECT_GT(Panels[2]->GetSize().y, 200);
    EXPECT_EQ(Panels[2]->GetPosition().y, Toggle(6101)->GetRect().GetBottom() + 1 + 4);

    // A change made elsewhere reaches the buttons too.
    m_receiver->SetActiveChannel(1);
    PumpEvents();
    ExpectActive(1);
}

TEST_F(MainWindowTest, LayoutTopToBottom)
{
    EXPECT_EQ(m_window->GetTitle(), "Vesmer SDK Demo - FAKE0001");
    EXPECT_EQ(m_window->GetClientSize(), wxSize(748, 750));
    EXPECT_EQ(m_window->GetMinSize(), m_window->GetSize());

    TSpectrum* Ddc1 = Spectrum(TMW::ID_DDC1_SPECTRUM);
    TSpectrum* IF = Spectrum(TMW::ID_IF_SPECTRUM);
    ASSERT_TRUE(Ddc1 && IF);
    EXPECT_EQ(Ddc1->GetSize().y, 160);
    EXPECT_EQ(IF->GetSize().y, 120);
    EXPECT_EQ(Ddc1->GetCaption(), "DDC1 spectrum");
    EXPECT_EQ(IF->GetCaption(), "IF spectrum");
    EXPECT_EQ(Ddc1->GetMinLevel(), -160);
    EXPECT_EQ(IF->GetMinLevel(), -140);
    EXPECT_TRUE(Ddc1->IsRelative());
    EXPECT_FALSE(IF->IsRelative());
    EXPECT_EQ(IF->GetSpan(), 50000000);
    EXPECT_EQ(IF->GetCentreFrequency(), 25000000);
    // Both spectra span the width less the 4-pixel borders.
    EXPECT_EQ(Ddc1->GetRect(), wxRect(4, Ddc1->GetPosition().y, 740, 160));
    EXPECT_EQ(IF->GetRect().x, 4);
    EXPECT_EQ(IF->GetSize().x, 740);

    // Rows in order: DDC1 row, DDC1 spectrum, IF row, IF spectrum, front end.
    wxComboBox* Ddc1Type = List(TMW::ID_DDC1_TYPE);
    wxComboBox* IFRBW = List(TMW::ID_IF_RBW);
    wxToggleButton* Power = Toggle(TMW::ID_POWER);
    ASSERT_TRUE(Ddc1Type && IFRBW && Power);
    EXPECT_LT(Ddc1Type->GetRect().GetBottom(), Ddc1->GetPosition().y);
    EXPECT_LT(Ddc1->GetRect().GetBottom(), IFRBW->GetPosition().y);
    EXPECT_LT(IFRBW->GetRect().GetBottom(), IF->GetPosition().y);
    EXPECT_LT(IF->GetRect().GetBottom(), Power->GetPosition().y);
    // Power at the right end of the bottom row, inside the 4-pixel border.
    EXPECT_EQ(Power->GetRect().GetRight(), 748 - 1 - 4);
    EXPECT_LE(Power->GetRect().GetBottom(), 750 - 1 - 4);
    // The labels sit left of their lists, in the order the row gives them.
    const int DashX = FindLabel(m_window, "-")->GetPosition().x;
    EXPECT_LT(FindLabel(m_window, "Attenuator")->GetPosition().x,
              List(TMW::ID_ATTENUATOR)->GetPosition().x);
    EXPECT_LT(List(TMW::ID_PRESELECTOR_LOW)->GetPosition().x, DashX);
    EXPECT_LT(DashX, List(TMW::ID_PRESELECTOR_HIGH)->GetPosition().x);
    // Every row's labels sit on the mid-line of the list beside them.
    const std::pair<wxStaticText*, int> Rows[] = {
        {FindLabel(m_window, "DDC1 BW"), TMW::ID_DDC1_TYPE},
        {FindLabel(m_window, "RBW", 0), TMW::ID_DDC1_RBW},
        {FindLabel(m_window, "RBW", 1), TMW::ID_IF_RBW},
        {FindLabel(m_window, "Attenuator"), TMW::ID_ATTENUATOR},
        {FindLabel(m_window, "Preselectors"), TMW::ID_PRESELECTOR_LOW},
    };
    for (const auto& [Label, Id] : Rows)
    {
        ASSERT_NE(Label, nullptr) << Id;
        const wxRect Text = Label->GetRect();
        const wxRect Beside = List(Id)->GetRect();
        EXPECT_NEAR(Text.y + Text.height / 2.0, Beside.y + Beside.height / 2.0, 1.0)
            << Label->GetLabel() << " beside " << Id;
    }

    // GTK's drop-down button is wider than the creation widths allow for:
    // every list is at least as wide as its widest entry needs.
    for (int Id : {TMW::ID_ATTENUATOR, TMW::ID_PRESELECTOR_LOW, TMW::ID_PRESELECTOR_HIGH,
                   TMW::ID_IF_RBW, TMW::ID_DDC1_TYPE, TMW::ID_DDC1_RBW})
        EXPECT_GE(List(Id)->GetSize().x, List(Id)->GetBestSize().x) << Id;
}

TEST_F(MainWindowTest, ListsAreFilledFromTheReceiver)
{
    EXPECT_EQ(Entries(List(TMW::ID_ATTENUATOR)),
              (std::vector<wxString>{" Off", " 3 dB", " 6 dB", " 9 dB", " 12 dB", " 15 dB",
                                     " 18 dB", " 21 dB"}));
    // IF: 100 MHz sampling over 2048 ... 65536 points.
    EXPECT_EQ(Entries(List(TMW::ID_IF_RBW)),
              (std::vector<wxString>{" 48.8 kHz", " 24.4 kHz", " 12.2 kHz", " 6.1 kHz", " 3.1 kHz",
                                     " 1.5 kHz"}));
    // The fake's types: 24 kHz, 1.6 MHz and 3.2 MHz wide; type 1 is in use.
    EXPECT_EQ(Entries(List(TMW::ID_DDC1_TYPE)),
              (std::vector<wxString>{" 24 kHz", " 1.6 MHz", " 3.2 MHz"}));
    EXPECT_EQ(List(TMW::ID_DDC1_TYPE)->GetSelection(), 1);
    // DDC1: 2 MHz over 1024 ... 32768 points.
    EXPECT_EQ(
        Entries(List(TMW::ID_DDC1_RBW)),
        (std::vector<wxString>{" 2 kHz", " 977 Hz", " 488 Hz", " 244 Hz", " 122 Hz", " 61 Hz"}));

    const std::vector<wxString> Low = Entries(List(TMW::ID_PRESELECTOR_LOW));
    const std::vector<wxString> High = Entries(List(TMW::ID_PRESELECTOR_HIGH));
    ASSERT_EQ(Low.size(), 15u);
    ASSERT_EQ(High.size(), 15u);
    EXPECT_EQ(Low.front(), " 0 Hz");
    EXPECT_EQ(Low[1], " 700 kHz");
    EXPECT_EQ(Low.back(), " 21.6 MHz");
    EXPECT_EQ(High.front(), " 2.2 MHz");
    EXPECT_EQ(High.back(), " 50 MHz");
}

// The widest DDC1 type brings a wider DDC2 type: 64 kHz rate, 48 kHz wide.
class MainWindowDDC2Change : public MainWindowTest
{
protected:
    void Configure() override
    {
        m_device.DDCTypes.push_back({64000, 48000, 32});
        m_device.DDC2TypeForDDC1[2] = 3;
    }
};

TEST_F(MainWindowDDC2Change, ListChoicesReachTheReceiver)
{
    ASSERT_TRUE(WaitForPower());
    Choose(List(TMW::ID_ATTENUATOR), 3);
    EXPECT_EQ(m_receiver->GetAttenuator(), 3u);
    Choose(List(TMW::ID_IF_RBW), 4);
    EXPECT_EQ(m_receiver->GetIFRBW(), 4u);
    Choose(List(TMW::ID_DDC1_RBW), 5);
    EXPECT_EQ(m_receiver->GetDDC1RBW(), 5u);

    // A wider DDC1 type: the IF band, the DDC1 span and the RBW list follow.
    TSpectrum* Ddc1 = Spectrum(TMW::ID_DDC1_SPECTRUM);
    Choose(List(TMW::ID_DDC1_TYPE), 2);
    EXPECT_EQ(m_receiver->GetDDC1Type(), 2u);
    EXPECT_EQ(Spectrum(TMW::ID_IF_SPECTRUM)->GetBandWidth(), 3200000);
    EXPECT_EQ(Ddc1->GetSpan(), 3200000);
    EXPECT_EQ(List(TMW::ID_DDC1_RBW)->GetString(0), " 3.9 kHz");
    EXPECT_EQ(List(TMW::ID_DDC1_RBW)->GetSelection(), static_cast<int>(m_receiver->GetDDC1RBW()));
    // The DDC2 type followed: the DDC1 spectrum marks the wider DDC2 band and
    // every channel panel's DDC2 spectrum and RBW list follow it.
    EXPECT_EQ(Ddc1->GetBandWidth(), 48000);
    for (TRXPanel* Panel : FindPanels(m_window))
    {
        EXPECT_EQ(FindChild<TSpectrum>(Panel, 6000)->GetSpan(), 48000);
        EXPECT_EQ(FindChild<wxComboBox>(Panel, 6003)->GetString(0), " 63 Hz");
    }
    EXPECT_GE(List(TMW::ID_DDC1_RBW)->GetSize().x, List(TMW::ID_DDC1_RBW)->GetBestSize().x);

    // Choosing nothing sends nothing.
    m_device.ClearCalls();
    Choose(List(TMW::ID_DDC1_TYPE), -1);
    Choose(List(TMW::ID_DDC1_RBW), -1);
    EXPECT_EQ(CountCalls(m_device, "SetDDC1"), 0);
    EXPECT_EQ(m_receiver->GetDDC1Type(), 2u);

    ClickButton(Toggle(TMW::ID_PREAMP));
    EXPECT_TRUE(m_receiver->GetPreamp());
    EXPECT_TRUE(Toggle(TMW::ID_PREAMP)->GetValue());
}

TEST_F(MainWindowTest, PreselectorEdgesMoveEachOther)
{
    ASSERT_TRUE(WaitForPower());
    wxComboBox* Low = List(TMW::ID_PRESELECTOR_LOW);
    wxComboBox* High = List(TMW::ID_PRESELECTOR_HIGH);
    const struct
    {
        int StartLow, StartHigh;
        wxComboBox* Chosen;
        int Index;
        const char* LowText;
        const char* HighText;
    } Cases[] = {
        // 21.6 MHz low while the high edge is 14.6 MHz: high to 23.4 MHz.
        {0, 9, Low, 14, " 21.6 MHz", " 23.4 MHz"},
        // 2.2 MHz high while the low edge is 5.1 MHz: low down to 2.0 MHz.
        {6, 9, High, 0, " 2 MHz", " 2.2 MHz"},
        // Edges that already agree stay as chosen.
        {2, 9, Low, 5, " 4 MHz", " 14.6 MHz"},
        {2, 9, High, 13, " 1.2 MHz", " 32.1 MHz"},
    };
    for (const auto& Case : Cases)
    {
        m_receiver->SetPreselectors(Case.StartLow, Case.StartHigh);
        PumpEvents();
        Choose(Case.Chosen, Case.Index);
        EXPECT_EQ(Low->GetStringSelection(), Case.LowText) << Case.Index;
        EXPECT_EQ(High->GetStringSelection(), Case.HighText) << Case.Index;
        uint32_t ReceiverLow, ReceiverHigh;
        m_receiver->GetPreselectors(&ReceiverLow, &ReceiverHigh);
        EXPECT_EQ(static_cast<int>(ReceiverLow), Low->GetSelection());
        EXPECT_EQ(static_cast<int>(ReceiverHigh), High->GetSelection());
    }
}

class MainWindowAtStart : public MainWindowTest
{
protected:
    void Configure() override { m_checkFirstState = true; }
};

TEST_F(MainWindowAtStart, PowerOffDisablesAndClears)
{
    // Off at first: the front end, the lists and the spectra are disabled.
    wxToggleButton* Power = Toggle(TMW::ID_POWER);
    TSpectrum* IF = Spectrum(TMW::ID_IF_SPECTRUM);
    TSpectrum* Ddc1 = Spectrum(TMW::ID_DDC1_SPECTRUM);
    std::vector<wxWindow*> WithPower = {
        List(TMW::ID_ATTENUATOR),
        FindLabel(m_window, "Attenuator"),
        Toggle(TMW::ID_PREAMP),
        FindLabel(m_window, "Preselectors"),
        List(TMW::ID_PRESELECTOR_LOW),
        FindLabel(m_window, "-"),
        List(TMW::ID_PRESELECTOR_HIGH),
        List(TMW::ID_IF_RBW),
        FindLabel(m_window, "RBW", 0),
        FindLabel(m_window, "RBW", 1),
        FindLabel(m_window, "DDC1 BW"),
        List(TMW::ID_DDC1_TYPE),
        List(TMW::ID_DDC1_RBW),
        IF,
        Ddc1,
    };
    ASSERT_EQ(std::count(WithPower.begin(), WithPower.end(), nullptr), 0);
    auto ExpectEnabled = [&](bool Enabled)
    {
        for (size_t Index = 0; Index < WithPower.size(); Index++)
            EXPECT_EQ(WithPower[Index]->IsEnabled(), Enabled) << Index;
        EXPECT_TRUE(Power->IsEnabled());
        EXPECT_EQ(Power->GetValue(), Enabled);
    };
    EXPECT_FALSE(m_receiver->IsPowered());
    ExpectEnabled(false);

    // 200 ms later the window switches the receiver on by itself.
    ASSERT_TRUE(PumpUntil([&] { return m_window->IsShownOnScreen(); }, 2000));
    ASSERT_TRUE(WaitForPower());
    ExpectEnabled(true);
    FeedSpectra(m_window);
    ASSERT_TRUE(PumpUntil([&] { return IF->GetPointCount() > 0 && Ddc1->GetPointCount() > 0; }));

    // The user switches it off: everything is disabled, the traces go and
    // the power monitor stops asking the device.
    ClickButton(Power);
    EXPECT_FALSE(m_receiver->IsPowered());
    ExpectEnabled(false);
    EXPECT_EQ(IF->GetPointCount(), 0);
    EXPECT_EQ(Ddc1->GetPointCount(), 0);
    m_device.ClearCalls();
    PumpFor(1200);
    EXPECT_EQ(CountCalls(m_device, "GetPower"), 0);

    // And on again; a new block shows.
    ClickButton(Power);
    EXPECT_TRUE(m_receiver->IsPowered());
    ExpectEnabled(true);
    FeedSpectra(m_window);
    EXPECT_TRUE(PumpUntil([&] { return IF->GetPointCount() > 0; }));
}

// A receiver that refuses to be switched sends no notification; the Power
// button must still show the state the receiver is in.
class MainWindowRefusingPower : public MainWindowTest
{
protected:
    void Configure() override { m_device.SetPowerResult = false; }
};

TEST_F(MainWindowRefusingPower, PowerButtonShowsTheReceiversState)
{
    // The switch-on 200 ms after start is refused.
    wxToggleButton* Power = Toggle(TMW::ID_POWER);
    ASSERT_TRUE(PumpUntil([&] { return CountCalls(m_device, "SetPower") > 0; }, 5000));
    PumpEvents();
    EXPECT_FALSE(m_receiver->IsPowered());
    EXPECT_FALSE(Power->GetValue());
    EXPECT_FALSE(List(TMW::ID_ATTENUATOR)->IsEnabled());

    // Accepted by the user's click; then a refused switch-off.
    m_device.SetPowerResult = true;
    ClickButton(Power);
    EXPECT_TRUE(m_receiver->IsPowered());
    EXPECT_TRUE(Power->GetValue());
    m_device.SetPowerResult = false;
    ClickButton(Power);
    EXPECT_TRUE(m_receiver->IsPowered());
    EXPECT_TRUE(Power->GetValue());
    EXPECT_TRUE(List(TMW::ID_ATTENUATOR)->IsEnabled());
}

TEST_F(MainWindowTest, SpectraTuneWhatTheyShow)
{
    ASSERT_TRUE(WaitForPower());
    TSpectrum* Ddc1 = Spectrum(TMW::ID_DDC1_SPECTRUM);
    TSpectrum* IF = Spectrum(TMW::ID_IF_SPECTRUM);
    const wxRect Plot = Ddc1->GetPlotRect();
    const double HzPerPixel = 1600000.0 / (Plot.width - 2);

    // A drag on the DDC1 spectrum from 3/4 to 1/4 of the plot tunes the
    // active channel's DDC2 to about a quarter span below the centre.
    m_device.ClearCalls();
    const int Y = Plot.y + Plot.height / 2;
    SendMouse(Ddc1, wxEVT_LEFT_DOWN, wxPoint(Plot.x + Plot.width * 3 / 4, Y));
    SendMouse(Ddc1, wxEVT_MOTION, wxPoint(Plot.x + Plot.width / 2, Y));
    SendMouse(Ddc1, wxEVT_MOTION, wxPoint(Plot.x + Plot.width / 4, Y));
    SendMouse(Ddc1, wxEVT_LEFT_UP, wxPoint(Plot.x + Plot.width / 4, Y));
    PumpEvents();
    EXPECT_EQ(CountCalls(m_device, "SetDDC2Frequency"), 3);
    EXPECT_NEAR(m_receiver->GetDDC2Frequency(0), -400000, 2 * HzPerPixel);
    EXPECT_EQ(Ddc1->GetTuneFrequency(), m_receiver->GetDDC2Frequency(0));
    EXPECT_EQ(m_receiver->GetDDC2Frequency(1), 0);

    // On another channel the drag tunes that one.
    m_receiver->SetActiveChannel(1);
    PumpEvents();
    SendMouse(Ddc1, wxEVT_LEFT_DOWN, wxPoint(Plot.x + Plot.width * 3 / 4, Y));
    SendMouse(Ddc1, wxEVT_LEFT_UP, wxPoint(Plot.x + Plot.width * 3 / 4, Y));
    EXPECT_NEAR(m_receiver->GetDDC2Frequency(1), 400000, 2 * HzPerPixel);
    EXPECT_NEAR(m_receiver->GetDDC2Frequency(0), -400000, 2 * HzPerPixel);
    EXPECT_EQ(Ddc1->GetTuneFrequency(), m_receiver->GetDDC2Frequency(1));

    // A click on the IF spectrum tunes DDC1 to the absolute frequency there;
    // the DDC1 spectrum's centre and the IF band follow.
    const wxRect IFPlot = IF->GetPlotRect();
    const int32_t Before = m_receiver->GetDDC1Frequency();
    ClickAt(IF, wxPoint(IFPlot.x + (IFPlot.width - 2) * 2 / 5, IFPlot.y + IFPlot.height / 2));
    ASSERT_TRUE(PumpUntil([&] { return m_receiver->GetDDC1Frequency() != Before; }));
    EXPECT_NEAR(m_receiver->GetDDC1Frequency(), 20000000, 2 * 50000000.0 / (IFPlot.width - 2));
    EXPECT_EQ(Ddc1->GetCentreFrequency(), m_receiver->GetDDC1Frequency());
    EXPECT_EQ(IF->GetTuneFrequency(), m_receiver->GetDDC1Frequency());
}

TEST_F(MainWindowTest, InactiveChannelLeavesTheDDC1TuneLine)
{
    ASSERT_TRUE(WaitForPower());
    TSpectrum* Ddc1 = Spectrum(TMW::ID_DDC1_SPECTRUM);
    m_receiver->SetDDC2Frequency(0, 100000);
    EXPECT_EQ(Ddc1->GetTuneFrequency(), 100000);
    m_receiver->SetDDC2Frequency(1, -300000);
    EXPECT_EQ(Ddc1->GetTuneFrequency(), 100000);
    // Switching channels moves the line to the new channel's frequency.
    m_receiver->SetActiveChannel(1);
    EXPECT_EQ(Ddc1->GetTuneFrequency(), -300000);
}

// Everything the window shows of itself, to compare before and after.
std::string Snapshot(wxWindow* Window)
{
    std::ostringstream Text;
    for (wxWindow* Child : Window->GetChildren())
    {
        Text << Child->GetId() << ' ' << Child->IsEnabled() << Child->IsShown() << ' ';
        if (auto* List = dynamic_cast<wxComboBox*>(Child))
            Text << List->GetCount() << ':' << List->GetSelection();
        else if (auto* Button = dynamic_cast<wxToggleButton*>(Child))
            Text << Button->GetValue();
        else if (auto* Spectrum = dynamic_cast<TSpectrum*>(Child))
            Text << Spectrum->GetSpan() << ' ' << Spectrum->GetCentreFrequency() << ' '
                 << Spectrum->GetTuneFrequency() << ' ' << Spectrum->GetBandWidth() << ' '
                 << Spectrum->GetPointCount();
        Text << '\n';
    }
    return Text.str();
}

TEST_F(MainWindowTest, UnknownChangeCodesChangeNothing)
{
    ASSERT_TRUE(WaitForPower());
    FeedSpectra(m_window);
    ASSERT_TRUE(PumpUntil([&] { return Spectrum(TMW::ID_IF_SPECTRUM)->GetPointCount() > 0; }));
    const std::string Before = Snapshot(m_window);
    m_device.ClearCalls();
    for (uint32_t Code : {10u, 13u, 14u, 99u, 0xFFFFFFFFu})
    {
        m_window->OnReceiverChange(static_cast<TReceiverChange>(Code));
        PumpEvents();
        EXPECT_EQ(Snapshot(m_window), Before) << Code;
    }
    // The panels' measurement timers and the window's power and connection
    // monitors may tick meanwhile and read the device; nothing else may
    // reach it.
    std::vector<std::string> Calls = m_device.GetCalls();
    std::erase_if(Calls,
                  [](const std::string& Call)
                  {
                      return Call.starts_with("GetSignalLevel(") ||
                             Call.starts_with("GetDemodulatorState(") ||
                             Call.starts_with("GetCurrentGain(") || Call == "IsConnected" ||
                             Call == "GetPower";
                  });
    EXPECT_EQ(Calls, std::vector<std::string>());
}

TEST_F(MainWindowTest, SwitchingItselfOffWarnsOnce)
{
    ASSERT_TRUE(WaitForPower());
    bool DisabledFirst = false;
    OnWarning = [&]
    {
        DisabledFirst = !m_receiver->IsPowered() && !List(TMW::ID_ATTENUATOR)->IsEnabled() &&
                        !Spectrum(TMW::ID_DDC1_SPECTRUM)->IsEnabled() &&
                        !Toggle(TMW::ID_POWER)->GetValue();
    };
    // The device turns itself off; the next power-monitor tick notices.
    m_device.Power = 0;
    ASSERT_TRUE(PumpUntil([&] { return !m_warnings.empty(); }, 5000));
    EXPECT_EQ(m_warnings, std::vector<wxString>{OverheatText});
    EXPECT_TRUE(DisabledFirst);
    PumpFor(1200);
    EXPECT_EQ(m_warnings.size(), 1u);

    // The user switches it on again; the window stays open.
    ClickButton(Toggle(TMW::ID_POWER));
    EXPECT_TRUE(m_receiver->IsPowered());
    EXPECT_TRUE(List(TMW::ID_ATTENUATOR)->IsEnabled());
}

TEST_F(MainWindowTest, DisconnectingClosesTheWindow)
{
    ASSERT_TRUE(WaitForPower());
    bool DisabledFirst = false;
    OnWarning = [&]
    {
        DisabledFirst = !List(TMW::ID_DDC1_TYPE)->IsEnabled() &&
                        !Spectrum(TMW::ID_IF_SPECTRUM)->IsEnabled() && m_window->IsShown();
    };
    m_device.Connected = 0;
    ASSERT_TRUE(PumpUntil([&] { return !m_window; }, 5000));
    EXPECT_EQ(m_warnings, std::vector<wxString>{DisconnectedText});
    EXPECT_TRUE(DisabledFirst);
    // Closing the window deleted the receiver, which let the device go.
    EXPECT_TRUE(m_device.Released);
}
