// The radix-2 transform in both arrangements against FFTW's single-precision
// transform of the same sizes, planned by measuring, and the program's spectrum
// transform (TTransform: FFTW, estimated plans), complex and real input. Each
// iteration copies the same input into the work buffer first (the transform is
// unnormalised, so repeated in-place runs would overflow); every variant pays the
// same copy.
#include "dsp/Transform.h"
#include "tests/dsp/FFT.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstring>
#include <random>
#include <vector>

namespace
{
std::vector<float> RandomInput(uint32_t Size)
{
    std::mt19937 Random(Size);
    std::uniform_real_distribution<float> Value(-1.0f, 1.0f);
    std::vector<float> Input(2 * Size);
    for (float& x : Input)
        x = Value(Random);
    return Input;
}

template <void (*Transform)(float*, uint32_t)> void BM_Transform(benchmark::State& State)
{
    const uint32_t Size = static_cast<uint32_t>(State.range(0));
    const std::vector<float> Input = RandomInput(Size);
    std::vector<float> Work(Input.size());
    for (auto _ : State)
    {
        std::memcpy(Work.data(), Input.data(), Input.size() * sizeof(float));
        Transform(Work.data(), Size);
        benchmark::DoNotOptimize(Work.data());
        benchmark::ClobberMemory();
    }
}

void BM_FFTW(benchmark::State& State)
{
    const int Size = static_cast<int>(State.range(0));
    const std::vector<float> Input = RandomInput(Size);
    fftwf_complex* Work = fftwf_alloc_complex(Size);
    // Planned once, in place like ours; planning overwrites the buffer.
    fftwf_plan Plan = fftwf_plan_dft_1d(Size, Work, Work, FFTW_FORWARD, FFTW_MEASURE);
    for (auto _ : State)
    {
        std::memcpy(Work, Input.data(), Input.size() * sizeof(float));
        fftwf_execute(Plan);
        benchmark::DoNotOptimize(Work);
        benchmark::ClobberMemory();
    }
    fftwf_destroy_plan(Plan);
    fftwf_free(Work);
}

// The program's spectrum transform as the spectra run it: complex input for the DDC
// streams, real input for the IF and audio streams (half the input copied).
template <bool Real> void BM_Program(benchmark::State& State)
{
    const uint32_t Size = static_cast<uint32_t>(State.range(0));
    const std::vector<float> Input = RandomInput(Size);
    TTransform Transform;
    if (!Transform.Configure(Size, Real))
    {
        State.SkipWithError("cannot plan");
        return;
    }
    const size_t Floats = Real ? Size : 2 * Size;
    for (auto _ : State)
    {
        std::memcpy(Transform.GetInput(), Input.data(), Floats * sizeof(float));
        Transform.Execute();
        benchmark::DoNotOptimize(Transform.GetOutput());
        benchmark::ClobberMemory();
    }
}
} // namespace

BENCHMARK(BM_Transform<FFT>)
    ->Name("FFT/table")
    ->RangeMultiplier(2)
    ->Range(1024, 65536)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Transform<ReferenceFFT>)
    ->Name("FFT/reference")
    ->RangeMultiplier(2)
    ->Range(1024, 65536)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FFTW)
    ->Name("FFT/fftw")
    ->RangeMultiplier(2)
    ->Range(1024, 65536)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_Program<false>)
    ->Name("FFT/program")
    ->RangeMultiplier(2)
    ->Range(1024, 65536)
    ->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Program<true>)
    ->Name("FFT/program-real")
    ->RangeMultiplier(2)
    ->Range(1024, 65536)
    ->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
