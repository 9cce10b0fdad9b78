// One full stream callback of the receiver at its largest transform sizes:
// sample conversion, window, transform, levels and the hand-over to a
// listener that does nothing.
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/FakeDevice.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <random>
#include <vector>

namespace
{
// Ignores every notification. Only the two spectrum handlers that the benchmarks below exercise
// pass their level buffer to DoNotOptimize, so the hand-over to the listener cannot be dropped as
// unused.
class TIdleListener : public TReceiverCallback
{
public:
    void OnReceiverChange(TReceiverChange) override {}
    void OnChannelChange(uint32_t, TChannelChange) override {}
    void OnDDC1Spectrum(const float* Levels, uint32_t, double, double) override
    {
        benchmark::DoNotOptimize(Levels);
    }
    void OnDDC2Spectrum(uint32_t, const float*, uint32_t, double, double) override {}
    void OnAudioSpectrum(uint32_t, const float*, uint32_t, uint32_t) override {}
    void OnIFSpectrum(const float* Levels, uint32_t, double, double) override
    {
        benchmark::DoNotOptimize(Levels);
    }
    void OnAudio(uint32_t, const float*, uint32_t) override {}
};

struct TBench
{
    // Setting the creation hook and the next fake device must come before Open, so that Open picks
    // up this Device. The callback and the resolutions are set afterwards, on the opened receiver.
    TBench()
    {
        pfnCreateInstance = &TFakeDevice::CreateInstance;
        TFakeDevice::SetNext(&Device);
        Receiver->Open(nullptr);
        Receiver->SetCallback(&Listener);
        Receiver->SetIFRBW(5);   // 65,536 points
        Receiver->SetDDC1RBW(5); // 32,768 points
    }

    TFakeDevice Device;
    TIdleListener Listener;
    // Declared last, so it is destroyed first, before the listener and device it was handed.
    std::unique_ptr<TReceiver> Receiver = std::make_unique<TReceiver>();
};

// The fixed seed gives every run the same samples, uniform in [-Amplitude, Amplitude]. For
// example, 30000 stays inside the int16_t range.
template <typename T> std::vector<T> Noise(size_t Count, int32_t Amplitude)
{
    std::mt19937 Random(1);
    std::uniform_int_distribution<int32_t> Value(-Amplitude, Amplitude);
    std::vector<T> Samples(Count);
    for (T& x : Samples)
        x = static_cast<T>(Value(Random));
    return Samples;
}

void BM_DDC1Callback(benchmark::State& State)
{
    TBench Bench;
    // One 50 ms block of the 2 MHz DDC1 type, 16-bit pairs.
    const uint32_t Count = 100000;
    // Each of the 100,000 samples is an I/Q pair, so the buffer holds 200,000 values.
    const std::vector<int16_t> Samples = Noise<int16_t>(2 * Count, 30000);
    for (auto _ : State)
        Bench.Device.Callback->DDC1StreamCallback(&Bench.Device, Samples.data(), Count, 16);
}

void BM_IFCallback(benchmark::State& State)
{
    TBench Bench;
    // 65,536 samples, the same as the IF transform size set by the constructor.
    const std::vector<int16_t> Samples = Noise<int16_t>(65536, 30000);
    for (auto _ : State)
        Bench.Device.Callback->IFCallback(&Bench.Device, Samples.data(), 65536, 30000, 0);
}
} // namespace

BENCHMARK(BM_DDC1Callback)->Name("Callback/DDC1/32768")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_IFCallback)->Name("Callback/IF/65536")->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
