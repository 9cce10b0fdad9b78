// The program's settings across starts: written at the end, read at the next
// start, forgotten with --reset.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace
{
// The settings file as the program writes it: "[group]" lines and
// "key=value" lines, read into "/group/key" paths.
using TSettings = std::map<std::string, std::string>;

TSettings ReadSettings(const std::string& Path)
{
    TSettings Values;
    std::ifstream File(Path);
    std::string Line, Group;
    while (std::getline(File, Line))
    {
        if (Line.size() > 2 && Line.front() == '[' && Line.back() == ']')
            Group = "/" + Line.substr(1, Line.size() - 2);
        else if (const size_t Equals = Line.find('='); Equals != std::string::npos)
            Values[Group + "/" + Line.substr(0, Equals)] = Line.substr(Equals + 1);
    }
    return Values;
}

void WriteSettings(const std::string& Path, const TSettings& Values)
{
    std::map<std::string, std::vector<std::string>> Groups;
    for (const auto& [Key, Value] : Values)
    {
        const size_t Slash = Key.rfind('/');
        Groups[Key.substr(1, Slash == 0 ? 0 : Slash - 1)].push_back(Key.substr(Slash + 1) + "=" +
                                                                    Value);
    }
    std::ofstream File(Path);
    for (const auto& [Group, Lines] : Groups)
    {
        if (!Group.empty())
            File << "[" << Group << "]\n";
        for (const std::string& Line : Lines)
            File << Line << "\n";
    }
}

TSettings WithoutPlace(TSettings Values)
{
    for (auto Entry = Values.begin(); Entry != Values.end();)
        if (Entry->first.find("/Window/X") != std::string::npos ||
            Entry->first.find("/Window/Y") != std::string::npos)
            Entry = Values.erase(Entry);
        else
            ++Entry;
    return Values;
}
} // namespace

// Three starts of the real program on the demo receiver: the first writes
// what it had; the second is given changed settings and must come up with
// them and write them back unchanged; the third, with --reset, forgets them.
TEST(EndToEnd, SettingsComeBackAtTheNextStartAndResetForgetsThem)
{
    TPlace Place("vesmer-e2e-settings");
    const std::string Folder = Place.Folder.GetPath();
    const std::string Path = Folder + "/config/vesmer-demo/settings.ini";
    std::map<std::string, std::string> Environment = Place.Environment();
    // A second sound output that ALSA offers, writing files of its own.
    std::ofstream(Folder + "/.asoundrc", std::ios::app)
        << "pcm.second { type file; slave.pcm \"null\"; file \"|cat > " << Folder
        << "/second-$$.raw\"; format \"raw\"; hint { show on; description \"Second output\" } }\n";

    // Starts the program, runs the demo, lets Look see the main window, and
    // closes it as the user does.
    auto RunOnce = [&](const std::vector<std::string>& Arguments,
                       const std::function<void(const TWindow&)>& Look)
    {
        TProgramRun Run(Program, Folder, Environment, Arguments);
        const TWindow Dialog =
            Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
        ASSERT_TRUE(Dialog.IsValid()) << "no dialog";
        Run.ClickAt(Dialog, DemoX, ButtonRowY);
        TWindow Main = Run.WaitForWindow(" - DEMO", WindowTimeout);
        ASSERT_TRUE(Main.IsValid()) << "no main window";
        // Switched on 200 ms after it shows, then given its settings.
        std::this_thread::sleep_for(2s);
        Main = Run.WaitForWindow(" - DEMO", WindowTimeout);
        Look(Main);
        Run.Close(Main);
        ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
        ExpectCleanExit(Run, 0);
    };

    TWindow First;
    RunOnce({}, [&](const TWindow& Main) { First = Main; });
    const TSettings Defaults = ReadSettings(Path);
    std::string Group;
    for (const auto& [Key, Value] : Defaults)
        if (Key.rfind("/Receiver-", 0) == 0)
            Group = Key.substr(0, Key.find('/', 1));
    ASSERT_FALSE(Group.empty()) << "no receiver's settings written";
    // Everything the window remembers is there, for each of the channels.
    for (const char* Key :
         {"/Attenuator", "/Preamp", "/PreselectorLow", "/PreselectorHigh", "/IFRBW", "/DDC1Type",
          "/DDC1Frequency", "/DDC1RBW", "/ActiveChannel", "/Waterfall/DDC1", "/Waterfall/DDC2",
          "/Waterfall/IF", "/Waterfall/Colours", "/Waterfall/Automatic", "/Waterfall/Low",
          "/Waterfall/High", "/Window/Width", "/Window/Height"})
        EXPECT_EQ(Defaults.count(Group + Key), 1u) << Key;
    for (int Channel = 0; Channel < 3; ++Channel)
        for (const char* Key : {"Frequency",   "DDC2Frequency",  "DemodulatorOffset",
                                "Mode",        "Bandwidth",      "AMSSideband",
                                "DSBSideband", "ISBSideband",    "CWTone",
                                "AGC",         "Gain",           "Volume",
                                "Mute",        "Squelch",        "SquelchLevel",
                                "AudioFilter", "AudioFilterLow", "AudioFilterHigh",
                                "Deemphasis",  "DDC2RBW",        "AudioRBW",
                                "TuningStep"})
            EXPECT_EQ(Defaults.count(Group + "/Channel" + std::to_string(Channel) + "/" + Key), 1u)
                << Channel << " " << Key;

    // Changed as a user might have left them: DDC1 and the channels 100 kHz
    // higher (the channels stay where they were inside DDC1), and the rest.
    TSettings Changed = Defaults;
    auto Shift = [&](const std::string& Key)
    { Changed[Key] = std::to_string(std::stol(Changed[Key]) + 100000); };
    Shift(Group + "/DDC1Frequency");
    for (const char* Channel : {"/Channel0/", "/Channel1/", "/Channel2/"})
        Shift(Group + Channel + "Frequency");
    const TSettings Wanted = {{"/Attenuator", "2"},
                              {"/Preamp", "1"},
                              {"/IFRBW", "2"},
                              {"/DDC1RBW", "2"},
                              {"/ActiveChannel", "1"},
                              {"/Channel0/Mode", "3"},
                              {"/Channel0/Bandwidth", "2400"},
                              {"/Channel0/AGC", "2"},
                              {"/Channel0/Volume", "17"},
                              {"/Channel0/AudioFilter", "1"},
                              {"/Channel0/AudioFilterLow", "400"},
                              {"/Channel0/AudioFilterHigh", "2500"},
                              {"/Channel0/TuningStep", "100"},
                              {"/Channel1/Mute", "1"},
                              {"/Channel1/Squelch", "1"},
                              {"/Channel1/SquelchLevel", "-90"},
                              {"/Channel1/CWTone", "600"},
                              {"/Channel1/DDC2RBW", "1"},
                              {"/Channel2/AudioRBW", "2"},
                              {"/Waterfall/DDC1", "1"},
                              {"/Waterfall/Colours", "2"},
                              {"/Waterfall/Automatic", "0"},
                              {"/Waterfall/Low", "-120"},
                              {"/Waterfall/High", "-30"},
                              {"/Window/Width", "800"}};
    for (const auto& [Key, Value] : Wanted)
    {
        EXPECT_NE(Changed[Group + Key], Value) << Key << " is already so by default";
        Changed[Group + Key] = Value;
    }
    Changed["/Sound/Output"] = "second";
    WriteSettings(Path, Changed);

    RunOnce({},
            [&](const TWindow& Main)
            {
                // As wide as it was left, and taller by the DDC1 waterfall.
                EXPECT_EQ(Main.Width, 800);
                EXPECT_GT(Main.Height, First.Height + 50);
            });
    TSettings Written = ReadSettings(Path);
    // The height follows the waterfall shown.
    EXPECT_GT(std::stol(Written[Group + "/Window/Height"]),
              std::stol(Defaults.at(Group + "/Window/Height")));
    Written.erase(Group + "/Window/Height");
    Changed.erase(Group + "/Window/Height");
    EXPECT_EQ(WithoutPlace(Written), WithoutPlace(Changed));
    // The sound went to the output chosen.
    uintmax_t Second = 0;
    for (const std::string& File : Place.WrittenFiles("second-"))
        Second += fs::file_size(File);
    EXPECT_GT(Second, 48000u) << "nothing played on the second output";

    RunOnce({"--reset"}, [&](const TWindow& Main)
            { EXPECT_EQ(Main.Height, First.Height) << "not the designed window"; });
    EXPECT_EQ(WithoutPlace(ReadSettings(Path)), WithoutPlace(Defaults));
}
