// A receiver of our real library opened and closed 200 times, each time
// powered and streaming to a listener: no thread outlives its Release, and a
// sanitized build's leak check at exit finds nothing.
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverCallback.h"
#include "tests/fakes/BuiltLibrary.h"
#include "tests/reliability/ThreadCount.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <new>
#include <thread>

namespace
{

using namespace std::chrono_literals;

class TCountingListener final : public TReceiverCallback
{
public:
    std::atomic<uint64_t> Blocks{0};

    void OnReceiverChange(TReceiverChange) override {}
    void OnChannelChange(uint32_t, TChannelChange) override {}
    void OnDDC1Spectrum(const float*, uint32_t, double, double) override { Blocks++; }
    void OnDDC2Spectrum(uint32_t, const float*, uint32_t, double, double) override { Blocks++; }
    void OnAudioSpectrum(uint32_t, const float*, uint32_t, uint32_t) override { Blocks++; }
    void OnIFSpectrum(const float*, uint32_t, double, double) override { Blocks++; }
    void OnAudio(uint32_t, const float*, uint32_t) override { Blocks++; }
};

TEST(ReceiverLifecycleSoak, OpenAndCloseTwoHundredTimesWhileStreaming)
{
    ASSERT_EQ(UseBuiltReceiverLibrary(), "");

    // Taken after the first round: a sanitizer's runtime starts a thread of
    // its own with the first thread of the program.
    int Threads = 0;
    // Its spectrum buffers are large: static storage, not the stack.
    alignas(TReceiver) static unsigned char Storage[sizeof(TReceiver)];
    uint64_t Streamed = 0;
    for (int Round = 0; Round < 200; Round++)
    {
        TCountingListener Listener;
        auto* Receiver = new (Storage) TReceiver;
        ASSERT_TRUE(Receiver->Open(nullptr)) << "round " << Round;
        Receiver->SetCallback(&Listener);
        Receiver->SetPower(true);
        // Streaming, every few rounds until blocks have arrived.
        for (int Wait = 0; Round % 10 == 0 && Listener.Blocks == 0 && Wait < 500; Wait++)
            std::this_thread::sleep_for(10ms);
        Receiver->~TReceiver();
        const uint64_t Closed = Listener.Blocks;
        Streamed += Closed;
        if (Round == 0)
            Threads = GetSettledThreadCount();
        ASSERT_EQ(WaitForThreadCount(Threads), Threads)
            << "a thread outlived the receiver, round " << Round;
        if (Round % 10 == 0)
        {
            // Nothing comes after Close.
            std::this_thread::sleep_for(20ms);
            ASSERT_EQ(Listener.Blocks, Closed) << "round " << Round;
        }
    }
    std::printf("200 receivers opened, streamed %llu blocks and closed; %d threads before and "
                "after\n",
                (unsigned long long)Streamed, Threads);
    EXPECT_GT(Streamed, 0u);
}

} // namespace
