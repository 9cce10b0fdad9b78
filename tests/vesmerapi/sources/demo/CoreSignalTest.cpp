// The simulated receiver's signals, measured as the program would read them: levels in
// dBm at the antenna through the library's own compensation.
#include "tests/vesmerapi/SignalMeasure.h"
#include "vesmerapi/engine/Compensation.h"
#include "vesmerapi/engine/DDCTypes.h"
#include "vesmerapi/sources/demo/DDC1Synth.h"
#include "vesmerapi/sources/demo/IFSynth.h"
#include "vesmerapi/sources/demo/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr int32_t Centre = 15000000;
constexpr double CarrierLevel = -50.0; // the 15 MHz AM station

// The correction the program adds at a frequency of a DDC spectrum.
double DDCCorrection(const TFrontEnd& FrontEnd, uint32_t Type, double Frequency)
{
    VesmerDDCInfo Info{};
    DDCTypes::GetInfo(Type, &Info);
    float Table[1024];
    Compensation::Fill(FrontEnd, Type, Centre, Centre, Info.SampleRate, Table, 1024);
    const long Bin = std::lround((Frequency - Centre) / Info.SampleRate * 1024) + 512;
    return Table[std::clamp(Bin, 0L, 1023L)];
}

struct TReading
{
    double Carrier;    // dBm at the antenna
    double NoiseFloor; // dBm/Hz at the antenna
};

TReading ReadDDC1(uint32_t Type, const TFrontEnd& FrontEnd)
{
    TDDC1Synth Synth;
    Synth.SetSeed(0x5EED);
    Synth.Configure(Type, Centre, FrontEnd);
    const uint32_t Rate = Synth.GetSampleRate();
    std::vector<std::complex<float>> Samples(65536);
    Synth.Generate(Samples.data(), Samples.size());
    const double Correction = DDCCorrection(FrontEnd, Type, Centre);
    TReading Reading{};
    Reading.Carrier =
        Measure::ToDB(Measure::ToneAmplitude(Samples.data(), Samples.size(), 0.0)) + Correction;
    // A quiet stretch of the band: 30-40 % of the rate above the centre for wide types,
    // inside the passband, away from every station of the scene.
    const double Density =
        Measure::NoiseDensity(Samples.data(), Samples.size(), 0.22, 0.24, 256, Rate);
    Reading.NoiseFloor = 10.0 * std::log10(Density) + Correction;
    return Reading;
}

} // namespace

TEST(CoreSignal, CarrierReadsItsLevelAndTheNoiseFloorIsTheReceiversOwn)
{
    const TReading Reading = ReadDDC1(DDCTypes::DefaultDDC1Type, TFrontEnd{});
    EXPECT_NEAR(Reading.Carrier, CarrierLevel, 0.5);
    EXPECT_NEAR(Reading.NoiseFloor, -150.0, 1.5);
}

TEST(CoreSignal, FrontEndMovesTheNoiseFloorButNotTheSignal)
{
    struct TCase
    {
        uint32_t Attenuation;
        bool Preamp;
        double NoiseFrom, NoiseTo; // expected floor at the antenna, dBm/Hz
    };
    const TCase Cases[] = {
        {12, false, -139.5, -136.5}, // the ADC's noise referred back through 12 dB
        {21, false, -130.5, -127.5},
        {0, true, -166.0, -162.0}, // antenna noise dominates
    };
    for (const TCase& Case : Cases)
    {
        TFrontEnd FrontEnd;
        FrontEnd.Attenuation = Case.Attenuation;
        FrontEnd.Preamp = Case.Preamp;
        for (uint32_t Type : {DDCTypes::DefaultDDC1Type, 8u})
        {
            const TReading Reading = ReadDDC1(Type, FrontEnd);
            EXPECT_NEAR(Reading.Carrier, CarrierLevel, 1.0) << Case.Attenuation << " " << Type;
            EXPECT_GT(Reading.NoiseFloor, Case.NoiseFrom) << Case.Attenuation << " " << Type;
            EXPECT_LT(Reading.NoiseFloor, Case.NoiseTo) << Case.Attenuation << " " << Type;
        }
    }
}

TEST(CoreSignal, PreselectorsBandLimitWhatReachesTheReceiver)
{
    TFrontEnd FrontEnd;
    FrontEnd.PreselectorLow = 21600000; // 15 MHz lies half an octave below the band
    FrontEnd.PreselectorHigh = 23400000;
    EXPECT_LT(ReadDDC1(DDCTypes::DefaultDDC1Type, FrontEnd).Carrier, CarrierLevel - 15.0);
    FrontEnd.PreselectorLow = 9500000; // the band around it passes untouched
    FrontEnd.PreselectorHigh = 23400000;
    EXPECT_NEAR(ReadDDC1(DDCTypes::DefaultDDC1Type, FrontEnd).Carrier, CarrierLevel, 0.5);
}

TEST(CoreSignal, DDCFilterShapesTheBandEdges)
{
    TDDC1Synth Synth;
    Synth.SetSeed(0x5EED);
    Synth.Configure(DDCTypes::DefaultDDC1Type, 30000000, TFrontEnd{}); // a quiet band
    std::vector<std::complex<float>> Samples(65536);
    Synth.Generate(Samples.data(), Samples.size());
    const double Rate = Synth.GetSampleRate();
    const double Inside = Measure::NoiseDensity(Samples.data(), Samples.size(), 0.1, 0.3, 16, Rate);
    const double Edge = Measure::NoiseDensity(Samples.data(), Samples.size(), 0.49, 0.5, 8, Rate);
    EXPECT_LT(10.0 * std::log10(Edge / Inside), -40.0);
}

TEST(CoreSignal, NarrowTypesUseSixteenBitsWithoutLosingTheNoise)
{
    // The 16-bit types lift the band so the noise spans a few bits.
    TDDC1Synth Synth;
    Synth.SetSeed(0x5EED);
    Synth.Configure(0, Centre, TFrontEnd{});
    ASSERT_EQ(Synth.GetBitsPerSample(), 16u);
    std::vector<std::complex<float>> Samples(32768);
    Synth.Generate(Samples.data(), Samples.size());
    double Power = 0.0;
    for (const auto& Sample : Samples)
        Power += std::norm(Sample);
    const double Rms = std::sqrt(Power / Samples.size());
    EXPECT_GT(Rms * 32768.0, 2.0);
    EXPECT_LT(Rms, 0.5);
}

TEST(CoreSignal, IFBlockShowsTheCarrierAtItsLevelThroughTheAttenuator)
{
    for (uint32_t Attenuation : {0u, 21u})
    {
        TFrontEnd FrontEnd;
        FrontEnd.Attenuation = Attenuation;
        TIFSynth Synth;
        Synth.SetFrontEnd(FrontEnd);
        std::vector<int16_t> Block(TIFSynth::BlockSize);
        const uint16_t Peak = Synth.Generate(Block.data());
        std::vector<float> Samples(Block.size());
        int32_t Largest = 0;
        for (size_t Index = 0; Index < Block.size(); ++Index)
        {
            Samples[Index] = Block[Index] / 32768.0f;
            Largest = std::max(Largest, std::abs(static_cast<int32_t>(Block[Index])));
        }
        EXPECT_EQ(Peak, Largest);
        float Correction = 0.0f;
        Compensation::Fill(FrontEnd, 0, 0, 25000000, 50000000, &Correction, 1);
        const double Level =
            Measure::ToDB(Measure::RealToneAmplitude(Samples.data(), Samples.size(), 0.15) / 2) +
            Correction;
        EXPECT_NEAR(Level, CarrierLevel, 2.0) << Attenuation;
    }
}

TEST(CoreSignal, SceneRepeatsEveryTenMilliseconds)
{
    // The DDC1 synthesis renders all stations as one 10 ms table: every station and every
    // modulating tone must sit on a multiple of 100 Hz.
    for (const TStation& Station : Scene::GetStations())
    {
        EXPECT_EQ(Station.Frequency % Scene::ModulationRate, 0u) << Station.Frequency;
        for (uint32_t Tone : {Station.ToneA, Station.ToneB, Station.ToneC})
            EXPECT_EQ(Tone % Scene::ModulationRate, 0u) << Station.Frequency;
        EXPECT_LT(Station.Frequency, TFrontEnd::TopFrequency);
    }
}

TEST(CoreSignal, StationsKeepTheirFrequencyWhateverTheCentre)
{
    // Centres off the 100 Hz grid, on both sides: the carrier must stay at 15 MHz and keep
    // its level. Bins here are 30.5 Hz wide, so reading within 0.5 dB at 15 MHz puts the
    // carrier within about 10 Hz of it (a wrong sign or remainder would move it by up
    // to 200 Hz).
    for (int32_t Tuned : {15000037, 14999963, 15012345})
    {
        TDDC1Synth Synth;
        Synth.SetSeed(0x5EED);
        Synth.Configure(DDCTypes::DefaultDDC1Type, Tuned, TFrontEnd{});
        std::vector<std::complex<float>> Samples(65536);
        Synth.Generate(Samples.data(), Samples.size());
        const double Rate = Synth.GetSampleRate();
        const double At = (15000000.0 - Tuned) / Rate;
        const double Level =
            Measure::ToDB(Measure::ToneAmplitude(Samples.data(), Samples.size(), At)) +
            DDCCorrection(TFrontEnd{}, DDCTypes::DefaultDDC1Type, Centre);
        EXPECT_NEAR(Level, CarrierLevel, 0.5) << Tuned;
    }
}
