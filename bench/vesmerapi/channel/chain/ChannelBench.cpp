// Throughput of the channel chain in DDC1 samples per second of one core, at the DDC1
// to DDC2 ratios the receiver uses, for the down-converter alone and for the whole
// channel (down-converter, demodulator, resampler, AGC, audio filter).
#include <benchmark/benchmark.h>

#include <cmath>
#include <complex>
#include <random>
#include <vector>

#include "contract/VesmerAPI.h"
#include "vesmerapi/channel/chain/ChannelProcessor.h"
#include "vesmerapi/channel/chain/DDC2.h"

namespace
{

// The demo device processes its DDC1 stream in chunks of this size.
constexpr uint32_t Block = 16384;

std::vector<std::complex<float>> MakeInput()
{
    std::vector<std::complex<float>> Input(Block);
    std::mt19937 Random(7);
    std::normal_distribution<float> Gauss(0.0f, 0.01f);
    for (uint32_t i = 0; i < Block; i++)
        Input[i] = std::polar(0.1f, 0.37f * static_cast<float>(i)) +
                   std::complex<float>(Gauss(Random), Gauss(Random));
    return Input;
}

// Arguments: DDC1 rate, DDC2 rate, DDC2 bandwidth.
void BM_DDC2(benchmark::State& State)
{
    const auto Input = MakeInput();
    TDDC2 Ddc2;
    Ddc2.Configure(static_cast<uint32_t>(State.range(0)), static_cast<uint32_t>(State.range(1)),
                   static_cast<uint32_t>(State.range(2)), Block);
    Ddc2.SetFrequency(123456);
    std::vector<std::complex<float>> Output(Ddc2.GetMaxOutput(Block));
    for (auto _ : State)
        benchmark::DoNotOptimize(Ddc2.Process(Input.data(), Block, Output.data()));
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * Block);
}

// Arguments: DDC1 rate, DDC2 rate, DDC2 bandwidth, demodulator mode, audio filter on.
void BM_Channel(benchmark::State& State)
{
    const auto Input = MakeInput();
    TChannelProcessor Processor;
    Processor.SetDDC2Frequency(123456);
    Processor.SetDemodulatorMode(static_cast<uint32_t>(State.range(3)));
    Processor.SetDemodulatorFilterBandwidth(8000);
    Processor.SetAudioFilterEnabled(State.range(4) != 0);
    Processor.Configure(static_cast<uint32_t>(State.range(0)),
                        static_cast<uint32_t>(State.range(1)),
                        static_cast<uint32_t>(State.range(2)), Block);
    std::vector<std::complex<float>> Ddc2(Processor.GetMaxDDC2Output(Block));
    std::vector<float> Audio(Processor.GetMaxAudioOutput(Block));
    uint32_t Ddc2Count = 0;
    uint32_t AudioCount = 0;
    for (auto _ : State)
    {
        Processor.Process(Input.data(), Block, Ddc2.data(), &Ddc2Count, Audio.data(), &AudioCount);
        benchmark::DoNotOptimize(AudioCount);
    }
    State.SetItemsProcessed(static_cast<int64_t>(State.iterations()) * Block);
}

} // namespace

BENCHMARK(BM_DDC2)
    ->Args({5000000, 125000, 100000})
    ->Args({5000000, 100000, 80000})
    ->Args({4000000, 125000, 100000})
    ->Args({2000000, 125000, 100000})
    ->Args({1000000, 125000, 100000})
    ->Args({500000, 125000, 100000})
    ->Args({250000, 125000, 100000})
    ->Args({62500, 62500, 50000});

BENCHMARK(BM_Channel)
    ->Args({5000000, 125000, 100000, VESMER_MODE_AM, 0})
    ->Args({5000000, 125000, 100000, VESMER_MODE_AM, 1})
    ->Args({5000000, 125000, 100000, VESMER_MODE_FM, 0})
    ->Args({5000000, 125000, 100000, VESMER_MODE_AMS, 0})
    ->Args({5000000, 125000, 100000, VESMER_MODE_USB, 0})
    ->Args({5000000, 100000, 80000, VESMER_MODE_AM, 0})
    ->Args({2000000, 125000, 100000, VESMER_MODE_AM, 0})
    ->Args({1000000, 125000, 100000, VESMER_MODE_AM, 0})
    ->Args({500000, 125000, 100000, VESMER_MODE_AM, 0})
    ->Args({62500, 62500, 50000, VESMER_MODE_AM, 0});

BENCHMARK_MAIN();
