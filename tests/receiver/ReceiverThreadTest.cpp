// Library-like threads deliver every stream while the user-interface thread
// changes transform sizes, corrections and audio settings. Run under
// ThreadSanitizer this checks the receiver's locking; in any build it checks
// that every spectrum handed over has a size that was valid when it was made.
#include "ReceiverFixture.h"

#include <atomic>
#include <chrono>
#include <random>
#include <set>
#include <thread>

namespace
{
class ReceiverThreadTest : public ReceiverTest
{
protected:
    // Runs Deliver over and over on its own thread until told to stop, but
    // at least MinRounds times.
    template <typename TDeliver> std::thread Stream(TDeliver Deliver)
    {
        return std::thread(
            [this, Deliver]() mutable
            {
                std::mt19937 Random(static_cast<uint32_t>(m_streams.fetch_add(1)));
                for (uint32_t Round = 0; Round < MinRounds || !m_stop.load(); Round++)
                {
                    Deliver(Random);
                    // Like a library between blocks; also lets the
                    // user-interface thread take the spectrum locks.
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            });
    }

    static constexpr uint32_t MinRounds = 30;
    std::atomic<bool> m_stop{false};
    std::atomic<uint32_t> m_streams{0};
};

TEST_F(ReceiverThreadTest, StreamsRunWhileSettingsChange)
{
    IVesmerDeviceCallback* Callback = m_device.Callback;
    m_receiver->SetPower(true);

    std::vector<std::thread> Threads;
    Threads.push_back(Stream(
        [&](std::mt19937& Random)
        {
            static thread_local std::vector<int16_t> Samples(65536, 100);
            const uint32_t Count = std::uniform_int_distribution<uint32_t>(1024, 65536)(Random);
            Callback->IFCallback(&m_device, Samples.data(), Count, 100, 0);
        }));
    Threads.push_back(Stream(
        [&](std::mt19937& Random)
        {
            static thread_local std::vector<int32_t> Samples(2 * 20000, 1 << 20);
            const uint32_t Count = std::uniform_int_distribution<uint32_t>(1, 20000)(Random);
            Callback->DDC1StreamCallback(&m_device, Samples.data(), Count, Random() % 2 ? 16 : 32);
        }));
    for (uint32_t Channel = 0; Channel < 2; Channel++)
    {
        Threads.push_back(Stream(
            [&, Channel](std::mt19937& Random)
            {
                static thread_local std::vector<float> Samples(2 * 8192, 0.25f);
                const uint32_t Count = std::uniform_int_distribution<uint32_t>(1, 8192)(Random);
                Callback->DDC2StreamCallback(&m_device, Channel, Samples.data(), Count);
            }));
        Threads.push_back(Stream(
            [&, Channel](std::mt19937&)
            {
                static thread_local std::vector<float> Samples(2432);
                std::fill(Samples.begin(), Samples.end(), 0.5f);
                Callback->AudioStreamCallback(&m_device, Channel, nullptr, Samples.data(), 2432);
            }));
    }

    std::mt19937 Random(1);
    for (uint32_t Round = 0; Round < 120; Round++)
    {
        const uint32_t Index = Random() % 6;
        const uint32_t Channel = Random() % 2;
        switch (Round % 8)
        {
        case 0:
            m_receiver->SetIFRBW(Index);
            break;
        case 1:
            m_receiver->SetDDC1RBW(Index);
            break;
        case 2:
            m_receiver->SetDDC2RBW(Channel, Index);
            break;
        case 3:
            m_receiver->SetAudioRBW(Channel, Index);
            break;
        case 4:
            m_receiver->SetAttenuator(Index);
            break;
        case 5:
            m_receiver->SetVolume(Channel, Random() % 32);
            break;
        case 6:
            m_receiver->SetMute(Channel, Random() % 2);
            break;
        case 7:
            m_receiver->SetActiveChannel(Channel);
            break;
        }
        (void)m_receiver->GetADCLevel();
        std::this_thread::yield();
    }
    m_stop = true;
    for (std::thread& Thread : Threads)
        Thread.join();

    const std::set<size_t> IFCounts = {1024, 2048, 4096, 8192, 16384, 32768};
    const std::set<size_t> AudioCounts = {512, 1024, 2048, 4096, 8192, 16384};
    EXPECT_EQ(IFCounts.count(m_listener.GetIFSpectrum().Levels.size()), 1u);
    EXPECT_EQ(AudioCounts.count(m_listener.GetAudioSpectrum().Levels.size()), 1u);
    EXPECT_GT(m_listener.GetDDC1Spectrum().Blocks, 0u);
    EXPECT_GT(m_listener.GetDDC2Spectrum().Blocks, 0u);
    // Every audio block reaches the listener, two channels at least MinRounds each.
    EXPECT_GE(m_listener.GetAudio().Blocks, 2 * MinRounds);
}
} // namespace
