// The demo receiver's core run free (not paced): how many seconds of signal one core
// produces per second. A live run costs the inverse of this factor of a core.
#include "NullCallback.h"
#include "vesmerapi/engine/DDCStream.h"
#include "vesmerapi/engine/DDCTypes.h"
#include "vesmerapi/sources/demo/DDC1Synth.h"
#include "vesmerapi/sources/demo/IFSynth.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{

constexpr int32_t Centre = 15000000;
const uint32_t WidestType = DDCTypes::GetCount() - 1;

// Three channels demodulating (AM, USB, FM on the scene's stations), IF on: one
// iteration is one second of signal.
void BM_WidestTypeThreeChannelsAndIF(benchmark::State& State)
{
    TNullCallback Sink;
    TDDCStream Stream(nullptr, 3, std::make_unique<TDDC1Synth>());
    Stream.Configure(WidestType, Centre, TFrontEnd{});
    const uint32_t Rate = Stream.GetSampleRate();
    const struct
    {
        uint32_t Mode;
        int32_t Offset;
        uint32_t Bandwidth;
    } Channels[3] = {{VESMER_MODE_AM, 0, 8000},
                     {VESMER_MODE_USB, 120000, 3000},
                     {VESMER_MODE_FM, -150000, 12000}};
    for (uint32_t Channel = 0; Channel < 3; ++Channel)
    {
        TChannelProcessor& Processor = Stream.GetProcessor(Channel);
        Processor.SetDemodulatorMode(Channels[Channel].Mode);
        Processor.SetDDC2Frequency(Channels[Channel].Offset);
        Processor.SetDemodulatorFilterBandwidth(Channels[Channel].Bandwidth);
    }
    Stream.SetCallback(&Sink);
    Stream.Begin(Rate / 20); // 50 ms blocks
    for (uint32_t Channel = 0; Channel < 3; ++Channel)
    {
        Stream.RequestDDC2(Channel, 6272);
        Stream.RequestAudio(Channel, 2432);
    }
    TIFSynth IF;
    std::vector<int16_t> IFBlock(TIFSynth::BlockSize);
    for (auto _ : State)
    {
        for (uint32_t Step = 0; Step < TDDCStream::StepsPerSecond; ++Step)
            Stream.Step();
        for (int Block = 0; Block < 20; ++Block)
            Sink.IFCallback(nullptr, IFBlock.data(), TIFSynth::BlockSize,
                            IF.Generate(IFBlock.data()), 0);
        benchmark::ClobberMemory();
    }
    State.counters["RealTimeFactor"] =
        benchmark::Counter(static_cast<double>(State.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_WidestTypeThreeChannelsAndIF)->Unit(benchmark::kMillisecond);

// DDC1 synthesis alone at the widest type: samples per second.
void BM_DDC1Synthesis(benchmark::State& State)
{
    TDDC1Synth Synth;
    Synth.Configure(WidestType, Centre, TFrontEnd{});
    std::vector<std::complex<float>> Block(16384);
    for (auto _ : State)
    {
        Synth.Generate(Block.data(), Block.size());
        benchmark::DoNotOptimize(Block.data());
    }
    State.SetItemsProcessed(State.iterations() * Block.size());
    State.counters["ActiveStations"] = Synth.GetActiveStationCount();
}
BENCHMARK(BM_DDC1Synthesis);

// One IF block (65,536 samples, 50 ms of the stream's schedule).
void BM_IFBlock(benchmark::State& State)
{
    TIFSynth IF;
    std::vector<int16_t> Block(TIFSynth::BlockSize);
    for (auto _ : State)
        benchmark::DoNotOptimize(IF.Generate(Block.data()));
    State.SetItemsProcessed(State.iterations() * Block.size());
}
BENCHMARK(BM_IFBlock);

// One channel processor at the widest type, for the share the channels take.
void BM_OneChannelAtWidestType(benchmark::State& State)
{
    TDDC1Synth Synth;
    Synth.Configure(WidestType, Centre, TFrontEnd{});
    std::vector<std::complex<float>> Block(16384);
    Synth.Generate(Block.data(), Block.size());
    VesmerDDCInfo Ddc2{};
    DDCTypes::GetInfo(DDCTypes::GetDDC2Type(WidestType), &Ddc2);
    TChannelProcessor Processor;
    Processor.Configure(Synth.GetSampleRate(), Ddc2.SampleRate, Ddc2.Bandwidth, 16384);
    std::vector<std::complex<float>> Out(Processor.GetMaxDDC2Output(16384));
    std::vector<float> Audio(Processor.GetMaxAudioOutput(16384));
    for (auto _ : State)
    {
        uint32_t Ddc2Count = 0, AudioCount = 0;
        Processor.Process(Block.data(), Block.size(), Out.data(), &Ddc2Count, Audio.data(),
                          &AudioCount);
    }
    State.SetItemsProcessed(State.iterations() * Block.size());
}
BENCHMARK(BM_OneChannelAtWidestType);

} // namespace

BENCHMARK_MAIN();
