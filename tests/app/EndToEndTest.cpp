// The real program with a real receiver library, on the test's X display,
// driven from outside as a user would. Every wait is bounded, and the
// program is killed if it outlives its test.
#include "tests/app/ProgramRun.h"
#include "tests/record/RecordFiles.h"
#include "tests/vesmerapi/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using TWindow = TProgramRun::TWindow;
using TImage = TProgramRun::TImage;

namespace
{
const std::string Program = VESMER_PROGRAM;
const std::string FaultLibrary = VESMER_FAULT_LIBRARY;
const std::string NoEntryLibrary = VESMER_NO_ENTRY_LIBRARY;
const std::string PlantedLibrary = VESMER_PLANTED_LIBRARY;
const std::string BuildDirectory = VESMER_BUILD_DIRECTORY;

// Generous bounds: the machine may be loaded; the times measured are printed.
constexpr auto WindowTimeout = 20s;
constexpr auto ExitTimeout = 10s;

// Where the no-receiver dialog's buttons are (its layout is fixed: a 300 ×
// 193 client area, a centred row of 65, 110 and 65 pixel buttons 4 apart, 20
// above the bottom edge).
constexpr int ButtonRowY = 193 - 20 - 23 / 2;
constexpr int TryAgainX = 26 + 65 / 2;
constexpr int DemoX = 26 + 65 + 4 + 110 / 2;
constexpr int CancelX = 26 + 65 + 4 + 110 + 4 + 65 / 2;

bool IsNoReceiverDialog(const TWindow& Window)
{
    return Window.Width == 300 && Window.Height == 193;
}

bool IsMessageBox(const TWindow& Window)
{
    return !IsNoReceiverDialog(Window) && Window.Title.find(" - ") == std::string::npos;
}

// The float samples of a file the sound went to.
std::vector<float> ReadSamples(const std::string& File)
{
    std::ifstream Stream(File, std::ios::binary);
    std::vector<char> Bytes((std::istreambuf_iterator<char>(Stream)),
                            std::istreambuf_iterator<char>());
    std::vector<float> Samples(Bytes.size() / sizeof(float));
    std::memcpy(Samples.data(), Bytes.data(), Samples.size() * sizeof(float));
    return Samples;
}

// The program's environment: ALSA's default output goes to files in a folder
// of the test's, which is also the program's home, configuration and working
// folder. Every
// channel has its own player, so every opened stream writes a file of its own
// ("audio-<shell's pid>.raw", through a pipe).
struct TPlace
{
    explicit TPlace(const std::string& Name) : Folder(Name) {}
    std::map<std::string, std::string> Environment(const std::string& Library = "",
                                                   const std::string& Faults = "") const
    {
        std::ofstream(Folder.GetPath() + "/.asoundrc")
            << "pcm.!default { type file; slave.pcm \"null\"; file \"|cat > " << Folder.GetPath()
            << "/audio-$$.raw\"; format \"raw\" }\n";
        // Remembered settings go to the test's folder, never the user's.
        return {{"HOME", Folder.GetPath()},
                {"XDG_CONFIG_HOME", Folder.GetPath() + "/config"},
                {"VESMER_API_LIBRARY", Library},
                {"VESMER_FAULTS", Faults},
                {"ALSA_CONFIG_PATH", ""}};
    }
    // The sound files written, once the writers have finished.
    std::vector<std::string> AudioFiles() const { return WrittenFiles("audio-"); }
    // The files whose names start with Prefix, once the writers have finished:
    // they are shell pipes of the program's sound outputs, which may still be
    // writing after the program has ended.
    std::vector<std::string> WrittenFiles(const std::string& Prefix) const
    {
        std::vector<std::string> Files;
        uintmax_t Total = 0, Before = 1;
        for (int Round = 0; Round < 50 && Total != Before; Round++)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Before = Total;
            Total = 0;
            Files.clear();
            for (const auto& Entry : fs::directory_iterator(Folder.GetPath()))
                if (Entry.path().filename().string().rfind(Prefix, 0) == 0)
                {
                    Files.push_back(Entry.path().string());
                    Total += Entry.file_size();
                }
        }
        return Files;
    }
    // The largest 1 kHz share of the sound power among the files of more than
    // a second, past the first half second of each (the stream's start and
    // the AGC settling).
    double GetBestToneShare() const
    {
        double Best = 0.0;
        for (const std::string& File : AudioFiles())
        {
            const std::vector<float> Samples = ReadSamples(File);
            if (Samples.size() > 48000)
                Best = std::max(Best, Measure::ToneShare({Samples.begin() + 24000, Samples.end()}));
        }
        return Best;
    }
    TTemporaryFolder Folder;
};

// The plot area of a spectrum display on the screen, found by its axes: the
// bottom axis is a long row of the axis colour, the left one rises from its
// left end.
struct TPlot
{
    int Left, Right, Top, Bottom;
};

bool IsAxis(uint32_t Pixel)
{
    return Pixel == 0xE0E0E0;
}

bool IsTrace(uint32_t Pixel)
{
    const int R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
    return G > 150 && R < 120 && B < 80;
}

bool IsTuneLine(uint32_t Pixel)
{
    const int R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
    return R > 200 && G < 80 && B < 80;
}

bool IsOnAxis(uint32_t Pixel)
{
    return IsAxis(Pixel) || IsTrace(Pixel) || IsTuneLine(Pixel);
}

std::vector<TPlot> FindPlots(const TImage& Image)
{
    std::vector<TPlot> Plots;
    for (int Y = 1; Y < Image.Height; Y++)
    {
        // The longest run of the axis colour in the row (scale labels may
        // hold a pixel of it too), which the tune line and the trace cross.
        int First = 0, Last = -1;
        for (int X = 0, Start = 0; X <= Image.Width; X++)
            if (X == Image.Width || !IsOnAxis(Image.At(X, Y)))
            {
                if (X - 1 - Start > Last - First)
                {
                    First = Start;
                    Last = X - 1;
                }
                Start = X + 1;
            }
        if (Last - First < 200 || !IsAxis(Image.At(First, Y)))
            continue;
        int Top = Y;
        while (Top > 0 && IsOnAxis(Image.At(First, Top - 1)))
            Top--;
        if (Y - Top >= 40)
            Plots.push_back({First, Last, Top, Y});
    }
    return Plots;
}

// Whether the trace rises far above its own median level (a quarter of the
// plot's height) within 3 pixels of the point Fraction across the plot.
bool ShowsCarrierAt(const TImage& Image, const TPlot& Plot, double Fraction)
{
    std::vector<int> Tops;
    for (int X = Plot.Left + 1; X <= Plot.Right; X++)
    {
        int Top = Plot.Bottom;
        for (int Y = Plot.Top; Y < Plot.Bottom; Y++)
            if (IsTrace(Image.At(X, Y)))
            {
                Top = Y;
                break;
            }
        Tops.push_back(Top);
    }
    std::vector<int> Sorted = Tops;
    std::nth_element(Sorted.begin(), Sorted.begin() + Sorted.size() / 2, Sorted.end());
    const int Floor = Sorted[Sorted.size() / 2];
    if (Floor >= Plot.Bottom)
        return false; // no trace
    const int At = static_cast<int>(std::lround(Fraction * (Plot.Right - Plot.Left)));
    int Peak = Plot.Bottom;
    for (int X = std::max(At - 3, 1); X <= std::min(At + 3, static_cast<int>(Tops.size())); X++)
        Peak = std::min(Peak, Tops[X - 1]);
    return Floor - Peak >= (Plot.Bottom - Plot.Top) / 4;
}

// Keeps what the test saw, for a failure's reader, beside the test program.
void SaveImage(const TImage& Image, const std::string& Name)
{
    std::ofstream File(Name, std::ios::binary);
    File << "P6\n" << Image.Width << " " << Image.Height << "\n255\n";
    for (uint32_t Pixel : Image.Pixels)
        File << static_cast<char>(Pixel >> 16) << static_cast<char>(Pixel >> 8)
             << static_cast<char>(Pixel);
}

double Seconds(TProgramRun::TClock::duration Duration)
{
    return std::chrono::duration<double>(Duration).count();
}

void ExpectCleanExit(TProgramRun& Run, int Code)
{
    ASSERT_TRUE(Run.HasExited());
    ASSERT_TRUE(WIFEXITED(Run.GetStatus())) << "ended by signal " << WTERMSIG(Run.GetStatus());
    if (Code >= 0)
    {
        EXPECT_EQ(WEXITSTATUS(Run.GetStatus()), Code);
    }
}
} // namespace

// The whole road of a first start: no receiver found, the demo chosen, the
// 15 MHz carrier on the spectra, its 1 kHz tone in the sound, and the end.
// The program is started from a folder that holds a planted library.
TEST(EndToEnd, DemoModeFromStartToEnd)
{
    TPlace Place("vesmer-e2e-demo");
    fs::copy_file(PlantedLibrary, Place.Folder.GetPath() + "/libVesmerAPI.so");
    TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment());

    const TWindow Dialog = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
    ASSERT_TRUE(Dialog.IsValid()) << "no dialog";
    EXPECT_FALSE(fs::exists(Place.Folder.GetPath() + "/planted-library-was-loaded"));

    const auto Clicked = TProgramRun::TClock::now();
    Run.ClickAt(Dialog, DemoX, ButtonRowY);
    const TWindow Main = Run.WaitForWindow(" - DEMO", WindowTimeout);
    ASSERT_TRUE(Main.IsValid()) << "no main window";
    const auto MainShown = TProgramRun::TClock::now();
    EXPECT_EQ(Main.Title, "Vesmer SDK Demo - DEMO");

    // The receiver switches on by itself; then the carrier shows on the IF
    // spectrum at 15 of 50 MHz and in the middle of the DDC1 spectrum.
    bool Shown = false;
    TImage Image;
    std::vector<TPlot> Plots;
    while (!Shown && TProgramRun::TClock::now() - Clicked < WindowTimeout && !Run.HasExited())
    {
        Image = Run.Capture(Main);
        Plots = FindPlots(Image);
        Plots.erase(std::remove_if(Plots.begin(), Plots.end(),
                                   [](const TPlot& P) { return P.Right - P.Left < 500; }),
                    Plots.end());
        if (Plots.size() >= 2)
        {
            const TPlot& IF = Plots.back();
            const TPlot& DDC1 = Plots[Plots.size() - 2];
            Shown = ShowsCarrierAt(Image, IF, 15.0 / 50.0) && ShowsCarrierAt(Image, DDC1, 0.5);
        }
    }
    const double ShownAfter = Seconds(TProgramRun::TClock::now() - MainShown);
    if (!Shown)
        SaveImage(Image, "end-to-end-spectra.ppm");
    ASSERT_TRUE(Shown) << "no carrier on the IF and DDC1 spectra; " << Plots.size()
                       << " plots found; the screen is in end-to-end-spectra.ppm";
    std::printf("carrier on both spectra %.2f s after the main window appeared\n", ShownAfter);

    // Let it play, then close the window as the user does.
    std::this_thread::sleep_for(2s);
    const auto Closed = TProgramRun::TClock::now();
    Run.Close(Main);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    std::printf("ended %.2f s after the close\n", Seconds(TProgramRun::TClock::now() - Closed));
    ExpectCleanExit(Run, 0);

    // One stream per channel: the active channel's holds the tone, the
    // others silence.
    const std::vector<std::string> Files = Place.AudioFiles();
    EXPECT_EQ(Files.size(), 3u);
    int Tones = 0;
    for (const std::string& File : Files)
    {
        const std::vector<float> Samples = ReadSamples(File);
        const bool Silent = std::all_of(Samples.begin(), Samples.end(),
                                        [](float Sample) { return Sample == 0.0f; });
        if (Silent)
            continue;
        Tones++;
        std::printf("%.2f s of sound written\n", Samples.size() / 48000.0);
        ASSERT_GE(Samples.size(), 48000u);
        // The first half second holds the start of the stream and the AGC
        // settling.
        const std::vector<float> Steady(Samples.begin() + 24000, Samples.end());
        const double Share = Measure::ToneShare(Steady);
        std::printf("1 kHz share of the sound power: %.3f\n", Share);
        EXPECT_GT(Share, 0.5);
    }
    EXPECT_EQ(Tones, 1) << "one channel is heard";
    EXPECT_FALSE(fs::exists(Place.Folder.GetPath() + "/planted-library-was-loaded"));
}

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

// Installed into a prefix of the user's choice, the program finds its
// library from wherever it is started, and appears in the desktop's menu.
TEST(EndToEnd, InstalledProgramRunsFromAnotherFolder)
{
    TTemporaryFolder Prefix("vesmer-e2e-prefix");
    TPlace Place("vesmer-e2e-installed");
    ASSERT_EQ(std::system(("cmake --install '" + BuildDirectory + "' --prefix '" +
                           Prefix.GetPath() + "' > /dev/null")
                              .c_str()),
              0);
    const std::string Installed = Prefix.GetPath() + "/bin/vesmer-demo";
    ASSERT_TRUE(fs::exists(Installed));
    EXPECT_TRUE(fs::exists(Prefix.GetPath() + "/lib/vesmer-demo/libVesmerAPI.so"));
    EXPECT_TRUE(fs::exists(Prefix.GetPath() + "/share/applications/vesmer-demo.desktop"));
    EXPECT_TRUE(
        fs::exists(Prefix.GetPath() + "/share/icons/hicolor/scalable/apps/vesmer-demo.svg"));

    TProgramRun Run(Installed, Place.Folder.GetPath(), Place.Environment());
    const TWindow Dialog = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
    ASSERT_TRUE(Dialog.IsValid()) << "the installed program did not find its library";
    Run.ClickAt(Dialog, CancelX, ButtonRowY);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout));
    ExpectCleanExit(Run, 0);
}

// Giving up in the no-receiver dialog is the user's choice: the program ends
// without a message and with success, whichever way the dialog was left.
class GiveUpAtStart : public testing::TestWithParam<const char*>
{
};

TEST_P(GiveUpAtStart, EndsWithSuccess)
{
    const std::string Way = GetParam();
    TPlace Place("vesmer-e2e-give-up-" + Way);
    TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment());
    const TWindow Dialog = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
    ASSERT_TRUE(Dialog.IsValid()) << "no dialog";
    if (Way == "Cancel")
        Run.ClickAt(Dialog, CancelX, ButtonRowY);
    else if (Way == "Escape")
        Run.PressKey(Dialog, "Escape");
    else
        Run.Close(Dialog);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, 0);
}

INSTANTIATE_TEST_SUITE_P(, GiveUpAtStart, testing::Values("Cancel", "Escape", "CloseBox"),
                         [](const testing::TestParamInfo<const char*>& Info)
                         { return std::string(Info.param); });

namespace
{
struct TFault
{
    const char* Name;
    std::string Library;
    std::string Faults;
    bool ChooseDemo; // the no-receiver dialog comes first, and the demo is chosen
};
} // namespace

class StartUpFault : public testing::TestWithParam<TFault>
{
};

// A start-up that cannot go on: the error message box, and after OK a clean end.
TEST_P(StartUpFault, ShowsItsMessageAndEnds)
{
    const TFault& Fault = GetParam();
    TPlace Place(std::string("vesmer-e2e-") + Fault.Name);
    TProgramRun Run(Program, Place.Folder.GetPath(),
                    Place.Environment(Fault.Library, Fault.Faults));
    if (Fault.ChooseDemo)
    {
        const TWindow Dialog =
            Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
        ASSERT_TRUE(Dialog.IsValid());
        Run.ClickAt(Dialog, DemoX, ButtonRowY);
        ASSERT_TRUE(Run.WaitUntilGone(Dialog, WindowTimeout));
    }
    const TWindow Message = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsMessageBox);
    ASSERT_TRUE(Message.IsValid()) << "no message box";
    EXPECT_EQ(Message.Title, "Vesmer SDK Demo");
    EXPECT_EQ(Run.GetWindows().size(), 1u) << "only the message box is shown";
    Run.PressKey(Message, "Return");
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, -1);
    // A start that failed says so in its exit code.
    EXPECT_NE(WEXITSTATUS(Run.GetStatus()), 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(, StartUpFault, testing::Values(
    TFault{"NoLibrary", "/nonexistent/libVesmerAPI.so", "", false},
    TFault{"NoCreateInstance", NoEntryLibrary, "", false},
    TFault{"NoEnumerator", FaultLibrary, "enumerator=fail", false},
    TFault{"ReceiverFailsToOpen", FaultLibrary, "scans=R0001;open=fail", false},
    TFault{"DemoFailsToOpen", FaultLibrary, "demo=fail", true},
    TFault{"NoDDC1Types", FaultLibrary, "ddc=types0", true},
    TFault{"DDC1RateZero", FaultLibrary, "ddc=rate0", true},
    TFault{"DDC1WiderThanItsRate", FaultLibrary, "ddc=wide", true}),
    [](const testing::TestParamInfo<TFault>& Info) { return std::string(Info.param.Name); });
// clang-format on

namespace
{
// Starts the demo receiver of the fault library and waits for the main window.
TWindow StartDemo(TProgramRun& Run)
{
    const TWindow Dialog = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
    if (!Dialog.IsValid())
        return Dialog;
    Run.ClickAt(Dialog, DemoX, ButtonRowY);
    return Run.WaitForWindow(" - DEMO", WindowTimeout);
}
} // namespace

// A receiver that will not be switched off: closing still ends the program.
TEST(EndToEndFault, PowerOffRefused)
{
    TPlace Place("vesmer-e2e-power-off");
    TProgramRun Run(Program, Place.Folder.GetPath(),
                    Place.Environment(FaultLibrary, "poweroff=refuse"));
    const TWindow Main = StartDemo(Run);
    ASSERT_TRUE(Main.IsValid());
    std::this_thread::sleep_for(1500ms); // switched on and streaming
    Run.Close(Main);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, 0);
}

// A receiver that switches itself off: the temperature warning, the window
// stays, and closing it ends the program.
TEST(EndToEndFault, ReceiverSwitchesItselfOff)
{
    TPlace Place("vesmer-e2e-switch-off");
    TProgramRun Run(Program, Place.Folder.GetPath(),
                    Place.Environment(FaultLibrary, "switchoff=1000"));
    const TWindow Main = StartDemo(Run);
    ASSERT_TRUE(Main.IsValid());
    const TWindow Warning = Run.WaitForWindow("Warning", WindowTimeout);
    ASSERT_TRUE(Warning.IsValid()) << "no warning";
    Run.PressKey(Warning, "Return");
    ASSERT_TRUE(Run.WaitUntilGone(Warning, WindowTimeout));
    std::this_thread::sleep_for(1s);
    EXPECT_FALSE(Run.HasExited());
    EXPECT_TRUE(Run.WaitForWindow(" - DEMO", 1s).IsValid()) << "the main window went";
    EXPECT_FALSE(Run.WaitForWindow("Warning", 0ms).IsValid()) << "warned twice";
    Run.Close(Main);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, 0);
}

// A receiver disconnected while streaming: the closing message, then the
// program ends by itself.
TEST(EndToEndFault, ReceiverDisconnectedWhileStreaming)
{
    TPlace Place("vesmer-e2e-disconnect");
    TProgramRun Run(Program, Place.Folder.GetPath(),
                    Place.Environment(FaultLibrary, "disconnect=1000"));
    const TWindow Main = StartDemo(Run);
    ASSERT_TRUE(Main.IsValid());
    const TWindow Warning = Run.WaitForWindow("Warning", WindowTimeout);
    ASSERT_TRUE(Warning.IsValid()) << "no warning";
    Run.PressKey(Warning, "Return");
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, 0);
}

// Radios through SoapySDR: the tests' tone module alone (a 15 MHz carrier with a 1 kHz
// tone), as a user with one or two such receivers plugged in meets them.
namespace
{
// The IF of a radio shows its band alone: a trace that rises to the upper half at
// Fraction of the width, and none (the display's floor) a tenth of the width away.
bool ShowsOnlyBandAt(const TImage& Image, const TPlot& Plot, double Fraction)
{
    const int Width = Plot.Right - Plot.Left;
    const int At = Plot.Left + static_cast<int>(std::lround(Fraction * Width));
    int Peak = Plot.Bottom;
    bool Elsewhere = false;
    for (int X = Plot.Left + 1; X <= Plot.Right; X++)
        for (int Y = Plot.Top; Y < Plot.Bottom; Y++)
            if (IsTrace(Image.At(X, Y)))
            {
                if (std::abs(X - At) <= 3)
                    Peak = std::min(Peak, Y);
                else if (std::abs(X - At) > Width / 10)
                    Elsewhere = true;
            }
    return !Elsewhere && Peak < (Plot.Top + Plot.Bottom) / 2;
}

std::map<std::string, std::string> SoapyEnvironment(const TPlace& Place, int Devices)
{
    std::map<std::string, std::string> Environment = Place.Environment();
    Environment["SOAPY_SDR_ROOT"] = Place.Folder.GetPath() + "/no-soapy-root";
    Environment["SOAPY_SDR_PLUGIN_PATH"] = VESMER_TONEGEN_DIR;
    Environment["TONEGEN_DEVICES"] = std::to_string(Devices);
    Environment["TONEGEN_TONE"] = "15000000";
    Environment["TONEGEN_AM"] = "1";
    // A floor well above the display's bottom, as a real receiver shows.
    Environment["TONEGEN_NOISE"] = "-65";
    Environment["TONEGEN_UNPLUG_FILE"] = Place.Folder.GetPath() + "/unplugged";
    return Environment;
}
} // namespace

// One radio: opened at once, its carrier at its place on the IF and DDC1 spectra, its
// tone in the sound; unplugged, the closing message and a clean end.
TEST(EndToEndSoapy, OneRadioFromStartToUnplug)
{
    TPlace Place("vesmer-e2e-soapy");
    TProgramRun Run(Program, Place.Folder.GetPath(), SoapyEnvironment(Place, 1));
    const TWindow Main = Run.WaitForWindow(" - TG0001", WindowTimeout);
    ASSERT_TRUE(Main.IsValid()) << "no main window";
    EXPECT_FALSE(Run.WaitForWindow("Vesmer SDK Demo", 0ms, IsNoReceiverDialog).IsValid());

    bool Shown = false;
    TImage Image;
    for (const auto Start = TProgramRun::TClock::now();
         !Shown && TProgramRun::TClock::now() - Start < WindowTimeout && !Run.HasExited();)
    {
        Image = Run.Capture(Main);
        std::vector<TPlot> Plots = FindPlots(Image);
        Plots.erase(std::remove_if(Plots.begin(), Plots.end(),
                                   [](const TPlot& P) { return P.Right - P.Left < 500; }),
                    Plots.end());
        if (Plots.size() >= 2)
            Shown = ShowsOnlyBandAt(Image, Plots.back(), 15.0 / 50.0) &&
                    ShowsCarrierAt(Image, Plots[Plots.size() - 2], 0.5);
    }
    if (!Shown)
        SaveImage(Image, "end-to-end-soapy.ppm");
    ASSERT_TRUE(Shown) << "no carrier on the IF and DDC1 spectra; see end-to-end-soapy.ppm";
    std::this_thread::sleep_for(3s);

    std::ofstream(Place.Folder.GetPath() + "/unplugged") << "";
    const TWindow Warning = Run.WaitForWindow("Warning", WindowTimeout);
    ASSERT_TRUE(Warning.IsValid()) << "no disconnect message";
    Run.PressKey(Warning, "Return");
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, 0);

    int Tones = 0;
    for (const std::string& File : Place.AudioFiles())
    {
        const std::vector<float> Samples = ReadSamples(File);
        std::printf("%.2f s of sound written\n", Samples.size() / 48000.0);
        if (Samples.size() < 36000 || std::all_of(Samples.begin(), Samples.end(),
                                                  [](float Sample) { return Sample == 0.0f; }))
            continue;
        const double Share =
            Measure::ToneShare(std::vector<float>(Samples.begin() + 24000, Samples.end()));
        std::printf("1 kHz share of the sound power: %.3f\n", Share);
        Tones += Share > 0.5 ? 1 : 0;
    }
    EXPECT_EQ(Tones, 1);
}

// Two radios: the selector lists both; the second is opened.
TEST(EndToEndSoapy, TwoRadiosAreOfferedInTheSelector)
{
    TPlace Place("vesmer-e2e-soapy-two");
    TProgramRun Run(Program, Place.Folder.GetPath(), SoapyEnvironment(Place, 2));
    const TWindow Selector = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsMessageBox);
    ASSERT_TRUE(Selector.IsValid()) << "no selector";
    // The list of serials (20, 20), an entry every 20 pixels below its caption; OK at
    // (165, 20), 70 x 23.
    Run.ClickAt(Selector, 40, 65);
    Run.ClickAt(Selector, 200, 31);
    const TWindow Main = Run.WaitForWindow(" - TG0002", WindowTimeout);
    ASSERT_TRUE(Main.IsValid()) << "the second radio was not opened";
    Run.Close(Main);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, 0);
}

namespace
{
// Recordings made as other SDR programs make them (make-recordings.py), once.
const std::string& GetRecordings()
{
    static TTemporaryFolder Folder("vesmer-e2e-recordings");
    static const bool Made =
        std::system(("/usr/bin/python3 " + std::string(VESMER_MAKE_RECORDINGS) + " " +
                     Folder.GetPath() + " 4")
                        .c_str()) == 0;
    static const std::string None;
    return Made ? Folder.GetPath() : None;
}

// Waits until the DDC1 and IF plots show a carrier at these fractions of their width.
bool WaitForCarriers(TProgramRun& Run, const TWindow& Main, double IFFraction, double Ddc1Fraction,
                     const std::string& Name)
{
    const auto Start = TProgramRun::TClock::now();
    TImage Image;
    while (TProgramRun::TClock::now() - Start < WindowTimeout && !Run.HasExited())
    {
        Image = Run.Capture(Main);
        std::vector<TPlot> Plots = FindPlots(Image);
        Plots.erase(std::remove_if(Plots.begin(), Plots.end(),
                                   [](const TPlot& P) { return P.Right - P.Left < 500; }),
                    Plots.end());
        if (Plots.size() >= 2 && ShowsCarrierAt(Image, Plots.back(), IFFraction) &&
            ShowsCarrierAt(Image, Plots[Plots.size() - 2], Ddc1Fraction))
            return true;
    }
    SaveImage(Image, Name);
    return false;
}
} // namespace

// A recording from another program named on the command line is the receiver, without
// a start-up dialog: its stations show where they were recorded, the channel hears the
// AM station on its centre, and the playback's controls show below the window.
TEST(EndToEndPlayback, RecordingsOfOtherProgramsPlayAsTheReceiver)
{
    ASSERT_FALSE(GetRecordings().empty()) << "make-recordings.py failed";
    const struct
    {
        const char* File;
        double IFFraction;   // the strongest tone in 0-50 MHz
        double Ddc1Fraction; // the same across the DDC1 band
        bool HasAM;          // an AM station on the centre: its 1 kHz tone is heard
    } Cases[] = {
        {"tones.wav", 7.13 / 50.0, 0.5 + 30000.0 / 200000.0, true},
        {"tones.sigmf-data", 10.2 / 50.0, 0.5 + 200000.0 / 1638400.0, false},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.File);
        TPlace Place("vesmer-e2e-playback");
        TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment(),
                        {GetRecordings() + "/" + Case.File});
        const TWindow Main = Run.WaitForWindow(" - FILE", WindowTimeout);
        ASSERT_TRUE(Main.IsValid()) << "no main window";
        EXPECT_GT(Main.Height, 750) << "the playback controls below the window";
        ASSERT_TRUE(WaitForCarriers(Run, Main, Case.IFFraction, Case.Ddc1Fraction,
                                    std::string("playback-") + Case.File + ".ppm"))
            << "the recording's tone is not where it was recorded";
        std::this_thread::sleep_for(2s);
        Run.Close(Main);
        ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
        ExpectCleanExit(Run, 0);
        if (!Case.HasAM)
            continue;
        const double Best = Place.GetBestToneShare();
        std::printf("1 kHz share of the sound power from the recording: %.3f\n", Best);
        EXPECT_GT(Best, 0.5);
    }
}

// What cannot be played ends the start with a message: a broken file, or a receiver
// library that plays no recordings.
TEST(EndToEndPlayback, RecordingThatCannotBePlayedEndsWithAMessage)
{
    ASSERT_FALSE(GetRecordings().empty()) << "make-recordings.py failed";
    TPlace Place("vesmer-e2e-playback-bad");
    const std::string Broken = Place.Folder.GetPath() + "/broken.wav";
    std::ofstream(Broken) << "RIFF\x10\0\0\0WAVEfmt ";
    const struct
    {
        std::string File;
        std::string Library;
    } Cases[] = {{Broken, ""}, {GetRecordings() + "/tones.wav", FaultLibrary}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.File);
        TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment(Case.Library),
                        {Case.File});
        const TWindow Message = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsMessageBox);
        ASSERT_TRUE(Message.IsValid()) << "no message";
        Run.PressKey(Message, "Return");
        ASSERT_TRUE(Run.WaitForExit(ExitTimeout));
        ASSERT_TRUE(WIFEXITED(Run.GetStatus()));
        EXPECT_NE(WEXITSTATUS(Run.GetStatus()), 0);
    }
}

// Recording the DDC1 band from the menu, then the program killed without a
// chance to finish the file: the header, Python's wave module and sox agree
// on what the file holds, and only the last second is missing from it.
TEST(EndToEndRecording, ProgramKilledWhileRecordingLeavesAReadableFile)
{
    TPlace Place("vesmer-e2e-record");
    TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment());
    const TWindow Dialog = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
    ASSERT_TRUE(Dialog.IsValid()) << "no dialog";
    Run.ClickAt(Dialog, DemoX, ButtonRowY);
    const TWindow Main = Run.WaitForWindow(" - DEMO", WindowTimeout);
    ASSERT_TRUE(Main.IsValid()) << "no main window";
    ASSERT_TRUE(WaitForCarriers(Run, Main, 15.0 / 50.0, 0.5, "record-spectra.ppm"));

    // Ctrl+R asks what to record; the DDC1 band as WAV into the default
    // folder is what it offers first.
    Run.PressKey(Main, "ctrl+r");
    const TWindow Record = Run.WaitForWindow("Record", WindowTimeout);
    ASSERT_TRUE(Record.IsValid()) << "no record dialog";
    Run.PressKey(Record, "Return");
    ASSERT_TRUE(Run.WaitUntilGone(Record, WindowTimeout));

    const std::string Folder = Place.Folder.GetPath() + "/Music/vesmer-demo";
    std::string Path;
    const auto Asked = TProgramRun::TClock::now();
    while (Path.empty() && TProgramRun::TClock::now() - Asked < WindowTimeout)
    {
        std::this_thread::sleep_for(50ms);
        if (fs::is_directory(Folder))
            for (const auto& Entry : fs::directory_iterator(Folder))
                Path = Entry.path().string();
    }
    ASSERT_FALSE(Path.empty()) << "no recording in " << Folder;
    std::this_thread::sleep_for(3s);
    ASSERT_FALSE(Run.HasExited());
    kill(Run.GetPid(), SIGKILL);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout));
    ASSERT_TRUE(WIFSIGNALED(Run.GetStatus()));

    // The chunks as the header lays them out.
    const std::vector<uint8_t> Bytes = ReadBytes(Path);
    ASSERT_GT(Bytes.size(), 12u);
    ASSERT_EQ(TagAt(Bytes, 0), "RIFF");
    ASSERT_EQ(TagAt(Bytes, 8), "WAVE");
    uint32_t Channels = 0, Bits = 0, Rate = 0, AuxiRate = 0, Frequency = 0;
    uint64_t DataAt = 0, DataBytes = 0;
    for (size_t At = 12; At + 8 <= Bytes.size() && DataAt == 0;)
    {
        const std::string Tag = TagAt(Bytes, At);
        const uint32_t Size = U32At(Bytes, At + 4);
        if (Tag == "fmt ")
        {
            Channels = U16At(Bytes, At + 10);
            Rate = U32At(Bytes, At + 12);
            Bits = U16At(Bytes, At + 22);
        }
        else if (Tag == "auxi")
        {
            Frequency = U32At(Bytes, At + 8 + 32);
            AuxiRate = U32At(Bytes, At + 8 + 36);
        }
        else if (Tag == "data")
        {
            DataAt = At + 8;
            DataBytes = Size;
        }
        At += 8 + Size + (Size & 1);
    }
    ASSERT_NE(DataAt, 0u) << "no data chunk";
    EXPECT_EQ(U32At(Bytes, 4), DataAt + DataBytes - 8);
    EXPECT_EQ(Channels, 2u);
    EXPECT_EQ(Bits, 16u);
    EXPECT_EQ(AuxiRate, Rate);
    EXPECT_NE(Path.find("_" + std::to_string(Frequency) + "Hz_DDC1.wav"), std::string::npos)
        << Path;
    const uint64_t FrameBytes = 4;
    const uint64_t Frames = DataBytes / FrameBytes;
    std::printf("killed: the header owns %.2f s at %u Hz, %zu bytes lie past it\n",
                static_cast<double>(Frames) / Rate, Rate,
                static_cast<size_t>(Bytes.size() - DataAt - DataBytes));
    EXPECT_EQ(DataBytes % FrameBytes, 0u);
    // About three seconds were recorded; the header owns all but the last.
    EXPECT_GT(Frames, 1u * Rate);
    EXPECT_LE(Bytes.size() - DataAt - DataBytes, 1u * Rate * FrameBytes);

    const std::string Wave = RunCommand(
        "/usr/bin/python3 -c \"import sys, wave; w = wave.open(sys.argv[1]); "
        "print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())\" '" +
        Path + "' 2>&1");
    EXPECT_EQ(Wave, "2 2 " + std::to_string(Rate) + " " + std::to_string(Frames) + "\n");
    const std::string Sox = RunCommand("sox --i '" + Path + "' 2>&1");
    EXPECT_NE(Sox.find("Channels       : 2"), std::string::npos) << Sox;
    EXPECT_NE(Sox.find("= " + std::to_string(Frames) + " samples"), std::string::npos) << Sox;
}

// File > Open recording... in a playing program, as a user does it with the keyboard:
// a raw file (bare cf32 samples, no header) is described in the dialog that asks for
// it, and its tone then shows where it was recorded, in a new window.
TEST(EndToEndPlayback, RawFileFromTheMenuIsDescribedAndPlayed)
{
    ASSERT_FALSE(GetRecordings().empty()) << "make-recordings.py failed";
    TPlace Place("vesmer-e2e-playback-raw");
    // The samples of the SigMF pair without their metadata: 2,048,000 S/s at 10 MHz.
    const std::string Raw = Place.Folder.GetPath() + "/tones.cfile";
    fs::copy_file(GetRecordings() + "/tones.sigmf-data", Raw);
    TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment(),
                    {GetRecordings() + "/tones.wav"});
    const TWindow First = Run.WaitForWindow(" - FILE", WindowTimeout);
    ASSERT_TRUE(First.IsValid()) << "no main window";

    Run.PressKey(First, "ctrl+o");
    const TWindow Chooser = Run.WaitForWindow("Open recording", WindowTimeout);
    ASSERT_TRUE(Chooser.IsValid()) << "no file chooser";
    // The chooser takes a typed path in its location field (Ctrl+L), once it has set
    // itself up: keys before that are lost.
    std::this_thread::sleep_for(1s);
    Run.PressKey(Chooser, "ctrl+l");
    std::this_thread::sleep_for(500ms);
    Run.TypeText(Chooser, Raw);
    std::this_thread::sleep_for(500ms);
    const TImage Typed = Run.Capture(Chooser);
    Run.PressKey(Chooser, "Return");
    const TWindow Ask = Run.WaitForWindow("Raw recording", WindowTimeout);
    if (!Ask.IsValid())
        SaveImage(Typed, "playback-raw-chooser.ppm");
    ASSERT_TRUE(Ask.IsValid()) << "not asked what the raw file holds; see playback-raw-chooser.ppm";
    // The format is taken from the name; the rate and the frequency are typed.
    std::this_thread::sleep_for(500ms);
    Run.TypeText(Ask, "2.048M");
    Run.PressKey(Ask, "Tab");
    Run.TypeText(Ask, "10 MHz");
    Run.PressKey(Ask, "Return");

    ASSERT_TRUE(Run.WaitUntilGone(First, WindowTimeout)) << "the first window stayed";
    const TWindow Second = Run.WaitForWindow(" - FILE", WindowTimeout);
    ASSERT_TRUE(Second.IsValid()) << "no window for the raw file";
    ASSERT_TRUE(
        WaitForCarriers(Run, Second, 10.2 / 50.0, 0.5 + 200000.0 / 1638400.0, "playback-raw.ppm"))
        << "the raw file's tone is not where it was recorded";
    Run.Close(Second);
    ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
    ExpectCleanExit(Run, 0);
}

// A raw file named on the command line without the options that describe it: the
// program asks before it plays, and giving up there ends it with success.
TEST(EndToEndPlayback, RawFileOnTheCommandLineIsDescribedFirst)
{
    ASSERT_FALSE(GetRecordings().empty()) << "make-recordings.py failed";
    TPlace Place("vesmer-e2e-playback-raw-start");
    const std::string Raw = Place.Folder.GetPath() + "/tones.cfile";
    fs::copy_file(GetRecordings() + "/tones.sigmf-data", Raw);
    for (const bool GiveUp : {true, false})
    {
        SCOPED_TRACE(GiveUp ? "given up" : "described");
        TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment(), {Raw});
        const TWindow Ask = Run.WaitForWindow("Raw recording", WindowTimeout);
        ASSERT_TRUE(Ask.IsValid()) << "not asked what the raw file holds";
        std::this_thread::sleep_for(500ms);
        if (GiveUp)
        {
            Run.PressKey(Ask, "Escape");
            ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
            EXPECT_TRUE(Run.WaitUntilNoWindows(ExitTimeout));
            ExpectCleanExit(Run, 0);
            continue;
        }
        Run.TypeText(Ask, "2.048M");
        Run.PressKey(Ask, "Tab");
        Run.TypeText(Ask, "10 MHz");
        Run.PressKey(Ask, "Return");
        const TWindow Main = Run.WaitForWindow(" - FILE", WindowTimeout);
        ASSERT_TRUE(Main.IsValid()) << "no window for the raw file";
        ASSERT_TRUE(WaitForCarriers(Run, Main, 10.2 / 50.0, 0.5 + 200000.0 / 1638400.0,
                                    "playback-raw-start.ppm"))
            << "the raw file's tone is not where it was recorded";
        Run.Close(Main);
        ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
        ExpectCleanExit(Run, 0);
    }
}

// The demo's 15 MHz AM station recorded with File > Record... (ten seconds of the DDC1
// band, as WAV and as SigMF), then named on the command line: its carrier is in the
// middle of the DDC1 band and at 15 MHz on the IF, and its 1 kHz tone is in the sound.
// (The carrier's level against the live one is measured in the library's round-trip
// test, where the spectra are read as numbers.)
TEST(EndToEndPlayback, RecordedStationPlaysBack)
{
    for (const bool SigMF : {false, true})
    {
        SCOPED_TRACE(SigMF ? "SigMF" : "WAV");
        TPlace Place("vesmer-e2e-round-trip");
        {
            TProgramRun Run(Program, Place.Folder.GetPath(), Place.Environment());
            const TWindow Main = StartDemo(Run);
            ASSERT_TRUE(Main.IsValid()) << "no main window";
            std::this_thread::sleep_for(2s);
            Run.PressKey(Main, "ctrl+r");
            const TWindow Record = Run.WaitForWindow("Record", WindowTimeout);
            ASSERT_TRUE(Record.IsValid()) << "no record dialog";
            // DDC1 and WAV are chosen; SigMF is the second format (20, 174), Record the
            // right button (367, 278).
            std::this_thread::sleep_for(500ms);
            if (SigMF)
                Run.ClickAt(Record, 20, 174);
            Run.ClickAt(Record, 367, 278);
            ASSERT_TRUE(Run.WaitUntilGone(Record, WindowTimeout));
            std::this_thread::sleep_for(10500ms);
            Run.PressKey(Main, "ctrl+r");
            std::this_thread::sleep_for(500ms);
            Run.Close(Main);
            ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
            ExpectCleanExit(Run, 0);
        }
        std::string Recording;
        const fs::path Folder = Place.Folder.GetPath() + "/Music/vesmer-demo";
        for (const auto& Entry : fs::directory_iterator(Folder))
            if (Entry.path().extension() == (SigMF ? ".sigmf-meta" : ".wav"))
                Recording = Entry.path().string();
        ASSERT_FALSE(Recording.empty()) << "nothing recorded in " << Folder;

        TPlace Played("vesmer-e2e-round-trip-played");
        TProgramRun Run(Program, Played.Folder.GetPath(), Played.Environment(), {Recording});
        const TWindow Main = Run.WaitForWindow(" - FILE", WindowTimeout);
        ASSERT_TRUE(Main.IsValid()) << "no main window for the recording";
        ASSERT_TRUE(WaitForCarriers(Run, Main, 15.0 / 50.0, 0.5,
                                    SigMF ? "round-trip-sigmf.ppm" : "round-trip-wav.ppm"))
            << "the station is not where it was recorded";
        std::this_thread::sleep_for(3s);
        Run.Close(Main);
        ASSERT_TRUE(Run.WaitForExit(ExitTimeout)) << "the program did not end";
        ExpectCleanExit(Run, 0);
        const double Best = Played.GetBestToneShare();
        std::printf("1 kHz share of the sound power played back: %.3f\n", Best);
        EXPECT_GT(Best, 0.5);
    }
}
