// What happens after the demodulator: AGC, manual gain, the audio filter with its
// de-emphasis, and the limit at full scale.
#include <gtest/gtest.h>

#include <algorithm>

#include "contract/VesmerAPI.h"
#include "tests/vesmerapi/channel/ChannelTestSignals.h"

using namespace ChannelTest;

namespace
{

// USB station: tones of equal amplitude at the given audio frequencies.
TSignal USBTones(std::vector<double> Frequencies, double Amplitude)
{
    // Each tone sits F Hz above the station, so in USB it demodulates to an audio tone at F Hz.
    return [=](double T)
    {
        std::complex<double> Sum = 0.0;
        for (double F : Frequencies)
            Sum += std::polar(Amplitude, TwoPi * (Station + F) * T);
        return Sum;
    };
}

// Drops the first 0.5 s of audio so that filters and gain have settled before anything is
// measured.
std::vector<float> Settled(const TCapture& Capture)
{
    return After(Capture.Audio, 0.5, AudioRate);
}

} // namespace

TEST(Audio, AGCHoldsItsReferenceLevel)
{
    // The AGC target in dB of full scale, checked against the fitted tone's peak amplitude.
    constexpr double Reference = -15.0;
    double Gains[2];
    int Index = 0;
    // Two inputs 60 dB apart must come out at the same level.
    for (double Amplitude : {1e-4, 1e-1})
    {
        TChannelProcessor Processor;
        Processor.SetAGCEnabled(true);
        Processor.SetAGCParams(0.005, 0.2, Reference);
        ConfigureChannel(Processor, VESMER_MODE_USB, 3000);
        const auto Audio = Settled(RunChannel(Processor, USBTones({1000.0}, Amplitude), 1.0));
        const double Peak = FitTone(Audio, 1000.0).Amplitude;
        EXPECT_NEAR(ToDB(Peak), Reference, 1.0) << Amplitude;
        // Read after the run, so it is the gain the AGC settled on for that input.
        Gains[Index++] = Processor.GetCurrentGain();
    }
    // The reported gain follows the input: 60 dB more input, 60 dB less gain.
    EXPECT_NEAR(Gains[0] - Gains[1], 60.0, 1.0);
}

TEST(Audio, ManualGainAppliesItsDecibels)
{
    constexpr double Amplitude = 1e-3;
    // With AGC off, output over input amplitude is the set gain; 26 dB turns 1e-3 into about 0.02.
    for (double Gain : {0.0, 26.0, -10.0})
    {
        TChannelProcessor Processor;
        Processor.SetAGCEnabled(false);
        Processor.SetGain(Gain);
        ConfigureChannel(Processor, VESMER_MODE_USB, 3000);
        const auto Audio = Settled(RunChannel(Processor, USBTones({1000.0}, Amplitude), 0.8));
        EXPECT_NEAR(ToDB(FitTone(Audio, 1000.0).Amplitude / Amplitude), Gain, 0.2);
        EXPECT_DOUBLE_EQ(Processor.GetCurrentGain(), Gain);
    }
}

TEST(Audio, OutputNeverExceedsFullScale)
{
    TChannelProcessor Processor;
    Processor.SetAGCEnabled(false);
    // 80 dB on a 0.1 tone would reach 1000 times full scale, so only the limit can keep samples
    // within ±1.
    Processor.SetGain(80.0);
    ConfigureChannel(Processor, VESMER_MODE_USB, 3000);
    const auto Capture = RunChannel(Processor, USBTones({1000.0}, 0.1), 0.5);
    ASSERT_FALSE(Capture.Audio.empty());
    // Checks the whole capture, start-up included, not just the settled part.
    const auto [Low, High] = std::minmax_element(Capture.Audio.begin(), Capture.Audio.end());
    EXPECT_GE(*Low, -1.0f);
    EXPECT_LE(*High, 1.0f);
}

TEST(Audio, FilterKeepsItsBandAndTiltsByTheDeemphasis)
{
    // Response in dB expected at each tone; the second column is the unfiltered level.
    struct TCase
    {
        bool Enabled;
        uint32_t Low;
        uint32_t High;
        double Deemphasis;
        double Frequency;
        double Expected; // dB relative to the unfiltered tone; below -40 means "removed"
    };
    // Tones in the band pass at 0 dB, tones outside it fall below -40 dB, and a disabled filter
    // passes everything. With 6 dB de-emphasis, 600 Hz and 2400 Hz lie two octaves apart and
    // differ by 12 dB, and a -6 setting is expected to act the same.
    const TCase Cases[] = {
        {true, 300, 3000, 0.0, 1000.0, 0.0},    {true, 300, 3000, 0.0, 5000.0, -100.0},
        {true, 1500, 3000, 0.0, 700.0, -100.0}, {false, 300, 3000, 0.0, 5000.0, 0.0},
        {true, 300, 6000, 6.0, 600.0, -6.0},    {true, 300, 6000, 6.0, 2400.0, -18.0},
        {true, 300, 6000, -6.0, 2400.0, -18.0}, // as the program gives it
    };
    constexpr double Amplitude = 1e-3;
    for (const TCase& Case : Cases)
    {
        TChannelProcessor Processor;
        Processor.SetAGCEnabled(false);
        // 20 dB of gain makes the unfiltered level 10 times the input amplitude, which is the
        // reference used for Level below.
        Processor.SetGain(20.0);
        Processor.SetAudioFilterParams(Case.Low, Case.High, Case.Deemphasis);
        Processor.SetAudioFilterEnabled(Case.Enabled);
        // The demodulator bandwidth here is 8000, wider than the 3000 used elsewhere, because the
        // cases place tones up to 5000 Hz.
        ConfigureChannel(Processor, VESMER_MODE_USB, 8000);
        const auto Audio =
            Settled(RunChannel(Processor, USBTones({Case.Frequency, 1200.0}, Amplitude), 0.8));
        const double Level = ToDB(FitTone(Audio, Case.Frequency).Amplitude / (10.0 * Amplitude));
        // Removal cases only need to fall below -40 dB; the -100 in the table marks them and is
        // not a target.
        if (Case.Expected < -40.0)
            EXPECT_LT(Level, -40.0) << Case.Frequency << " Hz in " << Case.Low << ".." << Case.High;
        else
            EXPECT_NEAR(Level, Case.Expected, 1.0)
                << Case.Frequency << " Hz in " << Case.Low << ".." << Case.High;
    }
}
