// Recording from the program's menu: a file left readable when the program is
// killed, and a recorded station that plays back where it was.
#include "tests/app/EndToEnd.h"
#include "tests/record/RecordFiles.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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
