/*
 * Checks the radix-2 FFT declared in FFT.h three ways. It compares the FFT with a double-precision
 * direct DFT of random signals by relative error energy. It checks that a pure complex tone lands
 * in its own bin. It also compares FFT bit for bit with ReferenceFFT at every power-of-two size up
 * to MaxFFTSize. Every random signal comes from a seeded generator, so each case sees the same
 * input on every run.
 */
#include "tests/dsp/FFT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstring>
#include <numbers>
#include <random>
#include <vector>

namespace
{
std::vector<float> RandomSignal(uint32_t Size, uint32_t Seed)
{
    std::mt19937 Generator(Seed);
    std::uniform_real_distribution<float> Value(-1.0f, 1.0f);
    std::vector<float> Data(2 * Size);
    for (float& x : Data)
        x = Value(Generator);
    return Data;
}

// Direct DFT in double precision with the same sign convention.
std::vector<std::complex<double>> DirectDFT(const std::vector<float>& Data)
{
    const size_t Size = Data.size() / 2;
    std::vector<std::complex<double>> Out(Size);
    for (size_t k = 0; k < Size; k++)
    {
        std::complex<double> Sum;
        for (size_t n = 0; n < Size; n++)
        {
            // Reducing k * n modulo Size keeps the angle inside one period, so its double rounding
            // does not grow with k. For example, with Size 8, k = 3 and n = 5 give 15 % 8 = 7 and
            // an angle of -2π·7/8.
            const double Angle = -2.0 * std::numbers::pi * static_cast<double>((k * n) % Size) /
                                 static_cast<double>(Size);
            Sum += std::complex<double>(Data[2 * n], Data[2 * n + 1]) * std::polar(1.0, Angle);
        }
        Out[k] = Sum;
    }
    return Out;
}

class FFTSizeTest : public testing::TestWithParam<uint32_t>
{
};

TEST_P(FFTSizeTest, MatchesDirectDFT)
{
    const uint32_t Size = GetParam();
    // The seed equals Size, so each size gets its own fixed signal.
    std::vector<float> Data = RandomSignal(Size, Size);
    const auto Expected = DirectDFT(Data);
    FFT(Data.data(), Size);

    double ErrorEnergy = 0.0;
    double Energy = 0.0;
    for (uint32_t k = 0; k < Size; k++)
    {
        const std::complex<double> Got(Data[2 * k], Data[2 * k + 1]);
        ErrorEnergy += std::norm(Got - Expected[k]);
        Energy += std::norm(Expected[k]);
    }
    // This is the relative RMS error, error energy over signal energy under a square root. The
    // bound therefore does not depend on the spectrum's overall scale, which grows with Size.
    EXPECT_LT(std::sqrt(ErrorEnergy / Energy), 1e-4);
}

INSTANTIATE_TEST_SUITE_P(Sizes, FFTSizeTest, testing::Values(2u, 8u, 1024u, 4096u));

TEST(FFTTest, PureToneLandsInItsBin)
{
    // A complex tone at bin 100 of 1024: all energy at bin 100, amplitude N;
    // a positive frequency must not land at N - 100 (sign of the exponent).
    const uint32_t Size = 1024;
    const uint32_t Bin = 100;
    std::vector<float> Data(2 * Size);
    for (uint32_t n = 0; n < Size; n++)
    {
        // The tone is e^{+i2π·100n/1024}. With the negative exponent of the forward transform, bin
        // 100 sums to exactly N = 1024. Under the opposite sign the peak would appear at bin 924.
        const double Angle = 2.0 * std::numbers::pi * Bin * n / Size;
        Data[2 * n] = static_cast<float>(std::cos(Angle));
        Data[2 * n + 1] = static_cast<float>(std::sin(Angle));
    }
    FFT(Data.data(), Size);
    for (uint32_t k = 0; k < Size; k++)
    {
        const double Magnitude = std::hypot(Data[2 * k], Data[2 * k + 1]);
        if (k == Bin)
            EXPECT_NEAR(Magnitude, Size, 1e-2);
        else
            EXPECT_LT(Magnitude, 1e-2) << "bin " << k;
    }
}

TEST(FFTTest, TableDrivenFormIsBitIdenticalToReference)
{
    for (uint32_t Size = 2; Size <= MaxFFTSize; Size *= 2)
    {
        // Seed 7 * Size + 1 gives each size a signal other than the one MatchesDirectDFT uses.
        std::vector<float> Fast = RandomSignal(Size, 7 * Size + 1);
        std::vector<float> Reference = Fast;
        FFT(Fast.data(), Size);
        ReferenceFFT(Reference.data(), Size);
        // memcmp compares bit patterns, so a difference in the last bit, or -0.0 against 0.0,
        // fails the size.
        EXPECT_EQ(0, std::memcmp(Fast.data(), Reference.data(), Fast.size() * sizeof(float)))
            << "size " << Size;
    }
}
} // namespace
