// Stopping streams and releasing the device while they run: prompt, clean, and silent
// afterwards.
#include "tests/vesmerapi/Recorder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>

namespace
{

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Steady-clock milliseconds since From; the printed timings are reported, not asserted.
double Milliseconds(Clock::time_point From)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - From).count();
}

} // namespace

TEST(Lifetime, ReleaseWhileStreamingEndsEveryCallback)
{
    // Four rounds, each with a fresh recorder and device, vary the settings applied while
    // streaming.
    for (int Round = 0; Round < 4; ++Round)
    {
        TRecorder Recorder;
        IVesmerDevice* Device = StartEverything(Recorder);
        EXPECT_GT(Recorder.Calls.load(), 0u);
        // Settings reach the running streams from this thread.
        Device->SetDDC1Frequency(14000000 + Round * 500000);
        Device->SetAttenuator(3 * Round);
        Device->SetPreamp(Round % 2);
        Device->SetFrequency(Round % 3, 15000000 + Round * 1000);
        Device->SetDemodulatorMode(Round % 3, VESMER_MODE_USB);
        const int32_t Tone = 600 + Round;
        Device->SetDemodulatorParam(0, VESMER_PARAM_CW_TONE, &Tone, 4);
        std::this_thread::sleep_for(60ms);
        const auto From = Clock::now();
        Device->Release();
        std::printf("Release while streaming: %.1f ms\n", Milliseconds(From));
        // Set only after Release returns; calls arriving afterwards are expected to show in
        // LateCalls, which must stay zero over the next 100 ms.
        Recorder.Closed = true;
        std::this_thread::sleep_for(100ms);
        EXPECT_EQ(Recorder.LateCalls.load(), 0u);
    }
}

TEST(Lifetime, StopAndPowerOffEndTheirStreams)
{
    TRecorder Recorder;
    IVesmerDevice* Device = StartEverything(Recorder);
    auto From = Clock::now();
    Device->StopIF();
    std::printf("StopIF: %.1f ms\n", Milliseconds(From));
    From = Clock::now();
    Device->StopDDC1();
    std::printf("StopDDC1: %.1f ms\n", Milliseconds(From));
    // If the count does not change over 150 ms, both streams have stopped.
    uint64_t Calls = Recorder.Calls;
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(Recorder.Calls.load(), Calls);

    Device->StartDDC1(250048);
    Device->StartIF(50);
    // Waits up to 5 s for new calls, showing the streams restarted.
    for (int Wait = 0; Wait < 500 && Recorder.Calls == Calls; ++Wait)
        std::this_thread::sleep_for(10ms);
    From = Clock::now();
    Device->SetPower(0);
    std::printf("SetPower(false): %.1f ms\n", Milliseconds(From));
    Calls = Recorder.Calls;
    std::this_thread::sleep_for(150ms);
    EXPECT_EQ(Recorder.Calls.load(), Calls);
    int32_t Power = 1;
    Device->GetPower(&Power);
    EXPECT_EQ(Power, 0);
    // StartDDC1 must fail while the device is powered off.
    EXPECT_EQ(Device->StartDDC1(1000), 0); // streams run only while powered
    Device->Release();
}
