/*
 * Tests TTransform, the program's FFTW transform, against the radix-2 FFT from FFT.h and on its
 * own. The main test runs every combination of size, real or complex input, and signal kind. It
 * turns both spectra into levels with BinLevel and compares the bins near the peak. Other tests
 * check that Configure refuses sizes it cannot plan and then holds no size or input. They also
 * check that threads each configuring and executing their own TTransform get correct spectra. Each
 * use follows Configure, filling GetInput, Execute, then reading GetOutput.
 */
#include "dsp/Transform.h"

#include "dsp/Level.h"
#include "dsp/Window.h"
#include "tests/dsp/FFT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <random>
#include <string>
#include <thread>
#include <vector>

namespace
{
// Describe indexes its Names by this enum's value, so the two orders must match.
enum class TSignal
{
    Noise,         // uniform in [-1, 1)
    TonesAndFloor, // a full-scale tone, one 80 dB down, noise 110 dB down, windowed
    Samples16,     // 16-bit samples scaled to [-1, 1), windowed with the IF's gain
    Impulse,
};

struct TCase
{
    uint32_t Size;
    bool RealInput;
    TSignal Signal;
};

// Interleaved (I, Q) floats; Q stays zero for real input.
std::vector<float> MakeSignal(const TCase& Case)
{
    const uint32_t N = Case.Size;
    std::vector<float> Data(2 * N, 0.0f);
    // Adding the signal's index to N gives each size and kind its own fixed sequence. Real and
    // complex cases of the same size and kind share a seed.
    std::mt19937 Random(N + static_cast<uint32_t>(Case.Signal));
    std::uniform_real_distribution<float> Uniform(-1.0f, 1.0f);
    const uint32_t Parts = Case.RealInput ? 1 : 2;
    std::vector<float> Window(N);
    switch (Case.Signal)
    {
    case TSignal::Noise:
        for (uint32_t n = 0; n < N; n++)
            for (uint32_t p = 0; p < Parts; p++)
                Data[2 * n + p] = Uniform(Random);
        break;
    case TSignal::TonesAndFloor:
        MakeWindow(Window.data(), N, 1.0);
        for (uint32_t n = 0; n < N; n++)
        {
            // These frequencies, in cycles per sample, fall between bin centres at the sizes
            // tested. Each tone therefore spreads over neighbouring bins, and the window's side
            // lobes count.
            const double A = 2.0 * std::numbers::pi * 0.1237 * n;
            const double B = 2.0 * std::numbers::pi * 0.3011 * n;
            for (uint32_t p = 0; p < Parts; p++)
            {
                // For complex input, Q takes the sines, making the tones positive-frequency
                // complex tones. Real input keeps only the cosines, so each tone shows at both +f
                // and -f.
                const double Value =
                    (p == 0 ? std::cos(A) + 1e-4 * std::cos(B) : std::sin(A) + 1e-4 * std::sin(B)) +
                    3e-6 * Uniform(Random);
                Data[2 * n + p] = static_cast<float>(Value) * Window[n];
            }
        }
        break;
    case TSignal::Samples16:
        MakeWindow(Window.data(), N, 1.0 / 32768.0);
        for (uint32_t n = 0; n < N; n++)
            for (uint32_t p = 0; p < Parts; p++)
                Data[2 * n + p] =
                    static_cast<float>(static_cast<int16_t>(Uniform(Random) * 12000.0f)) *
                    Window[n];
        break;
    case TSignal::Impulse:
        Data[2] = 1.0f;
        break;
    }
    return Data;
}

std::string Describe(const TCase& Case)
{
    static const char* const Names[] = {"noise", "tones and floor", "16-bit samples", "impulse"};
    return std::to_string(Case.Size) + (Case.RealInput ? " real, " : " complex, ") +
           Names[static_cast<int>(Case.Signal)];
}
} // namespace

// Levels from FFTW against the program's own radix-2 transform, over every bin that
// stands within 100 dB of the spectrum's peak: below that both hold rounding noise of
// the float arithmetic. Bins of exactly zero power read alike in both.
TEST(TransformTest, LevelsAgreeWithTheRadix2Transform)
{
    std::vector<TCase> Cases;
    for (uint32_t Size : {2u, 1024u, 32768u, MaxFFTSize})
        for (bool Real : {false, true})
            for (TSignal Signal :
                 {TSignal::Noise, TSignal::TonesAndFloor, TSignal::Samples16, TSignal::Impulse})
                Cases.push_back({Size, Real, Signal});

    double Largest = 0.0;
    TTransform Transform;
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Describe(Case));
        const std::vector<float> Signal = MakeSignal(Case);
        // Real cases keep Q at zero, so bins 0 to Size/2 of this full complex reference match what
        // the real transform outputs.
        std::vector<float> Reference = Signal;
        FFT(Reference.data(), Case.Size);

        ASSERT_TRUE(Transform.Configure(Case.Size, Case.RealInput));
        float* Input = Transform.GetInput();
        for (uint32_t n = 0; n < Case.Size; n++)
        {
            if (Case.RealInput)
                Input[n] = Signal[2 * n];
            else
            {
                Input[2 * n] = Signal[2 * n];
                Input[2 * n + 1] = Signal[2 * n + 1];
            }
        }
        Transform.Execute();
        const float* Output = Transform.GetOutput();

        // A real transform of N samples gives bins 0 to N/2, because the rest mirror them. So 1024
        // gives 513 bins and 2 gives 2.
        const uint32_t Bins = Case.RealInput ? Case.Size / 2 + 1 : Case.Size;
        // Starting at ZeroPowerLevel keeps the peak of an all-zero spectrum at that floor.
        float Peak = ZeroPowerLevel;
        for (uint32_t k = 0; k < Bins; k++)
            Peak = std::max(Peak, BinLevel(Reference[2 * k], Reference[2 * k + 1]));
        double CaseLargest = 0.0;
        for (uint32_t k = 0; k < Bins; k++)
        {
            const float Expected = BinLevel(Reference[2 * k], Reference[2 * k + 1]);
            const float Got = BinLevel(Output[2 * k], Output[2 * k + 1]);
            // A bin is skipped only when both levels are over 100 dB below the peak. A spurious
            // bin in either spectrum is still counted. Exactly-zero bins read ZeroPowerLevel in
            // both and differ by 0.
            if (Expected < Peak - 100.0f && Got < Peak - 100.0f)
                continue;
            CaseLargest = std::max(CaseLargest, std::fabs(static_cast<double>(Got - Expected)));
        }
        EXPECT_LT(CaseLargest, 0.01) << "largest difference " << CaseLargest << " dB";
        Largest = std::max(Largest, CaseLargest);
    }
    std::printf("Largest level difference against the radix-2 transform: %.2g dB\n", Largest);
    // Records the largest difference over all cases as a property of the test result.
    RecordProperty("LargestDifferenceDb", std::to_string(Largest));
}

TEST(TransformTest, RefusesSizesItCannotPlan)
{
    TTransform Transform;
    for (uint32_t Size : {0u, 1u, 3u, 1000u, 2 * MaxFFTSize})
    {
        // The refused sizes are zero, one, sizes that are not powers of two, and twice MaxFFTSize.
        EXPECT_FALSE(Transform.Configure(Size, false)) << Size;
        EXPECT_FALSE(Transform.IsConfigured());
        EXPECT_EQ(Transform.GetInput(), nullptr);
    }
    ASSERT_TRUE(Transform.Configure(1024, true));
    EXPECT_EQ(Transform.GetSize(), 1024u);
    // A refused size leaves nothing of the previous one behind.
    EXPECT_FALSE(Transform.Configure(3, true));
    // A size of 0 shows that the transform holds no size at all after the refusal.
    EXPECT_EQ(Transform.GetSize(), 0u);
}

// Several threads plan and transform at once, as the spectra of several streams do
// when their resolutions change: every result stays right.
TEST(TransformTest, PlansOnSeveralThreadsAtOnce)
{
    constexpr uint32_t Threads = 4;
    // Each thread writes only its own slot, and the slots are read after all threads have joined.
    std::vector<int> Failures(Threads, 0);
    std::vector<std::thread> Workers;
    for (uint32_t t = 0; t < Threads; t++)
        Workers.emplace_back(
            [t, &Failures]
            {
                TTransform Transform;
                for (uint32_t Round = 0; Round < 20; Round++)
                {
                    // Sizes run from 256 to 4096 (256 << 0 to 4). Offsetting by t staggers them,
                    // so threads plan different sizes at the same moment.
                    const uint32_t Size = 256u << ((Round + t) % 5);
                    const bool Real = (Round + t) % 2 == 0;
                    if (!Transform.Configure(Size, Real))
                    {
                        Failures[t]++;
                        continue;
                    }
                    // The transform of a DC block of ones: Size in bin 0, nothing elsewhere.
                    std::fill(Transform.GetInput(), Transform.GetInput() + (Real ? Size : 2 * Size),
                              0.0f);
                    for (uint32_t n = 0; n < Size; n++)
                        Transform.GetInput()[Real ? n : 2 * n] = 1.0f;
                    Transform.Execute();
                    const float* Out = Transform.GetOutput();
                    // Bin 0 must equal Size exactly. Out[2] is the real part of bin 1, which must
                    // stay near zero.
                    if (Out[0] != static_cast<float>(Size) || std::fabs(Out[2]) > 1e-3f)
                        Failures[t]++;
                }
            });
    for (std::thread& Worker : Workers)
        Worker.join();
    for (uint32_t t = 0; t < Threads; t++)
        EXPECT_EQ(Failures[t], 0) << "thread " << t;
}
