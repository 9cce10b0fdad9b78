// Remembered settings in the main window: what is changed comes back after a
// close and a new start, bad values leave their defaults, and a reset returns
// to the designed state.
#include "audio/AlsaWaveOut.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/MainMenu.h"
#include "ui/SettingsFile.h"
#include "ui/Waterfall.h"
#include "ui/WaterfallColours.h"

#include <filesystem>
#include <fstream>
#include <list>
#include <map>
#include <unistd.h>
#include <wx/fileconf.h>

namespace fs = std::filesystem;

namespace
{

using TSettings = std::map<std::string, std::string>;

// Every value the window would remember, by its path.
TSettings Snapshot(TMainWindow* Window)
{
    wxFileConfig Config(wxEmptyString, wxEmptyString, wxEmptyString, wxEmptyString, 0);
    Window->SaveSettings(Config);
    TSettings Values;
    std::function<void(const wxString&)> Walk = [&](const wxString& Path)
    {
        Config.SetPath(Path);
        wxString Name;
        long Cookie = 0;
        for (bool More = Config.GetFirstEntry(Name, Cookie); More;
             More = Config.GetNextEntry(Name, Cookie))
            Values[(Path + "/" + Name).ToStdString()] = Config.Read(Name, "").ToStdString();
        std::vector<wxString> Groups;
        for (bool More = Config.GetFirstGroup(Name, Cookie); More;
             More = Config.GetNextGroup(Name, Cookie))
            Groups.push_back(Name);
        for (const wxString& Group : Groups)
            Walk(Path == "/" ? "/" + Group : Path + "/" + Group);
        Config.SetPath(Path);
    };
    Walk("/");
    return Values;
}

// Where the window stands on the screen is the window manager's to keep.
TSettings WithoutPlace(TSettings Values)
{
    for (auto Entry = Values.begin(); Entry != Values.end();)
        if (Entry->first.find("/Window/") != std::string::npos)
            Entry = Values.erase(Entry);
        else
            ++Entry;
    return Values;
}

class MainWindowSettingsTest : public MainWindowTest
{
protected:
    void Configure() override
    {
        m_folder = fs::temp_directory_path() / ("window-settings-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
        m_path = (m_folder / "vesmer-demo" / "settings.ini").string();
    }
    void BeforeShow() override
    {
        if (!m_outputs.empty())
            m_window->SetSoundOutputs(m_outputs);
        m_defaults = Snapshot(m_window);
        m_window->UseSettingsFile(m_path, false);
    }
    void TearDown() override
    {
        MainWindowTest::TearDown();
        GetAlsaWaveOut()->SetDeviceName("");
        fs::remove_all(m_folder);
    }

    void WriteFile(const std::string& Text)
    {
        fs::create_directories(fs::path(m_path).parent_path());
        std::ofstream(m_path) << Text;
    }

    // Closes the window as the user does, then starts afresh: a new receiver
    // on a new device of the same serial, and a new window on the same file.
    void Restart(bool Reset = false)
    {
        if (m_window)
            m_window->Close();
        ASSERT_TRUE(PumpUntil([&] { return !m_window; }, 2000));
        // A new program plays on the default until told otherwise.
        GetAlsaWaveOut()->SetDeviceName("");
        TFakeDevice::SetNext(&m_devices.emplace_back());
        m_receiver = new TReceiver;
        ASSERT_TRUE(m_receiver->Open(nullptr));
        m_window = new TMainWindow(m_receiver);
        m_window->SetWarningBox([](const wxString&, const wxString&, long) {});
        if (!m_outputs.empty())
            m_window->SetSoundOutputs(m_outputs);
        m_window->UseSettingsFile(m_path, Reset);
        m_window->Show();
        ASSERT_TRUE(WaitForPower());
        PumpEvents();
    }

    fs::path m_folder;
    std::string m_path;
    TSettings m_defaults;
    // The sound outputs the windows offer; none: the machine's.
    std::vector<TSoundOutput> m_outputs;
    // A fresh device for each start, as a receiver is after power-up.
    std::list<TFakeDevice> m_devices;
};

} // namespace

TEST_F(MainWindowSettingsTest, EverythingChangedComesBackAfterARestart)
{
    ASSERT_TRUE(WaitForPower());
    // Nothing is written before the window closes.
    EXPECT_FALSE(fs::exists(m_path));

    TReceiver* R = m_receiver;
    R->SetAttenuator(2);
    R->SetPreamp(true);
    R->SetPreselectors(3, 9);
    R->SetIFRBW(2);
    R->SetDDC1Type(2);
    R->SetDDC1Frequency(7000000);
    R->SetDDC1RBW(4);
    for (uint32_t Channel = 0; Channel < 2; ++Channel)
    {
        // Each channel its own values, so none can be read from another.
        const int32_t Offset = static_cast<int32_t>(Channel) * 3;
        R->SetDemodulatorMode(Channel, 2 + Channel);
        R->SetDDC2Frequency(Channel, 100000 + 1000 * Offset);
        R->SetDemodulatorOffset(Channel, 500 + Offset);
        R->SetDemodulatorBandwidth(Channel, 2400 + 100 * Offset);
        R->SetAMSSideband(Channel, 1 + Channel);
        R->SetDSBSideband(Channel, 1);
        R->SetISBSideband(Channel, 1);
        R->SetCWTone(Channel, 700 + Offset);
        R->SetAGC(Channel, 0);
        R->SetGain(Channel, 12 + Offset);
        R->SetVolume(Channel, 25 + Channel);
        R->SetMute(Channel, Channel == 1);
        R->EnableAudioFilter(Channel, true);
        R->SetAudioFilter(Channel, 400 + Offset, 2500 + Offset, -0.5);
        R->SetDDC2RBW(Channel, 1 + Channel);
        R->SetAudioRBW(Channel, 3 - Channel);
        m_window->SetTuningStep(Channel, Channel == 0 ? 100 : 0);
    }
    FindPanels(m_window)[1]->SetSquelchEnabled(true);
    FindPanels(m_window)[1]->SetSquelchLevel(-77);
    R->SetActiveChannel(1);
    m_window->ShowWaterfalls(TMainMenu::ID_DDC1_WATERFALL, true);
    m_window->ShowWaterfalls(TMainMenu::ID_DDC2_WATERFALL, true);
    m_window->SetWaterfallColours(static_cast<TWaterfallColours>(1));
    m_window->SetWaterfallRange(false, -120, -30);
    m_window->SetClientSize(m_window->GetClientSize() + wxSize(60, 40));
    m_window->Move(37, 29);
    PumpEvents();
    const TSettings Changed = Snapshot(m_window);
    // Every value but the few left as they were (channel 0's mute and
    // squelch, channel 1's step, the IF waterfall) differs from the defaults.
    int Same = 0;
    for (const auto& [Key, Value] : Changed)
        Same += m_defaults[Key] == Value;
    EXPECT_EQ(Same, 5);
    const wxSize Client = m_window->GetClientSize();
    const int32_t Frequency = m_receiver->GetFrequency(1);

    Restart();
    ASSERT_TRUE(fs::exists(m_path));
    EXPECT_EQ(WithoutPlace(Snapshot(m_window)), WithoutPlace(Changed));
    // Seen as the user sees it, not only as the window would write it.
    EXPECT_EQ(m_receiver->GetDDC1Frequency(), 7000000);
    EXPECT_EQ(m_receiver->GetFrequency(1), Frequency);
    EXPECT_EQ(m_receiver->GetActiveChannel(), 1u);
    EXPECT_TRUE(FindPanels(m_window)[1]->IsSquelchEnabled());
    EXPECT_EQ(FindPanels(m_window)[1]->GetSquelchLevel(), -77);
    EXPECT_TRUE(m_window->AreWaterfallsShown(TMainMenu::ID_DDC2_WATERFALL));
    EXPECT_FALSE(m_window->AreWaterfallsShown(TMainMenu::ID_IF_WATERFALL));
    EXPECT_EQ(m_window->GetChosenTuningStep(0), 100);
    EXPECT_EQ(m_window->GetClientSize(), Client);
    EXPECT_TRUE(m_window->GetMainMenu()->IsChecked(TMainMenu::ID_WATERFALL_COLOURS + 1));
}

TEST_F(MainWindowSettingsTest, BadValuesKeepTheirDefaultsWithOneLine)
{
    ASSERT_TRUE(WaitForPower());
    m_window->Close();
    ASSERT_TRUE(PumpUntil([&] { return !m_window; }, 2000));
    WriteFile("[Receiver-FAKE0001]\n"
              "Attenuator=3\n"
              "DDC1Frequency=seven\n"
              "DDC1RBW=99999999999999999999\n"
              "not a setting\n"
              "[Receiver-FAKE0001/Channel0]\n"
              "Volume=99\n"
              "Mute=2\n"
              "Deemphasis=nan\n"
              "AudioFilterLow=1\n"
              "AudioFilterHigh=2\n"
              "[Receiver-FAKE0001/Waterfall]\n"
              "Colours=77\n"
              "DDC1=1\n"
              "[Receiver-OTHER]\n"
              "Attenuator=5\n");
    testing::internal::CaptureStderr();
    Restart();
    const std::string Said = testing::internal::GetCapturedStderr();

    // Taken, and clamped as a click would be.
    EXPECT_EQ(m_receiver->GetAttenuator(), 3u);
    EXPECT_EQ(m_receiver->GetVolume(0), 31u);
    EXPECT_TRUE(m_window->AreWaterfallsShown(TMainMenu::ID_DDC1_WATERFALL));
    // Left at their defaults.
    const TSettings Now = Snapshot(m_window);
    for (const char* Key :
         {"/Receiver-FAKE0001/DDC1Frequency", "/Receiver-FAKE0001/DDC1RBW",
          "/Receiver-FAKE0001/Channel0/Mute", "/Receiver-FAKE0001/Channel0/AudioFilterLow",
          "/Receiver-FAKE0001/Waterfall/Colours"})
        EXPECT_EQ(Now.at(Key), m_defaults.at(Key)) << Key;
    // One line about the file (the sound may say it waits for a device).
    size_t Lines = 0;
    for (size_t At = Said.find("settings file"); At != std::string::npos;
         At = Said.find("settings file", At + 1))
        ++Lines;
    EXPECT_EQ(Lines, 1u) << Said;
    EXPECT_NE(Said.find("6 entries could not be used"), std::string::npos) << Said;

    // Another receiver's group is kept through the next close.
    Restart();
    wxFileConfig Config(wxEmptyString, wxEmptyString, m_path, wxEmptyString,
                        wxCONFIG_USE_LOCAL_FILE);
    EXPECT_EQ(Config.ReadLong("/Receiver-OTHER/Attenuator", 0), 5);
}

TEST_F(MainWindowSettingsTest, ResetReturnsToTheDesignedState)
{
    ASSERT_TRUE(WaitForPower());
    m_receiver->SetDDC1Frequency(7000000);
    m_receiver->SetVolume(0, 3);
    m_window->ShowWaterfalls(TMainMenu::ID_IF_WATERFALL, true);
    m_window->SetTuningStep(0, 1000);
    Restart();
    ASSERT_EQ(m_receiver->GetDDC1Frequency(), 7000000);

    wxCommandEvent Reset(wxEVT_MENU, TMainMenu::ID_RESET_SETTINGS);
    m_window->GetEventHandler()->ProcessEvent(Reset);
    PumpEvents();
    EXPECT_EQ(WithoutPlace(Snapshot(m_window)), WithoutPlace(m_defaults));
    EXPECT_EQ(m_window->GetClientSize(), TMainWindow::DesignedClientSize);
    EXPECT_FALSE(fs::exists(m_path));

    // --reset at start: the file is forgotten before anything is given back.
    m_receiver->SetDDC1Frequency(9000000);
    Restart();
    ASSERT_EQ(m_receiver->GetDDC1Frequency(), 9000000);
    Restart(true);
    EXPECT_EQ(WithoutPlace(Snapshot(m_window)), WithoutPlace(m_defaults));
    EXPECT_FALSE(fs::exists(m_path));
}

TEST_F(MainWindowSettingsTest, SoundOutputIsChosenFromTheMenuAndRemembered)
{
    ASSERT_TRUE(WaitForPower());
    auto Choose = [&](int Id)
    {
        wxCommandEvent Event(wxEVT_MENU, Id);
        m_window->GetEventHandler()->ProcessEvent(Event);
        PumpEvents();
    };
    m_outputs = {{"first", "First card"}, {"second", "Second card"}};
    m_window->SetSoundOutputs(m_outputs);
    Choose(TMainMenu::ID_SOUND_OUTPUT + 2);
    EXPECT_EQ(GetAlsaWaveOut()->GetDeviceName(), "second");
    EXPECT_TRUE(m_window->GetMainMenu()->IsChecked(TMainMenu::ID_SOUND_OUTPUT + 2));
    // Only what is offered.
    EXPECT_FALSE(m_window->SetSoundOutput("file:'|touch x',raw"));
    EXPECT_EQ(m_window->GetSoundOutput(), "second");

    Restart();
    EXPECT_EQ(m_window->GetSoundOutput(), "second");
    EXPECT_TRUE(m_window->GetMainMenu()->IsChecked(TMainMenu::ID_SOUND_OUTPUT + 2));

    // A remembered device that is not there today: the default, one line, and
    // it stays remembered for a day it is there again.
    m_outputs = {{"first", "First card"}};
    testing::internal::CaptureStderr();
    Restart();
    const std::string Said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(m_window->GetSoundOutput(), "");
    EXPECT_NE(Said.find("1 entry could not be used"), std::string::npos) << Said;
    m_outputs = {{"first", "First card"}, {"second", "Second card"}};
    Restart();
    EXPECT_EQ(m_window->GetSoundOutput(), "second");

    // A reset returns to the system's default.
    Choose(TMainMenu::ID_RESET_SETTINGS);
    EXPECT_EQ(m_window->GetSoundOutput(), "");
    EXPECT_TRUE(m_window->GetMainMenu()->IsChecked(TMainMenu::ID_SOUND_OUTPUT));
}
