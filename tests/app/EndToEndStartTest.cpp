// The real program started end to end as a user meets it: the first start on
// the demo, an installed copy, giving up at the start, start-up faults, and
// a receiver that misbehaves while the program runs.
#include "tests/app/EndToEnd.h"
#include "tests/vesmerapi/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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
