/*
 * Measures single frequencies in sample blocks by correlating them with a rotating phasor under a
 * Blackman window normalised to sum to 1. With that normalisation a complex tone's bin magnitude
 * equals its amplitude, and a real sine's bin magnitude is half its amplitude, hence the factor 2
 * in the real measures. MakeWindow builds the window once per call and Bin does the correlation.
 * NoiseDensity averages bin powers over a span and divides by the window's noise bandwidth, and
 * LargestOther scans a frequency grid for the strongest bin outside guard zones.
 */
#include "tests/vesmerapi/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace Measure
{

std::vector<double> MakeWindow(size_t Count)
{
    std::vector<double> Window(Count);
    for (size_t Index = 0; Index < Count; ++Index)
    {
        // The denominator Count - 1 makes the window symmetric, so the first and last weights are
        // both 0.42 - 0.5 + 0.08 = 0.
        const double Phase = 2.0 * std::numbers::pi * Index / (Count - 1);
        Window[Index] = 0.42 - 0.5 * std::cos(Phase) + 0.08 * std::cos(2.0 * Phase);
    }
    // Dividing by the sum lets a bin read amplitude directly: a complex tone of amplitude A at the
    // bin frequency gives the sum of w·A, which is A.
    const double Sum = std::accumulate(Window.begin(), Window.end(), 0.0);
    for (double& Value : Window)
        Value /= Sum;
    return Window;
}

namespace
{

template <typename TSample>
std::complex<double> Bin(const TSample* Samples, const std::vector<double>& Window,
                         double Frequency)
{
    std::complex<double> Sum;
    // Step turns the phasor by -2π·Frequency each sample, so a Frequency of 0.25 advances it a
    // quarter turn clockwise per sample.
    const std::complex<double> Step = std::polar(1.0, -2.0 * std::numbers::pi * Frequency);
    std::complex<double> Rotation = 1.0;
    // Reads exactly Window.size() samples, so Samples must hold at least that many.
    for (size_t Index = 0; Index < Window.size(); ++Index)
    {
        Sum += Window[Index] * std::complex<double>(Samples[Index]) * Rotation;
        Rotation *= Step;
        // Every 1024 samples the phasor is rescaled to unit length, undoing the magnitude drift
        // that repeated complex multiplication accumulates.
        if ((Index & 1023) == 1023)
            Rotation /= std::abs(Rotation);
    }
    return Sum;
}

} // namespace

double ToneAmplitude(const std::complex<float>* Samples, size_t Count, double Frequency)
{
    return std::abs(Bin(Samples, MakeWindow(Count), Frequency));
}

double RealToneAmplitude(const float* Samples, size_t Count, double Frequency)
{
    // A real sine splits into two complex tones of half its amplitude, so the bin sees A/2 and
    // doubling restores A.
    return 2.0 * std::abs(Bin(Samples, MakeWindow(Count), Frequency));
}

double NoiseDensity(const std::complex<float>* Samples, size_t Count, double From, double To,
                    uint32_t Points, double SampleRate)
{
    const auto Window = MakeWindow(Count);
    double Power = 0.0;
    for (uint32_t Point = 0; Point < Points; ++Point)
        Power += std::norm(Bin(Samples, Window, From + (To - From) * Point / (Points - 1)));
    Power /= Points;
    // Because the weights sum to 1, the sum of their squares times the sample rate is the window's
    // equivalent noise bandwidth in Hz.
    double Squares = 0.0;
    for (double Value : Window)
        Squares += Value * Value;
    return Power / (Squares * SampleRate); // bin power / equivalent noise bandwidth
}

} // namespace Measure

namespace Measure
{

double LargestOther(const float* Samples, size_t Count, double SampleRate, double From, double To,
                    double Step, std::initializer_list<double> Skip, double Guard)
{
    const auto Window = MakeWindow(Count);
    double Largest = 0.0;
    // Frequencies here are in Hz and are divided by SampleRate before Bin; To is included only if
    // the accumulated steps land on it despite rounding.
    for (double Frequency = From; Frequency <= To; Frequency += Step)
    {
        bool Skipped = false;
        // A frequency is skipped when it lies strictly closer than Guard to any centre in Skip.
        for (double Centre : Skip)
            Skipped |= std::abs(Frequency - Centre) < Guard;
        if (!Skipped)
            Largest =
                std::max(Largest, 2.0 * std::abs(Bin(Samples, Window, Frequency / SampleRate)));
    }
    return Largest;
}

} // namespace Measure
