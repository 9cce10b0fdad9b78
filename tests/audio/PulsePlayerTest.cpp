// The player where users run it: through ALSA's "default" into a per-user
// sound server (PulseAudio with a null sink), started by the test in folders
// of its own and killed at the end. What the server plays is recorded from
// the sink's monitor and compared, sample by sample, with what was written.
#include "audio/AudioPlayer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <random>
#include <string>
#include <sys/prctl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint32_t Rate = 48000;
constexpr uint32_t Block = 480; // what the receiver delivers every 10 ms
constexpr float Heard = 0.05f;  // a recorded sample above this is sound

std::filesystem::path TestDirectory;

double Seconds(TClock::duration Duration)
{
    return std::chrono::duration<double>(Duration).count();
}

// Starts Arguments as a child that dies with the test; Output, when not
// negative, becomes its standard output.
pid_t Spawn(const std::vector<std::string>& Arguments, int Output = -1)
{
    pid_t Pid = fork();
    if (Pid != 0)
        return Pid;
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (Output >= 0)
        dup2(Output, STDOUT_FILENO);
    std::vector<char*> Argv;
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    execvp(Argv[0], Argv.data());
    _exit(127);
}

void Stop(pid_t& Pid, int Signal = SIGTERM)
{
    if (Pid <= 0)
        return;
    kill(Pid, Signal);
    waitpid(Pid, nullptr, 0);
    Pid = -1;
}

bool IsListening(const std::string& Path)
{
    int Fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un Address{};
    Address.sun_family = AF_UNIX;
    Path.copy(Address.sun_path, sizeof(Address.sun_path) - 1);
    bool Connected = connect(Fd, reinterpret_cast<sockaddr*>(&Address), sizeof(Address)) == 0;
    close(Fd);
    return Connected;
}

bool WaitUntilListening(const std::string& Path, pid_t Server)
{
    for (auto Deadline = TClock::now() + 10s; TClock::now() < Deadline;)
    {
        if (IsListening(Path))
            return true;
        if (waitpid(Server, nullptr, WNOHANG) == Server)
            return false;
        std::this_thread::sleep_for(10ms);
    }
    return false;
}

// The path of the test's own way into the server.
std::string GetMonitorSocket()
{
    return (TestDirectory / "runtime" / "monitor").string();
}

// The per-user sound server, with one null sink "t" at our rate and format.
// The test reaches it through a socket of its own; players reach it through
// the usual one, which may be opened later (Open), so that the recorder can
// be running before any player finds the server.
class TSoundServer
{
public:
    ~TSoundServer() { Kill(); }

    // True once the server takes connections (bounded wait).
    bool Start(bool Open = true)
    {
        std::vector<std::string> Arguments = {
            "pulseaudio",
            "-n",
            "--daemonize=no",
            "--exit-idle-time=-1",
            "--log-level=error",
            "--realtime=yes",
            "--high-priority=yes",
            "--use-pid-file=no",
            "--disable-shm=yes",
            "-L",
            "module-null-sink sink_name=t rate=48000 format=float32le channels=1",
            "-L",
            "module-native-protocol-unix socket=" + GetMonitorSocket()};
        if (Open)
            Arguments.insert(Arguments.end(), {"-L", "module-native-protocol-unix"});
        m_pid = Spawn(Arguments);
        return WaitUntilListening(GetMonitorSocket(), m_pid) &&
               (!Open || WaitUntilListening(GetPlayerSocket(), m_pid));
    }

    // Lets players in.
    bool Open()
    {
        pid_t Pid = Spawn({"pactl", "--server=unix:" + GetMonitorSocket(), "load-module",
                           "module-native-protocol-unix"});
        int Status = 0;
        waitpid(Pid, &Status, 0);
        return WIFEXITED(Status) && WEXITSTATUS(Status) == 0 &&
               WaitUntilListening(GetPlayerSocket(), m_pid);
    }

    void Kill()
    {
        if (m_pid <= 0)
            return;
        kill(m_pid, SIGKILL);
        waitpid(m_pid, nullptr, 0);
        m_pid = -1;
    }

private:
    static std::string GetPlayerSocket()
    {
        return (TestDirectory / "runtime" / "pulse" / "native").string();
    }

    pid_t m_pid = -1;
};

// Records the sink's monitor. Each sample's time of sound is estimated from
// the reads that came soonest after it was captured.
class TMonitor
{
public:
    ~TMonitor() { Finish(); }

    void Start()
    {
        int Pipe[2];
        ASSERT_EQ(pipe2(Pipe, O_CLOEXEC), 0);
        m_pid = Spawn({"parec", "--server=unix:" + GetMonitorSocket(), "-d", "t.monitor",
                       "--format=float32le", "--rate=48000", "--channels=1", "--latency-msec=5"},
                      Pipe[1]);
        close(Pipe[1]);
        m_fd = Pipe[0];
        m_reader = std::thread(&TMonitor::ReadProc, this);
    }

    // Waits (bounded) until the recording runs in step with the sink.
    bool WaitUntilSteady()
    {
        for (auto Deadline = TClock::now() + 10s; TClock::now() < Deadline;)
        {
            {
                std::lock_guard<std::mutex> Lock(m_mutex);
                if (m_steady)
                    return true;
            }
            std::this_thread::sleep_for(10ms);
        }
        return false;
    }

    // Stops recording and returns what was heard.
    const std::vector<float>& Finish()
    {
        Stop(m_pid);
        if (m_reader.joinable())
            m_reader.join();
        if (m_fd >= 0)
            close(m_fd);
        m_fd = -1;
        return m_samples;
    }

    // When sample Index was heard (valid after Finish).
    TClock::time_point GetTime(size_t Index) const
    {
        return m_anchor + std::chrono::duration_cast<TClock::duration>(
                              std::chrono::duration<double>(double(Index) / Rate));
    }

private:
    void ReadProc()
    {
        std::vector<char> Bytes;
        char Chunk[4096];
        TClock::time_point First{};
        for (;;)
        {
            ssize_t Count = read(m_fd, Chunk, sizeof(Chunk));
            if (Count <= 0)
                break;
            TClock::time_point Now = TClock::now();
            Bytes.insert(Bytes.end(), Chunk, Chunk + Count);
            if (Bytes.size() == size_t(Count))
                First = Now;
            // The recorder starts with a burst of what the server held; after
            // that the newest sample read was captured just before now.
            if (Now - First < SettleTime)
                continue;
            auto Start = Now - std::chrono::duration_cast<TClock::duration>(
                                   std::chrono::duration<double>(double(Bytes.size() / 4) / Rate));
            std::lock_guard<std::mutex> Lock(m_mutex);
            if (!m_steady || Start < m_anchor)
                m_anchor = Start;
            m_steady = true;
        }
        m_samples.resize(Bytes.size() / 4);
        std::memcpy(m_samples.data(), Bytes.data(), m_samples.size() * 4);
    }

    static constexpr auto SettleTime = 1s;

    pid_t m_pid = -1;
    int m_fd = -1;
    std::thread m_reader;
    std::vector<float> m_samples;
    std::mutex m_mutex;
    TClock::time_point m_anchor{};
    bool m_steady = false;
};

// A chirp: no stretch of it repeats, so a lost or repeated sample shows.
std::vector<float> MakeSignal(size_t Count)
{
    std::vector<float> Signal(Count);
    double Phase = 0.0;
    for (size_t i = 0; i < Count; i++)
    {
        Signal[i] = float(0.5 * std::cos(Phase));
        Phase += 2.0 * M_PI * (300.0 + 2000.0 * double(i) / double(Count)) / Rate;
    }
    return Signal;
}

size_t FindSound(const std::vector<float>& Samples, size_t From)
{
    for (size_t i = From; i < Samples.size(); i++)
        if (std::fabs(Samples[i]) > Heard)
            return i;
    return Samples.size();
}

// Where the recording departs from Expected, played from Start; Count when
// all of it was heard.
size_t FindMismatch(const std::vector<float>& Recorded, size_t Start, const float* Expected,
                    size_t Count)
{
    for (size_t i = 0; i < Count; i++)
        if (Start + i >= Recorded.size() || std::fabs(Recorded[Start + i] - Expected[i]) > 1e-3f)
            return i;
    return Count;
}

// The sound server loses the first millisecond or so of a stream that
// starts afresh (it does the same to any player), so a sound is matched from
// this far into it.
constexpr size_t Lead = 480;

// Where Expected[0] lies in the recording, searching from From; the size of
// the recording when it is not there.
size_t Align(const std::vector<float>& Recorded, size_t From, const float* Expected)
{
    size_t Onset = FindSound(Recorded, From);
    for (size_t k = Onset > From + Lead ? Onset - Lead : From;
         k <= Onset && Onset < Recorded.size(); k++)
        if (FindMismatch(Recorded, k + Lead, Expected + Lead, 64) == 64)
            return k;
    return Recorded.size();
}

// True when all of Expected (but its lead) is heard from Start on, with no
// sample lost or repeated.
testing::AssertionResult IsHeardWhole(const std::vector<float>& Recorded, size_t Start,
                                      const float* Expected, size_t Count)
{
    if (Start >= Recorded.size())
        return testing::AssertionFailure() << "not heard at all";
    size_t Mismatch = FindMismatch(Recorded, Start + Lead, Expected + Lead, Count - Lead);
    if (Mismatch == Count - Lead)
        return testing::AssertionSuccess();

    // Say what was heard instead: a gap of silence, or the sound shifted.
    const size_t At = Start + Lead + Mismatch;
    size_t Silent = 0;
    while (At + Silent < Recorded.size() && std::fabs(Recorded[At + Silent]) < 1e-6f)
        Silent++;
    long Shift = 0;
    for (long Try = -4800; Try <= 4800 && Shift == 0; Try++)
        if (long(At) + Try >= 0 &&
            FindMismatch(Recorded, size_t(long(At) + Try), Expected + Lead + Mismatch,
                         std::min<size_t>(64, Count - Lead - Mismatch)) ==
                std::min<size_t>(64, Count - Lead - Mismatch))
            Shift = Try;
    return testing::AssertionFailure()
           << "the sound departs from what was written " << double(Lead + Mismatch) / Rate
           << " s into it: " << Silent << " silent samples there, the sound goes on shifted by "
           << Shift << " samples";
}

// Writes Signal in receiver-sized blocks, block k due Delays[k] after the
// start (each no sooner than the one before); returns when each was written.
std::vector<TClock::time_point> Deliver(TAudioPlayer& Player, const float* Signal, size_t Count,
                                        const std::vector<TClock::duration>& Delays)
{
    std::vector<TClock::time_point> Times;
    TClock::time_point Start = TClock::now();
    for (size_t Done = 0, k = 0; Done < Count; Done += Block, k++)
    {
        std::this_thread::sleep_until(Start + Delays[k]);
        Times.push_back(TClock::now());
        Player.Write(Signal + Done, uint32_t(std::min<size_t>(Block, Count - Done)));
    }
    return Times;
}

std::vector<TClock::duration> Steady(size_t Blocks)
{
    std::vector<TClock::duration> Delays(Blocks);
    for (size_t k = 0; k < Blocks; k++)
        Delays[k] = k * 10ms;
    return Delays;
}

class PulsePlayer : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_server.Start()) << "pulseaudio did not start (make deps installs it)";
        m_monitor.Start();
        ASSERT_TRUE(m_monitor.WaitUntilSteady()) << "the sink's monitor records nothing";
        ASSERT_TRUE(m_player.Open(Rate)) << "ALSA's default did not reach the sound server";
        ASSERT_TRUE(m_player.IsFloatFormat());
    }

    // Lets the sound play out, then stops recording.
    const std::vector<float>& Finish()
    {
        for (auto Deadline = TClock::now() + 5s;
             m_player.GetQueuedCount() > 0 && TClock::now() < Deadline;)
            std::this_thread::sleep_for(5ms);
        std::this_thread::sleep_for(300ms);
        m_player.Close();
        return m_monitor.Finish();
    }

    TSoundServer m_server;
    TMonitor m_monitor;
    TAudioPlayer m_player;
};

TEST_F(PulsePlayer, SteadyDeliveryIsHeardWholeAndInOrder)
{
    // Whole buffers: a partly filled one waits for more (the player's rule).
    const size_t Count = 40 * size_t(m_player.GetBufferSamples());
    std::vector<float> Signal = MakeSignal(Count);
    auto Times = Deliver(m_player, Signal.data(), Count, Steady(Count / Block + 1));
    const std::vector<float>& Recorded = Finish();

    size_t Start = Align(Recorded, 0, Signal.data());
    ASSERT_TRUE(IsHeardWhole(Recorded, Start, Signal.data(), Count));

    double Latency = Seconds(m_monitor.GetTime(Start) - Times[0]);
    std::printf("latency from Write to sound: %.0f ms (the three-buffer start included)\n",
                1000 * Latency);
    // The three buffers of the start (152 ms of writes), plus what ALSA and
    // the server hold.
    EXPECT_GT(Latency, 0.14);
    EXPECT_LT(Latency, 0.6);
}

TEST_F(PulsePlayer, JitterOfSixtyMillisecondsIsAbsorbed)
{
    const size_t Count = 60 * size_t(m_player.GetBufferSamples());
    const size_t Blocks = Count / Block + 1;
    std::mt19937 Random(7);
    std::uniform_int_distribution<int> Jitter(0, 60);
    std::vector<TClock::duration> Delays = Steady(Blocks);
    for (auto& Delay : Delays)
        Delay += std::chrono::milliseconds(Jitter(Random));
    // Now and then a full 60 ms stall, after which the late blocks come at once.
    for (size_t k = 40; k + 6 < Blocks; k += 37)
        for (size_t j = 0; j < 6; j++)
            Delays[k + j] = std::max(Delays[k + j], Steady(Blocks)[k] + 60ms);

    std::vector<float> Signal = MakeSignal(Count);
    Deliver(m_player, Signal.data(), Count, Delays);
    const std::vector<float>& Recorded = Finish();

    size_t Start = Align(Recorded, 0, Signal.data());
    EXPECT_TRUE(IsHeardWhole(Recorded, Start, Signal.data(), Count)) << "a gap or a repeat";
}

TEST_F(PulsePlayer, BurstsOfTenBlocksFromTheStartAreHeardWithoutAGap)
{
    // A receiver that hands over its audio ten blocks at a time, every 100 ms.
    const size_t Count = 40 * size_t(m_player.GetBufferSamples());
    const size_t Blocks = Count / Block + 1;
    std::vector<TClock::duration> Delays(Blocks);
    for (size_t k = 0; k < Blocks; k++)
        Delays[k] = (k / 10) * 100ms;
    std::vector<float> Signal = MakeSignal(Count);
    Deliver(m_player, Signal.data(), Count, Delays);
    const std::vector<float>& Recorded = Finish();

    size_t Start = Align(Recorded, 0, Signal.data());
    EXPECT_TRUE(IsHeardWhole(Recorded, Start, Signal.data(), Count));
}

TEST_F(PulsePlayer, PauseOfSeventyMillisecondsIsPlayedThrough)
{
    // Steady delivery, then nothing for 70 ms, after which the late blocks come at once.
    const size_t Count = 40 * size_t(m_player.GetBufferSamples());
    const size_t Blocks = Count / Block + 1;
    std::vector<TClock::duration> Delays = Steady(Blocks);
    const size_t Paused = 100;
    const TClock::duration Resume = Delays[Paused] + 70ms;
    for (size_t k = Paused; k < Blocks; k++)
        Delays[k] = std::max(Delays[k], Resume);
    std::vector<float> Signal = MakeSignal(Count);
    Deliver(m_player, Signal.data(), Count, Delays);
    const std::vector<float>& Recorded = Finish();

    size_t Start = Align(Recorded, 0, Signal.data());
    EXPECT_TRUE(IsHeardWhole(Recorded, Start, Signal.data(), Count));
}

TEST_F(PulsePlayer, StallLongerThanTheQueueRestartsAfterThreeBuffers)
{
    const size_t Part = 20 * size_t(m_player.GetBufferSamples());
    std::vector<float> Signal = MakeSignal(2 * Part);
    const size_t Blocks = Part / Block + 1;
    Deliver(m_player, Signal.data(), Part, Steady(Blocks));
    std::this_thread::sleep_for(1s);
    auto Times = Deliver(m_player, Signal.data() + Part, Part, Steady(Blocks));
    const std::vector<float>& Recorded = Finish();

    size_t First = Align(Recorded, 0, Signal.data());
    ASSERT_TRUE(IsHeardWhole(Recorded, First, Signal.data(), Part));
    size_t Second = Align(Recorded, First + Part, Signal.data() + Part);
    ASSERT_TRUE(IsHeardWhole(Recorded, Second, Signal.data() + Part, Part)) << "after the stall";

    // Silence for the stall, and the new start waits for three buffers.
    EXPECT_GT(double(Second - First - Part) / Rate, 0.9);
    double Latency = Seconds(m_monitor.GetTime(Second) - Times[0]);
    EXPECT_GT(Latency, 0.14);
    EXPECT_LT(Latency, 0.6);
}

TEST_F(PulsePlayer, SoundComesBackAfterTheServerRestarts)
{
    std::atomic<bool> Stop{false};
    std::thread Writer(
        [&]
        {
            std::vector<float> Signal = MakeSignal(Rate);
            TClock::time_point Next = TClock::now();
            for (size_t Done = 0; !Stop; Done = (Done + Block) % Signal.size())
            {
                m_player.Write(Signal.data() + Done, Block);
                Next += 10ms;
                std::this_thread::sleep_until(Next);
            }
        });
    std::this_thread::sleep_for(1s);
    m_server.Kill();
    m_monitor.Finish();

    // The server comes back, and once it is being recorded, players may
    // reach it again.
    TMonitor Again;
    bool Restarted = m_server.Start(false);
    if (Restarted)
    {
        Again.Start();
        Restarted = Again.WaitUntilSteady() && m_server.Open();
    }
    TClock::time_point Up = TClock::now();
    std::this_thread::sleep_for(3s);
    Stop = true;
    Writer.join();
    m_player.Close();
    const std::vector<float>& Recorded = Again.Finish();
    ASSERT_TRUE(Restarted);

    size_t Onset = FindSound(Recorded, 0);
    ASSERT_LT(Onset, Recorded.size()) << "no sound after the restart";
    double Back = Seconds(Again.GetTime(Onset) - Up);
    std::printf("sound back %.0f ms after the server restarted\n", 1000 * Back);
    EXPECT_LT(Back, 2.0);
}

// A player opened before the sound server is there, as at a desktop's log-in:
// it waits for the server and is heard soon after the server appears.
TEST(PulsePlayerLate, SoundStartsSoonAfterTheServerAppears)
{
    TAudioPlayer Player;
    ASSERT_TRUE(Player.Open(Rate)) << "a sound server not there yet must be waited for";
    std::atomic<bool> Stop{false};
    std::thread Writer(
        [&]
        {
            std::vector<float> Signal = MakeSignal(Rate);
            TClock::time_point Next = TClock::now();
            for (size_t Done = 0; !Stop; Done = (Done + Block) % Signal.size())
            {
                Player.Write(Signal.data() + Done, Block);
                Next += 10ms;
                std::this_thread::sleep_until(Next);
            }
        });
    std::this_thread::sleep_for(1500ms);

    TSoundServer Server;
    TMonitor Monitor;
    bool Started = Server.Start(false);
    if (Started)
    {
        Monitor.Start();
        Started = Monitor.WaitUntilSteady() && Server.Open();
    }
    TClock::time_point Up = TClock::now();
    std::this_thread::sleep_for(2500ms);
    Stop = true;
    Writer.join();
    Player.Close();
    const std::vector<float>& Recorded = Monitor.Finish();
    ASSERT_TRUE(Started);

    size_t Onset = FindSound(Recorded, 0);
    ASSERT_LT(Onset, Recorded.size()) << "no sound once the server was there";
    double Late = Seconds(Monitor.GetTime(Onset) - Up);
    std::printf("sound %.0f ms after the server appeared\n", 1000 * Late);
    EXPECT_LT(Late, 2.0);
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // The server and ALSA find each other, and nothing else, through folders
    // of the test's own; set before ALSA or the server reads them.
    char Template[] = "/tmp/vesmer-pulse-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        return 1;
    TestDirectory = Template;
    std::filesystem::create_directories(TestDirectory / "runtime");
    std::filesystem::permissions(TestDirectory / "runtime", std::filesystem::perms::owner_all);
    std::filesystem::create_directories(TestDirectory / ".config" / "pulse");
    // A client must never start a server of its own with other settings.
    std::ofstream(TestDirectory / ".config" / "pulse" / "client.conf") << "autospawn = no\n";
    std::ofstream(TestDirectory / ".asoundrc") << "pcm.!default { type pulse }\n"
                                                  "ctl.!default { type pulse }\n";
    setenv("HOME", TestDirectory.c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (TestDirectory / "runtime").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (TestDirectory / ".config").c_str(), 1);
    unsetenv("PULSE_SERVER");
    unsetenv("ALSA_CONFIG_PATH");
    int Result = RUN_ALL_TESTS();
    std::filesystem::remove_all(TestDirectory);
    return Result;
}
