// Synthetic signals and measurements shared by the channel tests.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <functional>
#include <numbers>
#include <random>
#include <vector>

#include "vesmerapi/channel/chain/ChannelProcessor.h"

namespace ChannelTest
{

// The test channel: a 1 MHz DDC1 stream, 50 kHz DDC2 of 40 kHz bandwidth placed at
// +200 kHz, demodulator 3 kHz above the DDC2 centre, so a station is at +203 kHz.
constexpr uint32_t Ddc1Rate = 1000000;
constexpr uint32_t Ddc2Rate = 50000;
constexpr uint32_t Ddc2Bandwidth = 40000;
constexpr uint32_t Block = 10000;
constexpr int32_t Ddc2Frequency = 200000;
constexpr int32_t DemodulatorFrequency = 3000;
constexpr double Station = Ddc2Frequency + DemodulatorFrequency;
constexpr double AudioRate = 48000.0;
constexpr double TwoPi = 2.0 * std::numbers::pi;

using TSignal = std::function<std::complex<double>(double Time)>;

struct TCapture
{
    std::vector<std::complex<float>> Ddc2;
    std::vector<float> Audio;
};

inline void ConfigureChannel(TChannelProcessor& Processor, uint32_t Mode, uint32_t Bandwidth)
{
    Processor.SetDDC2Frequency(Ddc2Frequency);
    Processor.SetDemodulatorFrequency(DemodulatorFrequency);
    Processor.SetDemodulatorMode(Mode);
    Processor.SetDemodulatorFilterBandwidth(Bandwidth);
    Processor.Configure(Ddc1Rate, Ddc2Rate, Ddc2Bandwidth, Block);
}

// Feeds Seconds of Signal (plus complex Gaussian noise of the given RMS per component)
// through the processor in blocks, checking every block's counts against the bounds.
inline TCapture RunChannel(TChannelProcessor& Processor, const TSignal& Signal, double Seconds,
                           double Noise = 0.0, uint32_t Seed = 1)
{
    TCapture Capture;
    std::mt19937 Random(Seed);
    std::normal_distribution<double> Gauss(0.0, Noise > 0.0 ? Noise : 1.0);
    std::vector<std::complex<float>> Input(Block);
    std::vector<std::complex<float>> Ddc2(Processor.GetMaxDDC2Output(Block));
    std::vector<float> Audio(Processor.GetMaxAudioOutput(Block));
    const uint64_t Total = static_cast<uint64_t>(Seconds * Ddc1Rate);
    for (uint64_t Start = 0; Start < Total; Start += Block)
    {
        for (uint32_t i = 0; i < Block; i++)
        {
            std::complex<double> Value = Signal(static_cast<double>(Start + i) / Ddc1Rate);
            if (Noise > 0.0)
                Value += std::complex<double>(Gauss(Random), Gauss(Random));
            Input[i] = std::complex<float>(Value);
        }
        uint32_t Ddc2Count = 0;
        uint32_t AudioCount = 0;
        Processor.Process(Input.data(), Block, Ddc2.data(), &Ddc2Count, Audio.data(), &AudioCount);
        Capture.Ddc2.insert(Capture.Ddc2.end(), Ddc2.begin(), Ddc2.begin() + Ddc2Count);
        Capture.Audio.insert(Capture.Audio.end(), Audio.begin(), Audio.begin() + AudioCount);
    }
    return Capture;
}

inline TSignal Tone(double Frequency, double Amplitude)
{
    return [=](double T) { return std::polar(Amplitude, TwoPi * Frequency * T); };
}

// Samples from Skip seconds on.
template <typename T> std::vector<T> After(const std::vector<T>& Samples, double Skip, double Rate)
{
    const size_t First = std::min(Samples.size(), static_cast<size_t>(Skip * Rate));
    return std::vector<T>(Samples.begin() + static_cast<std::ptrdiff_t>(First), Samples.end());
}

// Amplitude of the complex tone at Frequency.
inline double ComplexToneAmplitude(const std::vector<std::complex<float>>& Samples,
                                   double Frequency, double Rate)
{
    std::complex<double> Sum = 0.0;
    for (size_t n = 0; n < Samples.size(); n++)
        Sum += std::complex<double>(Samples[n]) * std::polar(1.0, -TwoPi * Frequency * n / Rate);
    return std::abs(Sum) / static_cast<double>(Samples.size());
}

inline double MeanPower(const std::vector<std::complex<float>>& Samples)
{
    double Sum = 0.0;
    for (const auto& Value : Samples)
        Sum += std::norm(Value);
    return Sum / static_cast<double>(Samples.size());
}

struct TToneFit
{
    double Amplitude = 0.0; // peak amplitude of the fitted sine
    double Ratio = 0.0;     // dB, the sine's power over everything else
};

// Least-squares fit of a sine at Frequency to real audio; everything the sine does not
// explain (other tones, harmonics, noise, a wrong frequency) counts against the ratio.
inline TToneFit FitTone(const std::vector<float>& Samples, double Frequency,
                        double Rate = AudioRate)
{
    const size_t N = Samples.size();
    double C = 0.0;
    double S = 0.0;
    for (size_t n = 0; n < N; n++)
    {
        C += Samples[n] * std::cos(TwoPi * Frequency * n / Rate);
        S += Samples[n] * std::sin(TwoPi * Frequency * n / Rate);
    }
    C *= 2.0 / N;
    S *= 2.0 / N;
    double Rest = 0.0;
    for (size_t n = 0; n < N; n++)
    {
        const double Fitted =
            C * std::cos(TwoPi * Frequency * n / Rate) + S * std::sin(TwoPi * Frequency * n / Rate);
        Rest += (Samples[n] - Fitted) * (Samples[n] - Fitted);
    }
    Rest /= N;
    TToneFit Fit;
    Fit.Amplitude = std::hypot(C, S);
    Fit.Ratio = 10.0 * std::log10((Fit.Amplitude * Fit.Amplitude / 2.0) / std::max(Rest, 1e-30));
    return Fit;
}

inline double ToDB(double Ratio)
{
    return 20.0 * std::log10(Ratio);
}

} // namespace ChannelTest
