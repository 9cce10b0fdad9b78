/*
 * Designs the 101-tap Kaiser low-pass once with liquid-dsp and evaluates its response directly
 * from the taps.
 */
#include "vesmerapi/engine/DDCFilter.h"

#include <complex>
#include <liquid/liquid.h>

#include <array>
#include <cmath>
#include <numeric>

namespace
{

constexpr uint32_t TapCount = 101;

std::array<float, TapCount> Design()
{
    std::array<float, TapCount> Taps{};
    liquid_firdes_kaiser(TapCount, 0.45f, 80.0f, 0.0f, Taps.data());
    // Dividing by the sum makes the response at frequency 0, which is the sum of the taps, exactly
    // 1.
    const float Sum = std::accumulate(Taps.begin(), Taps.end(), 0.0f);
    for (float& Tap : Taps)
        Tap /= Sum;
    return Taps;
}

} // namespace

namespace DDCFilter
{

std::span<const float> GetTaps()
{
    static const std::array<float, TapCount> Taps = Design();
    return Taps;
}

double GetMagnitude(double NormalisedFrequency)
{
    std::complex<double> Sum;
    const auto Taps = GetTaps();
    // Sums each tap times exp(-j 2 pi f n); taking the magnitude drops the filter's delay.
    const double Step = -2.0 * M_PI * NormalisedFrequency;
    for (uint32_t Index = 0; Index < Taps.size(); ++Index)
        Sum += std::polar(static_cast<double>(Taps[Index]), Step * Index);
    return std::abs(Sum);
}

} // namespace DDCFilter
