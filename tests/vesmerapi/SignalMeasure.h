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

} // namespace Measure

namespace Measure
{

// Largest real-tone amplitude between From and To Hz (steps of Step Hz), leaving out
// everything within Guard Hz of any frequency in Skip.
double LargestOther(const float* Samples, size_t Count, double SampleRate, double From, double To,
                    double Step, std::initializer_list<double> Skip, double Guard);

} // namespace Measure
