// The streaming threads allocate nothing once under way, not even while settings
// change. Every allocation is counted by the thread that makes it; a stream thread
// starts counting at its first callback.
#include "tests/vesmerapi/Recorder.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

namespace
{

std::atomic<uint64_t> StreamAllocations{0};
thread_local bool CountingThread = false;

void* Allocate(std::size_t Size)
{
    if (CountingThread)
        ++StreamAllocations;
    if (void* Memory = std::malloc(Size ? Size : 1))
        return Memory;
    throw std::bad_alloc();
}

// Counts the callbacks' threads in; the recorder itself keeps nothing.
class TCountingRecorder : public TRecorder
{
public:
    void IFCallback(IVesmerDevice* Device, const int16_t* Samples, uint32_t Count, uint16_t Peak,
                    uint32_t Reserved) override
    {
        CountingThread = true;
        TRecorder::IFCallback(Device, Samples, Count, Peak, Reserved);
    }
    void DDC1StreamCallback(IVesmerDevice* Device, const void* Samples, uint32_t Count,
                            uint32_t Bits) override
    {
        CountingThread = true;
        TRecorder::DDC1StreamCallback(Device, Samples, Count, Bits);
    }
};

} // namespace

void* operator new(std::size_t Size)
{
    return Allocate(Size);
}
void* operator new[](std::size_t Size)
{
    return Allocate(Size);
}
void operator delete(void* Memory) noexcept
{
    std::free(Memory);
}
void operator delete[](void* Memory) noexcept
{
    std::free(Memory);
}
void operator delete(void* Memory, std::size_t) noexcept
{
    std::free(Memory);
}
void operator delete[](void* Memory, std::size_t) noexcept
{
    std::free(Memory);
}

TEST(Allocation, StreamingAllocatesNothingWhileSettingsChange)
{
    using namespace std::chrono_literals;
    TCountingRecorder Recorder;
    IVesmerDevice* Device = StartEverything(Recorder);
    std::this_thread::sleep_for(300ms);
    StreamAllocations = 0; // from here on every block is on the streaming path
    const uint64_t Before = Recorder.Calls;
    for (int Step = 0; Step < 10; ++Step)
    {
        Device->SetDDC1Frequency(14000000 + Step * 100000);
        Device->SetAttenuator(3 * (Step % 8));
        Device->SetPreamp(Step % 2);
        Device->SetFrequency(Step % 3, 14100000 + Step * 10000);
        Device->SetDemodulatorMode(Step % 3, Step % 2 ? VESMER_MODE_FM : VESMER_MODE_USB);
        std::this_thread::sleep_for(100ms);
    }
    // The streams went on through the changes; a loaded machine (or a sanitizer)
    // runs them slower than real time, so give them time rather than a quota.
    const auto Deadline = std::chrono::steady_clock::now() + 10s;
    while (Recorder.Calls.load() <= Before + 20 && std::chrono::steady_clock::now() < Deadline)
        std::this_thread::sleep_for(10ms);
    EXPECT_GT(Recorder.Calls.load(), Before + 20);
    Device->Release();
    EXPECT_EQ(StreamAllocations.load(), 0u);
}
