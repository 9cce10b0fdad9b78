// The player's cost per block and its start-up latency. ALSA's "default" is
// routed to its file plugin over the null device (no sound card needed); the
// file growing is the moment the first samples reach ALSA.
#include "audio/AudioPlayer.h"

#include <alsa/asoundlib.h>
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>
#include <vector>

namespace
{

std::filesystem::path OutputPath;

// An output that gives every buffer back as soon as it is written, so that
// Write is measured alone.
class TLoopbackWaveOut final : public TWaveOut, public TWaveOutDevice
{
public:
    TWaveOutDevice* Open(const TWaveFormat& Format, TMessageQueue* Queue) override
    {
        if (Format.FormatTag == WAVE_FORMAT_IEEE_FLOAT && RefuseFloat)
            return nullptr;
        m_queue = Queue;
        return this;
    }
    bool PrepareHeader(TWaveHeader*) override { return true; }
    bool UnprepareHeader(TWaveHeader*) override { return true; }
    bool Write(TWaveHeader* Header) override { return m_queue->Post(WAVE_MESSAGE_DONE, Header); }
    bool Pause() override { return true; }
    bool Restart() override { return true; }
    bool Reset() override { return true; }
    void Close() override {}

    void WaitIdle() { m_queue->WaitIdle(); }

    bool RefuseFloat = false;

private:
    TMessageQueue* m_queue = nullptr;
};

// Blocks of 10 ms as the library delivers them. Each batch stays below the
// eight buffers, so nothing is dropped; between batches the message thread
// takes everything back, outside the measured time.
void BM_Write(benchmark::State& State)
{
    constexpr int Blocks = 30;
    TLoopbackWaveOut Output;
    Output.RefuseFloat = State.range(0) != 0;
    TAudioPlayer Player(&Output);
    Player.Open(48000);
    std::vector<float> Block(480, 0.25f);
    for (auto _ : State)
    {
        auto Start = std::chrono::steady_clock::now();
        for (int i = 0; i < Blocks; i++)
            Player.Write(Block.data(), uint32_t(Block.size()));
        auto End = std::chrono::steady_clock::now();
        State.SetIterationTime(std::chrono::duration<double>(End - Start).count() / Blocks);
        Output.WaitIdle();
    }
    State.SetLabel(State.range(0) ? "16-bit, per 480-sample block" : "float, per 480-sample block");
}
BENCHMARK(BM_Write)->Arg(0)->Arg(1)->UseManualTime();

// From the first Write after Open until ALSA holds the first samples, with
// the blocks arriving in real time.
void BM_StartLatency(benchmark::State& State)
{
    std::vector<float> Block(480, 0.25f);
    for (auto _ : State)
    {
        TAudioPlayer Player;
        if (!Player.Open(48000))
        {
            State.SkipWithError("no ALSA output");
            return;
        }
        std::atomic<bool> Stop{false};
        auto Start = std::chrono::steady_clock::now();
        std::thread Writer(
            [&]
            {
                auto Next = Start;
                while (!Stop)
                {
                    Player.Write(Block.data(), uint32_t(Block.size()));
                    Next += std::chrono::milliseconds(10);
                    std::this_thread::sleep_until(Next);
                }
            });
        std::error_code Error;
        while (std::filesystem::file_size(OutputPath, Error) == 0 || Error)
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        auto Reached = std::chrono::steady_clock::now();
        Stop = true;
        Writer.join();
        Player.Close();
        State.SetIterationTime(std::chrono::duration<double>(Reached - Start).count());
    }
}
BENCHMARK(BM_StartLatency)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv)
{
    // ALSA must find the route before its first use.
    char Template[] = "/tmp/vesmer-bench-alsa-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        return 1;
    std::filesystem::path Directory = Template;
    OutputPath = Directory / "out.raw";
    std::ofstream(Directory / "asound.conf")
        << "pcm.!default { type file; slave.pcm { type null }; file \"" << OutputPath.string()
        << "\"; format \"raw\" }\n";
    // Ours is the only configuration, so no system or user file reroutes it.
    setenv("ALSA_CONFIG_PATH", (Directory / "asound.conf").c_str(), 1);

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(Directory);
    return 0;
}
