// The receiver noise as a user's spectrum and ear meet it: Gaussian (the power of a
// transform bin is exponentially distributed, so its mean lies 1.59 dB above its
// median), never repeating, and at the receiver's own density of about -150 dBm/Hz.
#include "vesmerapi/channel/chain/ChannelProcessor.h"
#include "vesmerapi/engine/Compensation.h"
#include "vesmerapi/engine/DDCTypes.h"
#include "vesmerapi/sources/demo/DDC1Synth.h"

#include "contract/VesmerAPI.h"

#include <fftw3.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

namespace
{

constexpr int32_t Quiet = 16500000; // no station within 800 kHz
constexpr uint64_t Seed = 0x5EED;
constexpr double MinRatio = 1.3, MaxRatio = 1.9; // dB, mean over median of bin power

// Powers of the bins from From to To (fractions of the rate) and, when Mirror, from -To
// to -From, of consecutive Hann-windowed transforms of Size samples; returns the
// window's sum of squares too.
std::vector<double> BinPowers(const std::complex<float>* Samples, size_t Count, uint32_t Size,
                              double From, double To, bool Mirror, double* WindowPower)
{
    std::vector<std::complex<float>> In(Size), Out(Size);
    fftwf_plan Plan = fftwf_plan_dft_1d(Size, reinterpret_cast<fftwf_complex*>(In.data()),
                                        reinterpret_cast<fftwf_complex*>(Out.data()), FFTW_FORWARD,
                                        FFTW_ESTIMATE);
    std::vector<float> Window(Size);
    *WindowPower = 0.0;
    for (uint32_t Index = 0; Index < Size; ++Index)
    {
        Window[Index] =
            static_cast<float>(0.5 - 0.5 * std::cos(2 * std::numbers::pi * Index / Size));
        *WindowPower += Window[Index] * Window[Index];
    }
    const auto First = std::max(1u, static_cast<uint32_t>(From * Size));
    const auto Last = static_cast<uint32_t>(To * Size);
    std::vector<double> Powers;
    for (size_t Start = 0; Start + Size <= Count; Start += Size)
    {
        for (uint32_t Index = 0; Index < Size; ++Index)
            In[Index] = Samples[Start + Index] * Window[Index];
        fftwf_execute(Plan);
        for (uint32_t Bin = First; Bin <= Last; ++Bin)
        {
            Powers.push_back(std::norm(Out[Bin]));
            if (Mirror)
                Powers.push_back(std::norm(Out[Size - Bin]));
        }
    }
    fftwf_destroy_plan(Plan);
    return Powers;
}

double Mean(const std::vector<double>& Values)
{
    double Sum = 0.0;
    for (double Value : Values)
        Sum += Value;
    return Sum / Values.size();
}

double MeanOverMedianDB(std::vector<double> Values)
{
    std::nth_element(Values.begin(), Values.begin() + Values.size() / 2, Values.end());
    return 10.0 * std::log10(Mean(Values) / Values[Values.size() / 2]);
}

// The largest autocorrelation magnitude, relative to lag 0, at lags from MinLag to
// MaxLag samples.
double LargestCorrelation(const std::complex<float>* Samples, size_t Count, size_t MinLag,
                          size_t MaxLag)
{
    size_t Size = 1;
    while (Size < Count + MaxLag)
        Size *= 2;
    std::vector<std::complex<float>> Data(Size), Spectrum(Size);
    std::copy_n(Samples, Count, Data.begin());
    fftwf_plan Forward = fftwf_plan_dft_1d(Size, reinterpret_cast<fftwf_complex*>(Data.data()),
                                           reinterpret_cast<fftwf_complex*>(Spectrum.data()),
                                           FFTW_FORWARD, FFTW_ESTIMATE);
    fftwf_plan Backward = fftwf_plan_dft_1d(Size, reinterpret_cast<fftwf_complex*>(Spectrum.data()),
                                            reinterpret_cast<fftwf_complex*>(Data.data()),
                                            FFTW_BACKWARD, FFTW_ESTIMATE);
    fftwf_execute(Forward);
    for (auto& Value : Spectrum)
        Value = std::norm(Value);
    fftwf_execute(Backward);
    fftwf_destroy_plan(Forward);
    fftwf_destroy_plan(Backward);
    double Largest = 0.0;
    for (size_t Lag = MinLag; Lag <= MaxLag; ++Lag)
        Largest = std::max(Largest, static_cast<double>(std::abs(Data[Lag])));
    return Largest / std::abs(Data[0]);
}

// dBm/Hz at the antenna of a mean bin power, for a stream at Rate around Quiet.
double Density(double MeanPower, double WindowPower, uint32_t Type, double Rate)
{
    float Table[1024];
    Compensation::Fill(TFrontEnd{}, Type, Quiet, Quiet, static_cast<uint32_t>(Rate), Table, 1024);
    return 10.0 * std::log10(MeanPower / (WindowPower * Rate)) + Table[512];
}

} // namespace

TEST(Noise, IsGaussianAtTheReceiversDensityInEveryDDC1Type)
{
    // Transforms longer than any period a table of noise could have hidden.
    constexpr uint32_t Size = 1u << 18;
    std::vector<std::complex<float>> Samples(2 * Size);
    for (uint32_t Type = 0; Type < DDCTypes::GetCount(); ++Type)
    {
        TDDC1Synth Synth;
        Synth.SetSeed(Seed + Type);
        Synth.Configure(Type, Quiet, TFrontEnd{});
        Synth.Generate(Samples.data(), Samples.size());
        const double Rate = Synth.GetSampleRate();
        double WindowPower = 0.0;
        const auto Powers = BinPowers(Samples.data(), Samples.size(), Size, 0.0,
                                      std::min(0.35, 500000.0 / Rate), true, &WindowPower);
        const double Ratio = MeanOverMedianDB(Powers);
        EXPECT_GT(Ratio, MinRatio) << Type;
        EXPECT_LT(Ratio, MaxRatio) << Type;
        EXPECT_NEAR(Density(Mean(Powers), WindowPower, Type, Rate), -150.0, 0.5) << Type;
    }
}

TEST(Noise, NeverRepeatsInDDC2OrUSBAudio)
{
    // 12 s of a 250 kHz DDC1 band, whose DDC2 runs at 125 kHz: correlation at lags up to
    // 10 s, leaving out the first 50 ms where the channel filters' own response lies.
    constexpr uint32_t Type = 9;
    TDDC1Synth Synth;
    Synth.SetSeed(Seed);
    Synth.Configure(Type, Quiet, TFrontEnd{});
    const uint32_t Rate = Synth.GetSampleRate();
    VesmerDDCInfo Ddc2{};
    DDCTypes::GetInfo(DDCTypes::GetDDC2Type(Type), &Ddc2);
    ASSERT_EQ(Ddc2.SampleRate, 125000u);
    constexpr uint32_t Chunk = 16384;
    TChannelProcessor Processor;
    ASSERT_TRUE(Processor.Configure(Rate, Ddc2.SampleRate, Ddc2.Bandwidth, Chunk));
    Processor.SetDemodulatorMode(VESMER_MODE_USB);
    Processor.SetDemodulatorFilterBandwidth(3000);
    Processor.SetAGCEnabled(false);
    Processor.SetVoltsPerUnit(Synth.GetVoltsPerUnit());

    const uint32_t Seconds = 12;
    std::vector<std::complex<float>> Input(Chunk);
    std::vector<std::complex<float>> Ddc2Out;
    std::vector<float> Audio;
    Ddc2Out.reserve(Seconds * Ddc2.SampleRate + Chunk);
    Audio.reserve(Seconds * 48000 + Chunk);
    std::vector<std::complex<float>> Ddc2Block(Processor.GetMaxDDC2Output(Chunk));
    std::vector<float> AudioBlock(Processor.GetMaxAudioOutput(Chunk));
    for (uint64_t Done = 0; Done < uint64_t{Seconds} * Rate; Done += Chunk)
    {
        Synth.Generate(Input.data(), Chunk);
        uint32_t Ddc2Count = 0, AudioCount = 0;
        Processor.Process(Input.data(), Chunk, Ddc2Block.data(), &Ddc2Count, AudioBlock.data(),
                          &AudioCount);
        Ddc2Out.insert(Ddc2Out.end(), Ddc2Block.begin(), Ddc2Block.begin() + Ddc2Count);
        Audio.insert(Audio.end(), AudioBlock.begin(), AudioBlock.begin() + AudioCount);
    }
    // Skip the filters' start.
    const size_t Ddc2Skip = Ddc2.SampleRate / 10, AudioSkip = 4800;

    double WindowPower = 0.0;
    const auto Ddc2Powers = BinPowers(Ddc2Out.data() + Ddc2Skip, 10 * Ddc2.SampleRate, 1u << 17,
                                      0.0, 0.3, true, &WindowPower);
    EXPECT_GT(MeanOverMedianDB(Ddc2Powers), MinRatio);
    EXPECT_LT(MeanOverMedianDB(Ddc2Powers), MaxRatio);
    EXPECT_NEAR(Density(Mean(Ddc2Powers), WindowPower, Type, Ddc2.SampleRate), -150.0, 0.5);
    EXPECT_LT(LargestCorrelation(Ddc2Out.data() + Ddc2Skip, 11 * Ddc2.SampleRate,
                                 Ddc2.SampleRate / 20, 10 * Ddc2.SampleRate),
              0.05);

    // The audio as a complex stream with zero imaginary part: bins inside the passband.
    std::vector<std::complex<float>> Heard(Audio.begin() + AudioSkip, Audio.end());
    const auto Passband = BinPowers(Heard.data(), 10 * 48000, 1u << 16, 500.0 / 48000,
                                    2500.0 / 48000, false, &WindowPower);
    EXPECT_GT(MeanOverMedianDB(Passband), MinRatio);
    EXPECT_LT(MeanOverMedianDB(Passband), MaxRatio);
    EXPECT_LT(LargestCorrelation(Heard.data(), 11 * 48000, 48000 / 20, 10 * 48000), 0.05);
}
