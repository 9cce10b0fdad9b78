// Each demodulator on a synthetic station: the audio it should give, the other sideband
// or the rest of the band kept out, and the meters that belong to it.
#include <gtest/gtest.h>

#include <span>

#include "contract/VesmerAPI.h"
#include "tests/vesmerapi/channel/ChannelTestSignals.h"
#include "vesmerapi/channel/blocks/CarrierLoop.h"

using namespace ChannelTest;

namespace
{

constexpr double Amplitude = 0.01;
constexpr double Noise = 0.0001; // per component: about 40 dB below the station

// A carrier Offset Hz from the station frequency, amplitude-modulated by 1 kHz.
TSignal AMStation(double Depth, double Offset)
{
    return [=](double T)
    {
        const double Envelope = Amplitude * (1.0 + Depth * std::cos(TwoPi * 1000.0 * T));
        return std::polar(Envelope, TwoPi * (Station + Offset) * T);
    };
}

// Suppressed carrier: only the two 1 kHz sidebands.
TSignal DSBStation(double Offset)
{
    return [=](double T) {
        return std::polar(Amplitude * std::cos(TwoPi * 1000.0 * T), TwoPi * (Station + Offset) * T);
    };
}

// 1 kHz above the station frequency and 1.5 kHz below it: an upper and a lower
// sideband with different audio.
TSignal TwoSidebands()
{
    return [](double T)
    {
        return std::polar(Amplitude, TwoPi * (Station + 1000.0) * T) +
               std::polar(Amplitude, TwoPi * (Station - 1500.0) * T);
    };
}

std::vector<float> Settled(const TCapture& Capture)
{
    return After(Capture.Audio, 0.5, AudioRate);
}

} // namespace

TEST(Demodulators, AMGivesTheToneDepthAndTuningError)
{
    TChannelProcessor Processor;
    ConfigureChannel(Processor, VESMER_MODE_AM, 8000);
    const auto Capture = RunChannel(Processor, AMStation(0.5, 37.0), 1.5, Noise);
    const auto Fit = FitTone(Settled(Capture), 1000.0);
    EXPECT_GT(Fit.Ratio, 30.0);
    EXPECT_NEAR(Processor.GetAMDepth(), 50.0, 2.0);
    EXPECT_NEAR(Processor.GetTuneError(), 37, 10);
}

TEST(Demodulators, SidebandModesKeepOneSideOut)
{
    struct TCase
    {
        uint32_t Mode;
        int32_t Sideband; // for ISB
        double Wanted;    // audio Hz
        double Unwanted;  // audio Hz, 0 when both are wanted
    };
    const TCase Cases[] = {
        {VESMER_MODE_USB, 0, 1000.0, 1500.0},
        {VESMER_MODE_LSB, 0, 1500.0, 1000.0},
        {VESMER_MODE_ISB, VESMER_SIDEBAND_UPPER, 1000.0, 1500.0},
        {VESMER_MODE_ISB, VESMER_SIDEBAND_LOWER, 1500.0, 1000.0},
        {VESMER_MODE_ISB, VESMER_SIDEBAND_BOTH, 1000.0, 0.0},
    };
    for (const TCase& Case : Cases)
    {
        TChannelProcessor Processor;
        Processor.SetDemodulatorParam(VESMER_PARAM_ISB_SIDEBAND, Case.Sideband);
        Processor.SetAGCEnabled(false);
        Processor.SetGain(20.0);
        ConfigureChannel(Processor, Case.Mode, Case.Mode == VESMER_MODE_ISB ? 6000 : 3000);
        const auto Audio = Settled(RunChannel(Processor, TwoSidebands(), 1.2, Noise));
        const double Wanted = FitTone(Audio, Case.Wanted).Amplitude;
        // At 20 dB gain a sideband of the station's amplitude is heard at ten times it.
        EXPECT_NEAR(ToDB(Wanted / (10.0 * Amplitude)), 0.0, 0.5) << Case.Mode;
        if (Case.Unwanted > 0.0)
            EXPECT_LT(ToDB(FitTone(Audio, Case.Unwanted).Amplitude / Wanted), -40.0)
                << Case.Mode << " sideband " << Case.Sideband;
        else
            EXPECT_NEAR(ToDB(FitTone(Audio, 1500.0).Amplitude / Wanted), 0.0, 0.5);
    }
}

TEST(Demodulators, ISBSeparatesItsSidebandsAcrossTheAudioBand)
{
    // Tones interleaved across 300-3000 Hz, four in each sideband: each lone sideband
    // hears its own at full level and the other side's at least 60 dB down at their
    // audio frequencies; both sidebands together hear all eight at the same level.
    const double Upper[] = {300.0, 1000.0, 1700.0, 2400.0};
    const double Lower[] = {650.0, 1350.0, 2050.0, 3000.0};
    const TSignal Signal = [&](double T)
    {
        std::complex<double> Sum;
        for (double Frequency : Upper)
            Sum += std::polar(Amplitude, TwoPi * (Station + Frequency) * T);
        for (double Frequency : Lower)
            Sum += std::polar(Amplitude, TwoPi * (Station - Frequency) * T);
        return Sum;
    };
    for (int32_t Sideband : {VESMER_SIDEBAND_UPPER, VESMER_SIDEBAND_LOWER, VESMER_SIDEBAND_BOTH})
    {
        TChannelProcessor Processor;
        Processor.SetDemodulatorParam(VESMER_PARAM_ISB_SIDEBAND, Sideband);
        Processor.SetAGCEnabled(false);
        Processor.SetGain(20.0);
        ConfigureChannel(Processor, VESMER_MODE_ISB, 6400);
        const auto Audio = Settled(RunChannel(Processor, Signal, 1.2));
        for (double Frequency : Upper)
        {
            const double Level = ToDB(FitTone(Audio, Frequency).Amplitude / (10.0 * Amplitude));
            if (Sideband == VESMER_SIDEBAND_LOWER)
                EXPECT_LT(Level, -60.0) << "upper " << Frequency << " Hz heard in the lower";
            else
                EXPECT_NEAR(Level, 0.0, 0.5) << "upper " << Frequency << " Hz, " << Sideband;
        }
        for (double Frequency : Lower)
        {
            const double Level = ToDB(FitTone(Audio, Frequency).Amplitude / (10.0 * Amplitude));
            if (Sideband == VESMER_SIDEBAND_UPPER)
                EXPECT_LT(Level, -60.0) << "lower " << Frequency << " Hz heard in the upper";
            else
                EXPECT_NEAR(Level, 0.0, 0.5) << "lower " << Frequency << " Hz, " << Sideband;
        }
    }
}

TEST(Demodulators, CWSoundsAtTheTonePitch)
{
    struct TCase
    {
        int32_t Tone;
        double Offset; // carrier from the demodulator frequency
    };
    for (const TCase& Case : {TCase{800, 0.0}, TCase{600, 120.0}})
    {
        TChannelProcessor Processor;
        Processor.SetDemodulatorParam(VESMER_PARAM_CW_TONE, Case.Tone);
        ConfigureChannel(Processor, VESMER_MODE_CW, 500);
        const auto Capture =
            RunChannel(Processor, Tone(Station + Case.Offset, Amplitude), 1.2, Noise);
        EXPECT_GT(FitTone(Settled(Capture), Case.Tone + Case.Offset).Ratio, 30.0) << Case.Tone;
        EXPECT_NEAR(Processor.GetTuneError(), Case.Offset, 10.0);
    }
}

TEST(Demodulators, FMGivesTheToneDeviationAndTuningError)
{
    constexpr double Deviation = 3000.0;
    constexpr double Offset = -210.0;
    TChannelProcessor Processor;
    ConfigureChannel(Processor, VESMER_MODE_FM, 12000);
    const TSignal Station = [=](double T)
    {
        const double Phase = TwoPi * (ChannelTest::Station + Offset) * T +
                             Deviation / 1000.0 * std::sin(TwoPi * 1000.0 * T);
        return std::polar(Amplitude, Phase);
    };
    const auto Capture = RunChannel(Processor, Station, 1.2, Noise);
    EXPECT_GT(FitTone(Settled(Capture), 1000.0).Ratio, 30.0);
    EXPECT_NEAR(Processor.GetFMDeviation(), Deviation, 0.05 * Deviation);
    EXPECT_NEAR(Processor.GetTuneError(), Offset, 10.0);
}

TEST(Demodulators, FMPassesCarsonsBandwidthUndistortedInFiltersFourKilohertzWider)
{
    // A 1 kHz tone at 3 kHz deviation: Carson's bandwidth 8 kHz. In a 12 kHz filter it
    // must sound as clean as in a 20 kHz one (the AGC off, so only the chain counts).
    struct TResult
    {
        double Distortion; // percent, harmonics 2 to 9 over the tone
        double Sinad;      // dB
    };
    const auto Measure = [](uint32_t Bandwidth)
    {
        TChannelProcessor Processor;
        Processor.SetAGCEnabled(false);
        ConfigureChannel(Processor, VESMER_MODE_FM, Bandwidth);
        const TSignal Station = [](double T)
        {
            return std::polar(Amplitude, TwoPi * ChannelTest::Station * T +
                                             3.0 * std::sin(TwoPi * 1000.0 * T));
        };
        const auto Audio = Settled(RunChannel(Processor, Station, 1.2, Noise));
        const TToneFit Fit = FitTone(Audio, 1000.0);
        double Harmonics = 0.0;
        for (int Harmonic = 2; Harmonic <= 9; ++Harmonic)
            Harmonics += std::pow(FitTone(Audio, 1000.0 * Harmonic).Amplitude, 2);
        return TResult{100.0 * std::sqrt(Harmonics) / Fit.Amplitude, Fit.Ratio};
    };
    const TResult Wide = Measure(20000);
    EXPECT_LT(Wide.Distortion, 0.1);
    for (uint32_t Bandwidth : {12000u, 16000u})
    {
        const TResult Result = Measure(Bandwidth);
        EXPECT_LT(Result.Distortion, 0.1) << Bandwidth;
        EXPECT_GT(Result.Sinad, Wide.Sinad - 1.0) << Bandwidth;
    }
}

TEST(Demodulators, SynchronousModesLockAndTrackTheCarrier)
{
    struct TCase
    {
        uint32_t Mode;
        uint32_t Parameter;
        int32_t Sideband;
        double Offset;
    };
    const TCase Cases[] = {
        {VESMER_MODE_AMS, VESMER_PARAM_AMS_SIDEBAND, VESMER_SIDEBAND_BOTH, 40.0},
        {VESMER_MODE_AMS, VESMER_PARAM_AMS_SIDEBAND, VESMER_SIDEBAND_LOWER, -150.0},
        {VESMER_MODE_AMS, VESMER_PARAM_AMS_SIDEBAND, VESMER_SIDEBAND_UPPER, 0.0},
        {VESMER_MODE_DSB, VESMER_PARAM_DSB_SIDEBAND, VESMER_SIDEBAND_BOTH, 25.0},
        {VESMER_MODE_DSB, VESMER_PARAM_DSB_SIDEBAND, VESMER_SIDEBAND_UPPER, -90.0},
    };
    for (const TCase& Case : Cases)
    {
        TChannelProcessor Processor;
        Processor.SetDemodulatorParam(Case.Parameter, Case.Sideband);
        // The fast AGC preset: a slow one is still recovering from the beat heard while
        // the loop pulls in when the measurement starts.
        Processor.SetAGCParams(0.005, 0.2, -15.0);
        ConfigureChannel(Processor, Case.Mode, 6000);
        const TSignal Signal =
            Case.Mode == VESMER_MODE_AMS ? AMStation(0.5, Case.Offset) : DSBStation(Case.Offset);
        const auto Capture = RunChannel(Processor, Signal, 1.5, Noise);
        const bool Locked =
            Case.Mode == VESMER_MODE_AMS ? Processor.IsAMSLocked() : Processor.IsDSBLocked();
        EXPECT_TRUE(Locked) << Case.Mode << " offset " << Case.Offset;
        EXPECT_NEAR(Processor.GetTuneError(), Case.Offset, 10.0) << Case.Mode;
        if (Case.Mode == VESMER_MODE_AMS)
        {
            EXPECT_NEAR(Processor.GetAMDepth(), 50.0, 2.0) << "sideband " << Case.Sideband;
        }
        EXPECT_GT(FitTone(Settled(Capture), 1000.0).Ratio, 30.0)
            << Case.Mode << " sideband " << Case.Sideband;
    }
}

TEST(Demodulators, SynchronousModesSeparateALoneSidebandAcrossTheAudioBand)
{
    // The ISB tones, single-sided, on a carrier (AMS) or on a 5.8 kHz pair that the
    // Costas loop locks to (DSB; its beats with the tones then lie far outside the loop's
    // bandwidth and do not shake it): a lone sideband hears its own four tones at twice
    // their amplitude, as it hears a symmetric pair at its full level, and the other
    // side's at least 60 dB down.
    const double Upper[] = {300.0, 1000.0, 1700.0, 2400.0};
    const double Lower[] = {650.0, 1350.0, 2050.0, 3000.0};
    constexpr double ToneAmplitude = Amplitude / 16.0;
    struct TCase
    {
        uint32_t Mode;
        uint32_t Parameter;
        int32_t Sideband;
    };
    const TCase Cases[] = {
        {VESMER_MODE_AMS, VESMER_PARAM_AMS_SIDEBAND, VESMER_SIDEBAND_LOWER},
        {VESMER_MODE_AMS, VESMER_PARAM_AMS_SIDEBAND, VESMER_SIDEBAND_UPPER},
        {VESMER_MODE_DSB, VESMER_PARAM_DSB_SIDEBAND, VESMER_SIDEBAND_LOWER},
        {VESMER_MODE_DSB, VESMER_PARAM_DSB_SIDEBAND, VESMER_SIDEBAND_UPPER},
    };
    for (const TCase& Case : Cases)
    {
        const TSignal Signal = [&](double T)
        {
            std::complex<double> Sum =
                Case.Mode == VESMER_MODE_AMS
                    ? std::complex<double>(Amplitude, 0.0)
                    : std::complex<double>(Amplitude * std::cos(TwoPi * 5800.0 * T), 0.0);
            for (double Frequency : Upper)
                Sum += std::polar(ToneAmplitude, TwoPi * Frequency * T);
            for (double Frequency : Lower)
                Sum += std::polar(ToneAmplitude, -TwoPi * Frequency * T);
            return Sum * std::polar(1.0, TwoPi * Station * T);
        };
        TChannelProcessor Processor;
        Processor.SetDemodulatorParam(Case.Parameter, Case.Sideband);
        Processor.SetAGCEnabled(false);
        Processor.SetGain(20.0);
        ConfigureChannel(Processor, Case.Mode, Case.Mode == VESMER_MODE_AMS ? 6400 : 12000);
        const auto Audio = Settled(RunChannel(Processor, Signal, 1.5));
        const bool LowerWanted = Case.Sideband == VESMER_SIDEBAND_LOWER;
        for (bool IsUpper : {true, false})
            for (double Frequency : IsUpper ? std::span<const double>(Upper) : Lower)
            {
                const double Level =
                    ToDB(FitTone(Audio, Frequency).Amplitude / (20.0 * ToneAmplitude));
                if (IsUpper == LowerWanted)
                    EXPECT_LT(Level, -60.0) << Case.Mode << " sideband " << Case.Sideband << ": "
                                            << Frequency << " Hz of the other side";
                else
                    EXPECT_NEAR(Level, 0.0, 0.5)
                        << Case.Mode << " sideband " << Case.Sideband << ": " << Frequency << " Hz";
            }
    }
}

TEST(Demodulators, SynchronousModesDoNotLockOnNoise)
{
    for (uint32_t Mode : {VESMER_MODE_AMS, VESMER_MODE_DSB})
    {
        TChannelProcessor Processor;
        ConfigureChannel(Processor, Mode, 6000);
        const TSignal Nothing = [](double) { return std::complex<double>(0.0, 0.0); };
        // Check the lock state every block: it must never come on.
        bool EverLocked = false;
        for (uint32_t Seed = 1; Seed <= 15; Seed++)
        {
            RunChannel(Processor, Nothing, 0.1, 0.01, Seed);
            EverLocked |= Processor.IsAMSLocked() || Processor.IsDSBLocked();
        }
        EXPECT_FALSE(EverLocked) << Mode;
    }
}

TEST(Demodulators, SignalLevelIsTheRMSVoltageInThePassband)
{
    struct TCase
    {
        uint32_t Mode;
        double Offset; // tone from the demodulator frequency
        double VoltsPerUnit;
    };
    const TCase Cases[] = {
        {VESMER_MODE_AM, 0.0, 1.0},
        {VESMER_MODE_USB, 1200.0, 0.25},
        {VESMER_MODE_LSB, -700.0, 3.0e-3},
        {VESMER_MODE_CW, 50.0, 2.0},
    };
    for (const TCase& Case : Cases)
    {
        TChannelProcessor Processor;
        Processor.SetVoltsPerUnit(Case.VoltsPerUnit);
        ConfigureChannel(Processor, Case.Mode, 3000);
        // A second, stronger tone in the DDC2 band but outside the passband must not count.
        const TSignal Signal = [&](double T)
        {
            return std::polar(Amplitude, TwoPi * (Station + Case.Offset) * T) +
                   std::polar(10.0 * Amplitude, TwoPi * (Station + 9000.0) * T);
        };
        RunChannel(Processor, Signal, 0.8);
        const double Expected = Amplitude / std::sqrt(2.0) * Case.VoltsPerUnit;
        EXPECT_NEAR(ToDB(Processor.GetSignalLevel() / Expected), 0.0, 1.0) << Case.Mode;
    }
}

// Seeded far from a weak carrier, near the edge of the band, the loop must
// stay finite over a long block in both kinds.
TEST(Demodulators, CarrierLoopStaysFiniteSeededFarOut)
{
    for (TCarrierLoop::TKind Kind : {TCarrierLoop::TKind::Carrier, TCarrierLoop::TKind::Suppressed})
    {
        TCarrierLoop Loop;
        Loop.Configure(Kind, 48000.0, 30.0);
        Loop.SeedFrequency(0.45 * 48000.0);
        for (int Block = 0; Block < 3; Block++)
        {
            for (int i = 0; i < 4096; i++)
            {
                const std::complex<float> Out =
                    Loop.Step(std::polar(0.01f, float(TwoPi * 1000.0 * i / 48000.0)));
                ASSERT_TRUE(std::isfinite(Out.real()) && std::isfinite(Out.imag()))
                    << "sample " << i << " of block " << Block;
            }
            Loop.EndBlock();
        }
    }
}
