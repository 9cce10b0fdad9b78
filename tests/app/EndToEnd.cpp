/*
 * Helps end-to-end tests that run the program as its own process and read its windows as screen
 * images. TPlace gives each run its own home folder, sends ALSA's default output to files there,
 * and passes the library and fault settings through the environment. WrittenFiles and
 * GetBestToneShare read the sound back once the files stop growing. FindPlots finds spectrum plots
 * by their axis colour, ShowsCarrierAt looks for a peak in a plot's trace, and WaitForCarriers
 * repeats capture and search until both plots show a carrier or the timeout passes. StartDemo
 * clicks the demo button at its fixed position.
 */
#include "tests/app/EndToEnd.h"

#include "tests/vesmerapi/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/wait.h>
#include <thread>

namespace fs = std::filesystem;

namespace
{
bool IsAxis(uint32_t Pixel)
{
    // Only this exact colour counts as axis; tinted or blended pixels do not.
    return Pixel == 0xE0E0E0;
}

bool IsTuneLine(uint32_t Pixel)
{
    const int R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
    return R > 200 && G < 80 && B < 80;
}

bool IsOnAxis(uint32_t Pixel)
{
    // Trace and tune-line pixels cover the axis where they cross it, so they count as axis when
    // runs are measured.
    return IsAxis(Pixel) || IsTrace(Pixel) || IsTuneLine(Pixel);
}
} // namespace

bool IsNoReceiverDialog(const TWindow& Window)
{
    // Recognised by its client size alone.
    return Window.Width == 300 && Window.Height == 193;
}

bool IsMessageBox(const TWindow& Window)
{
    // A message box shares the program's title but lacks the " - " part that the main windows'
    // titles carry (" - DEMO", " - FILE").
    return !IsNoReceiverDialog(Window) && Window.Title.find(" - ") == std::string::npos;
}

std::vector<float> ReadSamples(const std::string& File)
{
    std::ifstream Stream(File, std::ios::binary);
    std::vector<char> Bytes((std::istreambuf_iterator<char>(Stream)),
                            std::istreambuf_iterator<char>());
    // Trailing bytes that do not make a whole float are dropped: 10 bytes give 2 samples.
    std::vector<float> Samples(Bytes.size() / sizeof(float));
    std::memcpy(Samples.data(), Bytes.data(), Samples.size() * sizeof(float));
    return Samples;
}

std::map<std::string, std::string> TPlace::Environment(const std::string& Library,
                                                       const std::string& Faults) const
{
    // $$ is expanded by the shell that runs the pipe, which gives each stream's file a distinct
    // name.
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

std::vector<std::string> TPlace::WrittenFiles(const std::string& Prefix) const
{
    std::vector<std::string> Files;
    // Total and Before start different so the loop runs at least once. It stops when a 100 ms
    // pause leaves the summed size unchanged, or after 50 rounds (about 5 s).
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

double TPlace::GetBestToneShare() const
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

bool IsTrace(uint32_t Pixel)
{
    const int R = (Pixel >> 16) & 0xFF, G = (Pixel >> 8) & 0xFF, B = Pixel & 0xFF;
    return G > 150 && R < 120 && B < 80;
}

std::vector<TPlot> FindPlots(const TImage& Image)
{
    std::vector<TPlot> Plots;
    // Each row is tried as a bottom axis; row 0 is skipped because a left axis must rise above it.
    for (int Y = 1; Y < Image.Height; Y++)
    {
        // The longest run of the axis colour in the row (scale labels may
        // hold a pixel of it too), which the tune line and the trace cross.
        int First = 0, Last = -1;
        // X runs one past the width so a run reaching the right edge is closed too. If pixels
        // 10..309 of a row are on the axis, First=10 and Last=309.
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
        // Runs under 200 pixels are not axes. The run must start with a true axis pixel, so that
        // its left end is the corner.
        if (Last - First < 200 || !IsAxis(Image.At(First, Y)))
            continue;
        int Top = Y;
        // Climbs the left axis from the corner while its pixels stay on the axis.
        while (Top > 0 && IsOnAxis(Image.At(First, Top - 1)))
            Top--;
        // The left axis must be at least 40 pixels tall for the area to count as a plot.
        if (Y - Top >= 40)
            Plots.push_back({First, Last, Top, Y});
    }
    return Plots;
}

bool ShowsCarrierAt(const TImage& Image, const TPlot& Plot, double Fraction)
{
    std::vector<int> Tops;
    // For each column right of the left axis, Top is the highest trace pixel, or Bottom when the
    // column has none.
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
    // nth_element places the median at the middle index without a full sort; that median height is
    // the trace's floor.
    std::nth_element(Sorted.begin(), Sorted.begin() + Sorted.size() / 2, Sorted.end());
    const int Floor = Sorted[Sorted.size() / 2];
    if (Floor >= Plot.Bottom)
        return false; // no trace
    // With a 600-pixel plot and Fraction 0.25, At=150, so columns Left+147..Left+153 (Tops indices
    // 146..152) are searched.
    const int At = static_cast<int>(std::lround(Fraction * (Plot.Right - Plot.Left)));
    int Peak = Plot.Bottom;
    for (int X = std::max(At - 3, 1); X <= std::min(At + 3, static_cast<int>(Tops.size())); X++)
        Peak = std::min(Peak, Tops[X - 1]);
    // A smaller Y is higher on screen, so Floor - Peak is how far the peak rises above the median.
    return Floor - Peak >= (Plot.Bottom - Plot.Top) / 4;
}

bool WaitForCarriers(TProgramRun& Run, const TWindow& Main, double IFFraction, double Ddc1Fraction,
                     const std::string& Name)
{
    const auto Start = TProgramRun::TClock::now();
    TImage Image;
    while (TProgramRun::TClock::now() - Start < WindowTimeout && !Run.HasExited())
    {
        Image = Run.Capture(Main);
        std::vector<TPlot> Plots = FindPlots(Image);
        // Plots under 500 pixels wide are dropped. FindPlots scans top to bottom, so the last plot
        // is the lowest (IF) and the one before it is DDC1.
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

void SaveImage(const TImage& Image, const std::string& Name)
{
    std::ofstream File(Name, std::ios::binary);
    // Binary PPM: a header, then three bytes per pixel taken from the 0xRRGGBB value, red first.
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
    // WTERMSIG is read only for the message, which appears only when the process did not exit
    // normally.
    ASSERT_TRUE(WIFEXITED(Run.GetStatus())) << "ended by signal " << WTERMSIG(Run.GetStatus());
    if (Code >= 0)
    {
        EXPECT_EQ(WEXITSTATUS(Run.GetStatus()), Code);
    }
}

TWindow StartDemo(TProgramRun& Run)
{
    // The size check tells the dialog apart from a message box that has the same title.
    const TWindow Dialog = Run.WaitForWindow("Vesmer SDK Demo", WindowTimeout, IsNoReceiverDialog);
    if (!Dialog.IsValid())
        return Dialog;
    // This is the centre of the demo button in the dialog's fixed layout.
    Run.ClickAt(Dialog, DemoX, ButtonRowY);
    // An invalid window is returned if no title with " - DEMO" appears in time.
    return Run.WaitForWindow(" - DEMO", WindowTimeout);
}
