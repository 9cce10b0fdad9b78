// Recordings played as the receiver: files of other programs named on the
// command line, files that cannot be played, and raw files that must be
// described first, from the command line or the menu.
#include "tests/app/EndToEnd.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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
