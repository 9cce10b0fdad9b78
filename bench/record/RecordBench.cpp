// Recording the widest DDC1 type as the library delivers it: 5 MS/s of 32-bit
// I/Q pairs, in real time, written as 16-bit WAV (20 MB/s) into a folder on the
// disk. Reports the CPU of the streaming thread's copies and of the writer
// thread, the data rate and the dropped blocks.
//   build/bench/record/bench_record [--seconds=N] [--folder=PATH]
// Other arguments (those make bench gives every benchmark) are ignored.
#include "record/Recorder.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

double CpuSeconds(int Who)
{
    rusage Usage{};
    getrusage(Who, &Usage);
    return Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec +
           (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}
} // namespace

int main(int Count, char** Arguments)
{
    double Seconds = 20.0;
    std::string Folder = std::filesystem::temp_directory_path() / "vesmer-record-bench";
    for (int i = 1; i < Count; i++)
    {
        if (std::strncmp(Arguments[i], "--seconds=", 10) == 0)
            Seconds = std::atof(Arguments[i] + 10);
        else if (std::strncmp(Arguments[i], "--folder=", 9) == 0)
            Folder = Arguments[i] + 9;
    }
    const uint32_t Rate = 5000000;
    // The library's blocks at this rate: 20 a second.
    const uint32_t BlockPairs = Rate / 20;
    std::vector<int32_t> Block(2 * BlockPairs);
    for (uint32_t i = 0; i < Block.size(); i++)
        Block[i] = static_cast<int32_t>((i * 2654435761u) & 0x7FFFFFFF) - 0x40000000;

    TRecorder Recorder;
    TRecordRequest Request;
    Request.Folder = Folder;
    TRecordingInfo Info;
    Info.SampleRate = Rate;
    Info.Bandwidth = 4000000;
    Info.Frequency = 15000000;
    Info.Start = std::chrono::system_clock::now();
    Request.Streams.push_back(Info);
    std::string Error;
    if (!Recorder.Start(Request, &Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return 1;
    }
    const double ProcessStart = CpuSeconds(RUSAGE_SELF);
    const double StreamStart = CpuSeconds(RUSAGE_THREAD);
    const auto Start = TClock::now();
    double LongestPush = 0.0;
    uint64_t Blocks = 0;
    for (auto Next = Start; Next - Start < std::chrono::duration<double>(Seconds);
         Next += std::chrono::milliseconds(50), Blocks++)
    {
        std::this_thread::sleep_until(Next);
        const auto Before = TClock::now();
        Recorder.PushDDC1(Block.data(), BlockPairs, 32);
        LongestPush =
            std::max(LongestPush, std::chrono::duration<double>(TClock::now() - Before).count());
    }
    const double Elapsed = std::chrono::duration<double>(TClock::now() - Start).count();
    const double Stream = CpuSeconds(RUSAGE_THREAD) - StreamStart;
    Recorder.Stop();
    const double Writer = CpuSeconds(RUSAGE_SELF) - ProcessStart - (CpuSeconds(RUSAGE_THREAD) - StreamStart);
    const TRecordStatus Status = Recorder.GetStatus();
    for (const std::string& File : Status.Files)
        std::filesystem::remove(File);

    std::printf("Recording DDC1 at 5 MS/s (32-bit pairs in, 16-bit WAV out) for %.0f s into %s:\n\n",
                Elapsed, Folder.c_str());
    std::printf("| Measure | Value |\n|---|---|\n");
    std::printf("| written | %.1f MB/s |\n", Status.Bytes / 1e6 / Elapsed);
    std::printf("| dropped blocks | %llu |\n", static_cast<unsigned long long>(Status.DroppedBlocks));
    std::printf("| streaming thread: copies into the blocks | %.2f %% of a core |\n",
                100.0 * Stream / Elapsed);
    std::printf("| longest push of a 50 ms block | %.2f ms |\n", LongestPush * 1e3);
    std::printf("| writer thread (including stop) | %.2f %% of a core |\n", 100.0 * Writer / Elapsed);
    return Status.DroppedBlocks == 0 ? 0 : 2;
}
