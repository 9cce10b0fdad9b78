// The player through the real ALSA layer. A configuration of the test's own
// routes "default" to ALSA's file plugin over the null device, so the test
// needs no sound card and can read back exactly what reached ALSA.
#include "audio/AlsaWaveOut.h"
#include "audio/AudioPlayer.h"
#include "audio/MessageQueue.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

namespace
{

std::filesystem::path TestDirectory;

std::filesystem::path OutputPath()
{
    return TestDirectory / "out.raw";
}

// The test's configuration is ALSA's only one: the system's and the user's
// files may route "default" elsewhere after anything added to them.
void Configure(const std::string& Text)
{
    std::ofstream(TestDirectory / "asound.conf") << Text;
    std::filesystem::remove(OutputPath());
    // Read again at the next open.
    snd_config_update_free_global();
}

// "default" becomes the file plugin, writing to File what it passes to Slave.
void RouteDefault(const std::string& Slave, const std::string& File = OutputPath().string())
{
    Configure("pcm.!default {\n  type file\n  slave.pcm " + Slave + "\n  file \"" + File +
              "\"\n  format \"raw\"\n}\n");
}

const std::string NullDevice = "{ type null }";
// Takes only linear formats, so float is refused.
const std::string SixteenBitOnly = "{ type linear; slave { pcm { type null }; format S16_LE } }";

std::vector<uint8_t> ReadOutput()
{
    std::ifstream File(OutputPath(), std::ios::binary);
    return {std::istreambuf_iterator<char>(File), std::istreambuf_iterator<char>()};
}

// A tone that also goes over range, so the 16-bit form shows the clipping.
std::vector<float> MakeSignal(uint32_t Count)
{
    std::vector<float> Signal(Count);
    for (uint32_t i = 0; i < Count; i++)
        Signal[i] = float(1.2 * std::sin(2.0 * M_PI * 441.0 * i / 48000.0) + i * 1e-6);
    return Signal;
}

// Plays Signal, a whole number of three-buffer starts, in blocks of a
// receiver's size, and waits (bounded) until ALSA has taken each start.
void Play(TAudioPlayer& Player, const std::vector<float>& Signal)
{
    const size_t Start = TAudioPlayer::StartCount * Player.GetBufferSamples();
    ASSERT_EQ(Signal.size() % Start, 0u);
    for (size_t Done = 0; Done < Signal.size();)
    {
        for (size_t End = Done + Start; Done < End;)
        {
            uint32_t Count = uint32_t(std::min<size_t>(480, End - Done));
            Player.Write(Signal.data() + Done, Count);
            Done += Count;
        }
        auto Deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (Player.GetQueuedCount() > 0 && std::chrono::steady_clock::now() < Deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ASSERT_EQ(Player.GetQueuedCount(), 0);
    }
    Player.Close();
}

TEST(AlsaPlayer, FloatSamplesReachTheDeviceUnchangedAndInOrder)
{
    RouteDefault(NullDevice);
    TAudioPlayer Player;
    ASSERT_TRUE(Player.Open(48000));
    ASSERT_TRUE(Player.IsFloatFormat());

    std::vector<float> Signal = MakeSignal(6 * Player.GetBufferSamples());
    Play(Player, Signal);

    std::vector<uint8_t> Bytes = ReadOutput();
    ASSERT_EQ(Bytes.size(), Signal.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(Bytes.data(), Signal.data(), Bytes.size()), 0);
}

TEST(AlsaPlayer, SixteenBitFallbackReachesTheDeviceClippedAndInOrder)
{
    RouteDefault(SixteenBitOnly);
    TAudioPlayer Player;
    ASSERT_TRUE(Player.Open(48000));
    ASSERT_FALSE(Player.IsFloatFormat());

    std::vector<float> Signal = MakeSignal(6 * Player.GetBufferSamples());
    Play(Player, Signal);

    std::vector<uint8_t> Bytes = ReadOutput();
    ASSERT_EQ(Bytes.size(), Signal.size() * sizeof(int16_t));
    std::vector<int16_t> Expected;
    for (float Sample : Signal)
        Expected.push_back(int16_t(std::clamp(Sample, -1.0f, 1.0f) * 32767.0));
    std::vector<int16_t> Played(Signal.size());
    std::memcpy(Played.data(), Bytes.data(), Bytes.size());
    EXPECT_EQ(Played, Expected);
}

// The layer's own promises that the player's Close relies on.
TEST(AlsaWaveOut, PauseHoldsBuffersAndResetGivesEachBackOnce)
{
    RouteDefault(NullDevice);
    TMessageQueue Queue;
    const TWaveFormat Format{WAVE_FORMAT_IEEE_FLOAT, 1, 48000, 192000, 4, 32};
    TWaveOutDevice* Device = GetAlsaWaveOut()->Open(Format, &Queue);
    ASSERT_NE(Device, nullptr);

    std::vector<float> Signal = MakeSignal(5 * 960);
    TWaveHeader Headers[5] = {};
    for (int i = 0; i < 5; i++)
    {
        Headers[i].Data = Signal.data() + i * 960;
        Headers[i].Length = 960 * sizeof(float);
        ASSERT_TRUE(Device->PrepareHeader(&Headers[i]));
    }

    // Held: nothing reaches ALSA, and a reset gives all three back in order.
    ASSERT_TRUE(Device->Pause());
    for (int i = 0; i < 3; i++)
        ASSERT_TRUE(Device->Write(&Headers[i]));
    EXPECT_FALSE(Device->Write(&Headers[0])) << "already queued";
    EXPECT_FALSE(Device->UnprepareHeader(&Headers[0])) << "still queued";
    ASSERT_TRUE(Device->Reset());
    TMessage Message;
    for (int i = 0; i < 3; i++)
    {
        ASSERT_TRUE(Queue.Get(Message));
        EXPECT_EQ(Message.Id, WAVE_MESSAGE_DONE);
        EXPECT_EQ(Message.Param, &Headers[i]);
        EXPECT_EQ(Headers[i].Flags, WAVE_HEADER_PREPARED | WAVE_HEADER_DONE);
    }

    // Played: each buffer comes back once, after it has been played.
    ASSERT_TRUE(Device->Restart());
    for (int i = 3; i < 5; i++)
        ASSERT_TRUE(Device->Write(&Headers[i]));
    for (int i = 3; i < 5; i++)
    {
        ASSERT_TRUE(Queue.Get(Message));
        EXPECT_EQ(Message.Param, &Headers[i]);
    }
    for (TWaveHeader& Header : Headers)
        EXPECT_TRUE(Device->UnprepareHeader(&Header));
    Device->Close();
    Queue.PostQuit();
    EXPECT_FALSE(Queue.Get(Message)) << "no message beyond one per buffer";

    std::vector<uint8_t> Bytes = ReadOutput();
    ASSERT_EQ(Bytes.size(), 2 * 960 * sizeof(float));
    EXPECT_EQ(std::memcmp(Bytes.data(), Signal.data() + 3 * 960, Bytes.size()), 0);
}

// What the test's own code writes to stderr while Run runs.
std::string CaptureStderr(const std::function<void()>& Run)
{
    const std::filesystem::path Path = TestDirectory / "stderr.txt";
    std::fflush(stderr);
    int Saved = dup(STDERR_FILENO);
    int File = open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    dup2(File, STDERR_FILENO);
    close(File);
    Run();
    std::fflush(stderr);
    dup2(Saved, STDERR_FILENO);
    close(Saved);
    std::ifstream Text(Path);
    return {std::istreambuf_iterator<char>(Text), std::istreambuf_iterator<char>()};
}

TEST(AlsaPlayer, AnOutputNotThereYetIsWaitedForWithOneLineOnStderr)
{
    // A device that cannot be opened at all, as before a sound server has started
    // (the sound server test shows the sound coming once it has).
    Configure("pcm.!default { type hw; card 99 }\n");
    TAudioPlayer First;
    TAudioPlayer Second;
    const std::string Said = CaptureStderr(
        [&]
        {
            EXPECT_TRUE(First.Open(48000));
            EXPECT_TRUE(Second.Open(48000));
        });
    EXPECT_TRUE(First.IsOpen());
    EXPECT_EQ(std::count(Said.begin(), Said.end(), '\n'), 1) << Said;
    EXPECT_NE(Said.find("waiting for a device"), std::string::npos) << Said;

    // Meanwhile the audio is dropped, and the player closes at once.
    std::vector<float> Block = MakeSignal(480);
    for (int i = 0; i < 50; i++)
        First.Write(Block.data(), uint32_t(Block.size()));
    auto Start = std::chrono::steady_clock::now();
    First.Close();
    Second.Close();
    EXPECT_LT(std::chrono::steady_clock::now() - Start, std::chrono::milliseconds(500));
    EXPECT_EQ(First.GetQueuedCount(), 0);
}

TEST(AlsaPlayer, FailingDeviceGoesQuietAndStillCloses)
{
    // Every write to the file fails, as a device that has gone away would.
    RouteDefault(NullDevice, "/dev/full");
    TAudioPlayer Player;
    ASSERT_TRUE(Player.Open(48000));
    std::vector<float> Block = MakeSignal(480);
    for (int i = 0; i < 200; i++)
        Player.Write(Block.data(), uint32_t(Block.size()));
    EXPECT_LE(Player.GetQueuedCount(), int32_t(TAudioPlayer::BufferCount));
    Player.Close();
    EXPECT_EQ(Player.GetQueuedCount(), 0);

    // A fresh device opens again once the route works.
    RouteDefault(NullDevice);
    EXPECT_TRUE(Player.Open(48000));
}

// Write on one thread while another opens and closes the player.
TEST(AlsaPlayer, WriteRacesOpenAndClose)
{
    RouteDefault(NullDevice);
    TAudioPlayer Player;
    std::atomic<bool> Stop{false};
    std::thread Writer(
        [&]
        {
            std::vector<float> Block = MakeSignal(480);
            while (!Stop)
                Player.Write(Block.data(), uint32_t(Block.size()));
        });
    for (int i = 0; i < 40; i++)
    {
        EXPECT_TRUE(Player.Open(48000));
        std::this_thread::sleep_for(std::chrono::milliseconds(i % 4));
        if (i % 3 == 0)
            Player.Close();
    }
    Stop = true;
    Writer.join();

    // Nothing was lost on the way: every buffer is back and a new start plays
    // whole.
    ASSERT_TRUE(Player.Open(48000));
    std::vector<float> Signal = MakeSignal(TAudioPlayer::StartCount * Player.GetBufferSamples());
    Play(Player, Signal);
    std::vector<uint8_t> Bytes = ReadOutput();
    ASSERT_EQ(Bytes.size(), Signal.size() * sizeof(float));
    EXPECT_EQ(std::memcmp(Bytes.data(), Signal.data(), Bytes.size()), 0);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // ALSA reads its configuration path once it is first used, so the route
    // must be in place before any test runs.
    char Template[] = "/tmp/vesmer-alsa-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        return 1;
    TestDirectory = Template;
    setenv("ALSA_CONFIG_PATH", (TestDirectory / "asound.conf").c_str(), 1);
    RouteDefault(NullDevice);
    int Result = RUN_ALL_TESTS();
    std::filesystem::remove_all(TestDirectory);
    return Result;
}
