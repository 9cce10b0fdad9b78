// Radios through SoapySDR: the tests' tone module alone (a 15 MHz carrier with a 1 kHz
// tone), as a user with one or two such receivers plugged in meets them.
#include "tests/app/EndToEnd.h"
#include "tests/vesmerapi/SignalMeasure.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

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
