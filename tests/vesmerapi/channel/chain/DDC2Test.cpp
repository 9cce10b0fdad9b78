// The down-converter: the passband flat and at unity gain across the DDC2 bandwidth,
// everything that would fold into it at least 80 dB down, whatever the stage split.
#include <gtest/gtest.h>

#include "tests/vesmerapi/channel/ChannelTestSignals.h"
#include "vesmerapi/channel/chain/ChannelTap.h"
#include "vesmerapi/channel/chain/Channelizer.h"
#include "vesmerapi/channel/chain/DDC2.h"

using namespace ChannelTest;

namespace
{

struct TRates
{
    uint32_t Input;
    uint32_t Output;
    uint32_t Bandwidth;
};

// Two-stage splits (20 = 10 x 2, 50 = 10 x 5, and 4 = 2 x 2, which mixes before its first
// stage) and a prime ratio that must stay one stage.
const TRates RateTable[] = {
    {1000000, 50000, 40000},
    {500000, 125000, 100000},
    {5000000, 100000, 80000},
    {350000, 50000, 40000},
};

// The two down-converters: a channel's own decimating filters, and a tap of the
// transform shared by the channels.
enum class TPath
{
    Own,
    Shared
};

// Output of Seconds of a unit tone at Offset from the DDC2 frequency, settling skipped.
std::vector<std::complex<float>> Convert(const TRates& Rates, double Offset, TPath Path)
{
    constexpr int32_t Centre = -123456;
    constexpr uint32_t Chunk = 4096;
    TDDC2 Ddc2;
    TChannelizer Channelizer;
    TChannelTap Tap;
    if (Path == TPath::Shared)
    {
        EXPECT_TRUE(Channelizer.Configure(Rates.Input, Rates.Output, Rates.Bandwidth, Chunk));
        EXPECT_TRUE(Tap.Configure(Channelizer));
        Tap.SetFrequency(Centre);
    }
    EXPECT_TRUE(Ddc2.Configure(Rates.Input, Rates.Output, Rates.Bandwidth, Chunk));
    Ddc2.SetFrequency(Centre);
    std::vector<std::complex<float>> In(Chunk);
    std::vector<std::complex<float>> Out(Ddc2.GetMaxOutput(Chunk));
    std::vector<std::complex<float>> All;
    const uint64_t Total = Rates.Input / 10; // 0.1 s
    for (uint64_t Start = 0; Start < Total; Start += Chunk)
    {
        for (uint32_t i = 0; i < Chunk; i++)
            In[i] = std::polar(
                1.0f, static_cast<float>(
                          std::fmod(TwoPi * (Centre + Offset) * (Start + i) / Rates.Input, TwoPi)));
        uint32_t Made = 0;
        if (Path == TPath::Own)
        {
            Made = Ddc2.Process(In.data(), Chunk, Out.data());
            EXPECT_LE(Made, Ddc2.GetMaxOutput(Chunk));
        }
        else
        {
            Out.resize(Channelizer.GetMaxOutput(Chunk));
            Made = Tap.Process(Channelizer, Channelizer.Process(In.data(), Chunk), Out.data());
            EXPECT_LE(Made, Channelizer.GetMaxOutput(Chunk));
        }
        All.insert(All.end(), Out.begin(), Out.begin() + Made);
    }
    return After(All, 0.02, Rates.Output);
}

} // namespace

TEST(DDC2, PassbandIsFlatAtUnityGain)
{
    for (TPath Path : {TPath::Own, TPath::Shared})
        for (const TRates& Rates : RateTable)
            for (double Fraction : {0.0, 0.3, -0.55, 0.95, -0.95, 1.0, -1.0})
            {
                const double Offset = Fraction * Rates.Bandwidth / 2.0;
                const auto Out = Convert(Rates, Offset, Path);
                const double Gain = ToDB(ComplexToneAmplitude(Out, Offset, Rates.Output));
                EXPECT_NEAR(Gain, 0.0, 0.1) << Rates.Input << " -> " << Rates.Output << " at "
                                            << Offset << " Hz, path " << int(Path);
                // The tone lands where it belongs and nowhere else.
                EXPECT_LT(10.0 * std::log10(MeanPower(Out)), Gain + 0.01);
            }
}

TEST(DDC2, RejectsEverythingThatWouldFoldIntoTheBand)
{
    for (TPath Path : {TPath::Own, TPath::Shared})
        for (const TRates& Rates : RateTable)
        {
            // Tones whose aliases fall inside the bandwidth: just past the first image on
            // either side, further images, and one far out in the input band.
            const double R = Rates.Output;
            const double FirstImage = R - Rates.Bandwidth / 2.0;
            const double Far = std::floor(0.41 * Rates.Input / R) * R + 0.2 * R;
            for (double Offset :
                 {FirstImage + 1000.0, -FirstImage - 1000.0, 1.3 * R, -2.7 * R, Far})
            {
                const auto Out = Convert(Rates, Offset, Path);
                // A tone leaves nothing but its alias, so the total power is what folded in.
                EXPECT_LT(10.0 * std::log10(MeanPower(Out)), -80.0)
                    << Rates.Input << " -> " << Rates.Output << " at " << Offset << " Hz, path "
                    << int(Path);
            }
        }
}

TEST(DDC2, ChoosesStagesThatMultiplyToTheRatio)
{
    for (const TRates& Rates : RateTable)
    {
        TDDC2 Ddc2;
        ASSERT_TRUE(Ddc2.Configure(Rates.Input, Rates.Output, Rates.Bandwidth, 1000));
        EXPECT_EQ(Ddc2.GetFirstFactor() * Ddc2.GetSecondFactor(), Rates.Input / Rates.Output);
    }
    TDDC2 Ddc2;
    EXPECT_FALSE(Ddc2.Configure(1000000, 300000, 200000, 1000)); // not a whole ratio
    EXPECT_FALSE(Ddc2.Configure(1000000, 0, 0, 1000));
}

TEST(DDC2, WithoutDecimationOnlyMixes)
{
    constexpr uint32_t Rate = 62500;
    constexpr int32_t Centre = 12345;
    constexpr double Offset = 777.0;
    TDDC2 Ddc2;
    ASSERT_TRUE(Ddc2.Configure(Rate, Rate, 50000, 1000));
    Ddc2.SetFrequency(Centre);
    std::vector<std::complex<float>> In(1000);
    std::vector<std::complex<float>> Out(1000);
    uint64_t Done = 0;
    for (uint32_t Chunk : {1u, 999u, 1000u, 313u})
    {
        for (uint32_t i = 0; i < Chunk; i++)
            In[i] =
                std::polar(1.0, std::fmod(TwoPi * (Centre + Offset) * (Done + i) / Rate, TwoPi));
        ASSERT_EQ(Ddc2.Process(In.data(), Chunk, Out.data()), Chunk);
        for (uint32_t i = 0; i < Chunk; i++)
        {
            const auto Expected = std::polar(1.0, TwoPi * Offset * (Done + i) / Rate);
            ASSERT_LT(std::abs(std::complex<double>(Out[i]) - Expected), 1e-3) << Done + i;
        }
        Done += Chunk;
    }
}
