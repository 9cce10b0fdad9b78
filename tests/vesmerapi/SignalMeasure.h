// Measurements the library tests make on the streams: Blackman-windowed single-bin
// transforms (the window sums to 1, as the program's does) at any frequency.
#pragma once

#include <cmath>
#include <complex>
#include <cstdint>
#include <initializer_list>
#include <vector>

namespace Measure
{

std::vector<double> MakeWindow(size_t Count); // Blackman, sums to 1

// Amplitude of the complex tone at Frequency (fraction of the sample rate).
double ToneAmplitude(const std::complex<float>* Samples, size_t Count, double Frequency);

// Amplitude of the real sine at Frequency (fraction of the sample rate).
double RealToneAmplitude(const float* Samples, size_t Count, double Frequency);

// Noise power per Hz (of squared stream units) averaged over Points bins from From to To
// (fractions of the rate), for a complex stream at SampleRate.
double NoiseDensity(const std::complex<float>* Samples, size_t Count, double From, double To,
                    uint32_t Points, double SampleRate);

// dB helpers.
inline double ToDB(double Amplitude)
{
    return 20.0 * std::log10(Amplitude);
}

// How much of a 48 kS/s sound's power lies at 1 kHz: the mean over 0.1 s blocks
// (100 periods each) of the tone's power against the block's power; 1 for a pure tone.
inline double ToneShare(const std::vector<float>& Samples)
{
    constexpr int Block = 4800;
    double Sum = 0.0;
    int Blocks = 0;
    for (size_t Start = 0; Start + Block <= Samples.size(); Start += Block)
    {
        double C = 0.0, S = 0.0, Power = 0.0;
        for (int Index = 0; Index < Block; Index++)
        {
            const double X = Samples[Start + Index];
            const double Phase = 2.0 * M_PI * 1000.0 * Index / 48000.0;
            C += X * std::cos(Phase);
            S += X * std::sin(Phase);
            Power += X * X;
        }
        if (Power <= 0.0)
            continue;
        Sum += 2.0 * (C * C + S * S) / Block / Power;
        Blocks++;
    }
    return Blocks ? Sum / Blocks : 0.0;
}

} // namespace Measure

namespace Measure
{

// Largest real-tone amplitude between From and To Hz (steps of Step Hz), leaving out
// everything within Guard Hz of any frequency in Skip.
double LargestOther(const float* Samples, size_t Count, double SampleRate, double From, double To,
                    double Step, std::initializer_list<double> Skip, double Guard);

} // namespace Measure
