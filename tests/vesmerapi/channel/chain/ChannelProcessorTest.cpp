// The processor as its caller sees it: exact output counts over many blocks, bounds
// that hold for any block, bad configuration and input, settings taking effect.
#include <gtest/gtest.h>

#include "contract/VesmerAPI.h"
#include "tests/vesmerapi/channel/ChannelTestSignals.h"

using namespace ChannelTest;

TEST(ChannelProcessor, OutputCountsFollowTheRatesExactly)
{
    struct TCase
    {
        uint32_t Ddc1;
        uint32_t Ddc2;
        uint32_t Bandwidth;
        uint32_t Block; // odd sizes on purpose
    };
    const TCase Cases[] = {
        {1000000, 50000, 40000, 777},     // audio 24/25 of DDC2
        {5000000, 100000, 80000, 65536},  // 12/25
        {32000, 32000, 24000, 2432},      // no decimation, audio 3/2
        {2000000, 125000, 100000, 10001}, // 48/125
        {240000, 24000, 20000, 333},      // audio 2/1
        {62500, 62500, 50000, 4096},      // audio 96/125
    };
    for (const TCase& Case : Cases)
    {
        TChannelProcessor Processor;
        ASSERT_TRUE(Processor.Configure(Case.Ddc1, Case.Ddc2, Case.Bandwidth, Case.Block));
        std::vector<std::complex<float>> Input(Case.Block, {0.01f, 0.0f});
        std::vector<std::complex<float>> Ddc2(Processor.GetMaxDDC2Output(Case.Block));
        std::vector<float> Audio(Processor.GetMaxAudioOutput(Case.Block));
        uint64_t Ddc2Total = 0;
        uint64_t AudioTotal = 0;
        // Two seconds' worth, rounded up to whole blocks.
        const uint64_t Blocks = (2ull * Case.Ddc1 + Case.Block - 1) / Case.Block;
        for (uint64_t b = 0; b < Blocks; b++)
        {
            uint32_t Ddc2Count = ~0u;
            uint32_t AudioCount = ~0u;
            Processor.Process(Input.data(), Case.Block, Ddc2.data(), &Ddc2Count, Audio.data(),
                              &AudioCount);
            ASSERT_LE(Ddc2Count, Ddc2.size());
            ASSERT_LE(AudioCount, Audio.size());
            Ddc2Total += Ddc2Count;
            AudioTotal += AudioCount;
        }
        const uint64_t Samples = Blocks * Case.Block;
        const uint64_t Decimation = Case.Ddc1 / Case.Ddc2;
        EXPECT_EQ(Ddc2Total, (Samples + Decimation - 1) / Decimation) << Case.Ddc1;
        // Audio lags by less than one resampler block of the reduced ratio.
        const double ExpectedAudio = static_cast<double>(Ddc2Total) * 48000.0 / Case.Ddc2;
        EXPECT_LE(AudioTotal, ExpectedAudio) << Case.Ddc1;
        EXPECT_GT(AudioTotal, ExpectedAudio - 130.0) << Case.Ddc1;
    }
}

TEST(ChannelProcessor, RefusesRatesItCannotServe)
{
    TChannelProcessor Processor;
    EXPECT_FALSE(Processor.Configure(1000000, 300000, 200000, 1000)); // not a whole ratio
    EXPECT_FALSE(Processor.Configure(1000000, 0, 0, 1000));
    EXPECT_FALSE(Processor.Configure(1000000, 50000, 40000, 0));
    EXPECT_FALSE(Processor.Configure(1000003, 1000003, 800000, 1000)); // no sane audio ratio
    // Unconfigured, it produces nothing and writes nothing.
    std::complex<float> Input[16] = {};
    uint32_t Ddc2Count = 5;
    uint32_t AudioCount = 5;
    Processor.Process(Input, 16, nullptr, &Ddc2Count, nullptr, &AudioCount);
    EXPECT_EQ(Ddc2Count, 0u);
    EXPECT_EQ(AudioCount, 0u);
    EXPECT_EQ(Processor.GetMaxDDC2Output(16), 0u);
}

TEST(ChannelProcessor, BlocksLargerThanConfiguredStayInBounds)
{
    TChannelProcessor Processor;
    ASSERT_TRUE(Processor.Configure(1000000, 50000, 40000, 1000));
    const uint32_t Count = 25013;
    std::vector<std::complex<float>> Input(Count, {0.01f, 0.0f});
    std::vector<std::complex<float>> Ddc2(Processor.GetMaxDDC2Output(Count));
    std::vector<float> Audio(Processor.GetMaxAudioOutput(Count));
    for (int Repeat = 0; Repeat < 4; Repeat++)
    {
        uint32_t Ddc2Count = 0;
        uint32_t AudioCount = 0;
        Processor.Process(Input.data(), Count, Ddc2.data(), &Ddc2Count, Audio.data(), &AudioCount);
        EXPECT_LE(Ddc2Count, Ddc2.size());
        EXPECT_GE(Ddc2Count, Count / 20);
        EXPECT_LE(AudioCount, Audio.size());
    }
    // Without output buffers the chain still runs and only the counts are reported.
    uint32_t Ddc2Count = 0;
    uint32_t AudioCount = 0;
    Processor.Process(Input.data(), Count, nullptr, &Ddc2Count, nullptr, &AudioCount);
    EXPECT_EQ(Ddc2Count, 0u);
    EXPECT_EQ(AudioCount, 0u);
}

TEST(ChannelProcessor, SettingsChangedWhileStreamingTakeEffect)
{
    TChannelProcessor Processor;
    Processor.SetAGCEnabled(false);
    Processor.SetGain(20.0);
    ConfigureChannel(Processor, VESMER_MODE_USB, 3000);
    // 1 kHz above and 1.5 kHz below the station.
    const TSignal Signal = [](double T)
    {
        return std::polar(0.01, TwoPi * (Station + 1000.0) * T) +
               std::polar(0.01, TwoPi * (Station - 1500.0) * T);
    };
    auto Heard = [&](double Frequency)
    {
        const auto Audio = After(RunChannel(Processor, Signal, 0.6).Audio, 0.3, AudioRate);
        return FitTone(Audio, Frequency).Ratio;
    };
    EXPECT_GT(Heard(1000.0), 30.0);
    Processor.SetDemodulatorMode(VESMER_MODE_LSB);
    EXPECT_GT(Heard(1500.0), 30.0);
    // Retuning the demodulator 500 Hz up moves the lower-sideband tone to 2 kHz.
    Processor.SetDemodulatorFrequency(DemodulatorFrequency + 500);
    EXPECT_GT(Heard(2000.0), 30.0);
    // Unknown codes and values are ignored and read back unchanged.
    Processor.SetDemodulatorMode(99);
    EXPECT_EQ(Processor.GetDemodulatorMode(), VESMER_MODE_LSB);
    EXPECT_GT(Heard(2000.0), 30.0);
    Processor.SetDemodulatorParam(VESMER_PARAM_ISB_SIDEBAND, 7);
    EXPECT_EQ(Processor.GetDemodulatorParam(VESMER_PARAM_ISB_SIDEBAND), VESMER_SIDEBAND_BOTH);
    Processor.SetDemodulatorParam(VESMER_PARAM_CW_TONE, -5);
    EXPECT_EQ(Processor.GetDemodulatorParam(VESMER_PARAM_CW_TONE), 0);
}

TEST(ChannelProcessor, ResetClearsTheMeters)
{
    TChannelProcessor Processor;
    ConfigureChannel(Processor, VESMER_MODE_AM, 8000);
    RunChannel(Processor, Tone(Station + 100.0, 0.01), 0.3);
    EXPECT_GT(Processor.GetSignalLevel(), 0.0f);
    EXPECT_NE(Processor.GetTuneError(), 0);
    Processor.Reset();
    EXPECT_EQ(Processor.GetSignalLevel(), 0.0f);
    EXPECT_EQ(Processor.GetTuneError(), 0);
    EXPECT_EQ(Processor.GetAMDepth(), 0.0);
}
