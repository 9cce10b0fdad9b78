// CPU of the receiver library playing a 5,000,000 samples per second IQ recording in
// real time, against the demo receiver's simulated band at the same rate: both through
// the device as the program drives it (IF on, DDC1 in 50 ms blocks, three channels
// with their DDC2 and audio streams), the blocks taken by a callback that does nothing.
// The recording, a 16-bit WAV of 4 s that loops, is written to the temporary folder
// first. Reports user + system seconds per second of the process for each, SECONDS
// long (10 by default):
//   build/bench/vesmerapi/bench_playback [--seconds=N]
// Other arguments (those make bench gives every benchmark) are ignored.
#include "NullCallback.h"
#include "vesmerapi/device/DDCDevice.h"
#include "vesmerapi/sources/recording/Playback.h"
#include "vesmerapi/sources/recording/PlaybackRecord.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

constexpr uint32_t Rate = 5000000;

double CpuSeconds()
{
    rusage Usage{};
    getrusage(RUSAGE_SELF, &Usage);
    return Usage.ru_utime.tv_sec + Usage.ru_stime.tv_sec +
           (Usage.ru_utime.tv_usec + Usage.ru_stime.tv_usec) / 1e6;
}

// A WAV of noise and a few tones at 15 MHz: what a recording of a busy band reads like.
bool WriteRecording(const std::string& Path, uint32_t Seconds)
{
    std::ofstream File(Path, std::ios::binary);
    auto Put = [&](uint32_t Value, int Bytes)
    { File.write(reinterpret_cast<char*>(&Value), Bytes); };
    const uint32_t DataBytes = Rate * Seconds * 4;
    File.write("RIFF", 4);
    Put(4 + 24 + 8 + 164 + 8 + DataBytes, 4);
    File.write("WAVEfmt ", 8);
    Put(16, 4), Put(1, 2), Put(2, 2), Put(Rate, 4), Put(Rate * 4, 4), Put(4, 2), Put(16, 2);
    File.write("auxi", 4);
    Put(164, 4);
    std::vector<char> Auxi(164, 0);
    const uint32_t Centre = 15000000;
    std::memcpy(Auxi.data() + 32, &Centre, 4);
    File.write(Auxi.data(), Auxi.size());
    File.write("data", 4);
    Put(DataBytes, 4);
    std::vector<int16_t> Block(2 * Rate / 10);
    uint64_t Random = 1;
    for (uint64_t Sample = 0; Sample < uint64_t{Rate} * Seconds; Sample += Block.size() / 2)
    {
        for (size_t Index = 0; Index < Block.size() / 2; ++Index)
        {
            const double Time = static_cast<double>(Sample + Index) / Rate;
            double I = 0, Q = 0;
            for (double Offset : {0.0, 400000.0, -1200000.0})
            {
                I += 3000 * std::cos(2 * M_PI * Offset * Time);
                Q += 3000 * std::sin(2 * M_PI * Offset * Time);
            }
            Random = Random * 6364136223846793005ull + 1442695040888963407ull;
            Block[2 * Index] = static_cast<int16_t>(I + static_cast<int>(Random >> 58) - 32);
            Block[2 * Index + 1] =
                static_cast<int16_t>(Q + static_cast<int>(Random >> 52 & 63) - 32);
        }
        File.write(reinterpret_cast<char*>(Block.data()), Block.size() * 2);
    }
    return static_cast<bool>(File);
}

// Runs the device for Seconds as the program would and returns its CPU per second.
double Run(const VesmerDeviceInfo* Info, double Seconds)
{
    TNullCallback Sink;
    auto* Device = new TDDCDevice;
    if (!Device->Open(Info))
    {
        Device->Release();
        return -1;
    }
    Device->SetCallback(&Sink);
    uint32_t Count = 0;
    Device->GetDDC1Count(&Count);
    Device->SetDDC1(Count - 1);
    Device->SetPower(1);
    Device->StartIF(50);
    Device->StartDDC1(Rate / 20);
    for (uint32_t Channel = 0; Channel < TDDCDevice::ChannelCount; ++Channel)
    {
        Device->StartDDC2(Channel, 6250);
        Device->StartAudio(Channel, 2400);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1)); // settles
    const double Start = CpuSeconds();
    const auto Wall = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::duration<double>(Seconds));
    const double Used = CpuSeconds() - Start;
    const double Elapsed =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Wall).count();
    Device->Release();
    return Used / Elapsed;
}

} // namespace

int main(int Count, char** Arguments)
{
    double Seconds = 10;
    for (int Index = 1; Index < Count; ++Index)
        if (std::strncmp(Arguments[Index], "--seconds=", 10) == 0)
            Seconds = std::atof(Arguments[Index] + 10);
    const std::string Path = "/tmp/bench-playback-" + std::to_string(getpid()) + ".wav";
    if (!WriteRecording(Path, 4))
    {
        std::fprintf(stderr, "cannot write %s\n", Path.c_str());
        return 1;
    }
    auto Playback = std::make_shared<TPlayback>();
    std::string Error;
    if (!Playback->Open(Path, nullptr, Error))
    {
        std::fprintf(stderr, "%s\n", Error.c_str());
        return 1;
    }
    Playback->SetLoop(true);
    VesmerDeviceInfo Info{};
    DescribePlayback(TPlayback::Register(Playback), &Info);
    const double Playing = Run(&Info, Seconds);
    const double Demo = Run(nullptr, Seconds);
    std::remove(Path.c_str());
    std::printf("Receiver library at 5,000,000 S/s in real time, IF + DDC1 + 3 channels, "
                "%.0f s each (CPU seconds per second of the process):\n\n",
                Seconds);
    std::printf("| Source | CPU |\n|---|---|\n");
    std::printf("| 16-bit WAV recording, 20 MB/s read | %.3f |\n", Playing);
    std::printf("| demo's simulated band | %.3f |\n", Demo);
    std::printf("\nRecording / demo: %.2f\n", Demo > 0 ? Playing / Demo : 0.0);
    return Playing >= 0 && Demo >= 0 ? 0 : 1;
}
