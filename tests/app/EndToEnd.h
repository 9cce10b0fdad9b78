#pragma once

// What the end-to-end tests share: the program and libraries they start, the
// place each run lives in, and how they read the program's windows from the
// screen. Every wait is bounded, and the program is killed if it outlives its
// test.
#include "tests/app/ProgramRun.h"

#include <chrono>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

using TWindow = TProgramRun::TWindow;
using TImage = TProgramRun::TImage;

inline const std::string Program = VESMER_PROGRAM;
inline const std::string FaultLibrary = VESMER_FAULT_LIBRARY;
inline const std::string NoEntryLibrary = VESMER_NO_ENTRY_LIBRARY;
inline const std::string PlantedLibrary = VESMER_PLANTED_LIBRARY;
inline const std::string BuildDirectory = VESMER_BUILD_DIRECTORY;

// Generous bounds: the machine may be loaded; the times measured are printed.
inline constexpr std::chrono::seconds WindowTimeout{20};
inline constexpr std::chrono::seconds ExitTimeout{10};

// Where the no-receiver dialog's buttons are (its layout is fixed: a 300 ×
// 193 client area, a centred row of 65, 110 and 65 pixel buttons 4 apart, 20
// above the bottom edge).
inline constexpr int ButtonRowY = 193 - 20 - 23 / 2;
inline constexpr int TryAgainX = 26 + 65 / 2;
inline constexpr int DemoX = 26 + 65 + 4 + 110 / 2;
inline constexpr int CancelX = 26 + 65 + 4 + 110 + 4 + 65 / 2;

bool IsNoReceiverDialog(const TWindow& Window);
bool IsMessageBox(const TWindow& Window);

// The float samples of a file the sound went to.
std::vector<float> ReadSamples(const std::string& File);

// The program's environment: ALSA's default output goes to files in a folder
// of the test's, which is also the program's home, configuration and working
// folder. Every channel has its own player, so every opened stream writes a
// file of its own ("audio-<shell's pid>.raw", through a pipe).
struct TPlace
{
    explicit TPlace(const std::string& Name) : Folder(Name) {}
    std::map<std::string, std::string> Environment(const std::string& Library = "",
                                                   const std::string& Faults = "") const;
    // The sound files written, once the writers have finished.
    std::vector<std::string> AudioFiles() const { return WrittenFiles("audio-"); }
    // The files whose names start with Prefix, once the writers have finished:
    // they are shell pipes of the program's sound outputs, which may still be
    // writing after the program has ended.
    std::vector<std::string> WrittenFiles(const std::string& Prefix) const;
    // The largest 1 kHz share of the sound power among the files of more than
    // a second, past the first half second of each (the stream's start and
    // the AGC settling).
    double GetBestToneShare() const;

    TTemporaryFolder Folder;
};

// The plot area of a spectrum display on the screen, found by its axes: the
// bottom axis is a long row of the axis colour, the left one rises from its
// left end.
struct TPlot
{
    int Left, Right, Top, Bottom;
};

bool IsTrace(uint32_t Pixel);
std::vector<TPlot> FindPlots(const TImage& Image);
// Whether the trace rises far above its own median level (a quarter of the
// plot's height) within 3 pixels of the point Fraction across the plot.
bool ShowsCarrierAt(const TImage& Image, const TPlot& Plot, double Fraction);
// Waits until the DDC1 and IF plots show a carrier at these fractions of their
// width; what was seen last is saved as Name when they do not.
bool WaitForCarriers(TProgramRun& Run, const TWindow& Main, double IFFraction, double Ddc1Fraction,
                     const std::string& Name);

// Keeps what the test saw, for a failure's reader, beside the test program.
void SaveImage(const TImage& Image, const std::string& Name);

double Seconds(TProgramRun::TClock::duration Duration);

// The program has ended by itself, with Code unless Code is negative.
void ExpectCleanExit(TProgramRun& Run, int Code);

// Chooses the demo in the no-receiver dialog and waits for the main window.
TWindow StartDemo(TProgramRun& Run);
