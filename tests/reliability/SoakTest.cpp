// The streaming soak: the real demo receiver of our library behind a real
// TReceiver, a listener that consumes every block as the main window does,
// and a user who turns every knob at a high rate, for a bounded time
// (VESMER_SOAK_SECONDS, 60 by default). Then Close: no callback may follow.
#include "audio/AudioPlayer.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverCallback.h"
#include "tests/fakes/BuiltLibrary.h"

#include <alsa/asoundlib.h>
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <new>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace
{

using TClock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uint32_t RBWCount = 6;
constexpr uint32_t AudioBlockSamples = 2432;

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr bool Sanitized = true;
#else
constexpr bool Sanitized = false;
#endif

double GetResidentMegabytes()
{
    long Pages = 0, Resident = 0;
    std::ifstream("/proc/self/statm") >> Pages >> Resident;
    return double(Resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// A spectrum display's copy of the newest block, kept under its own lock as
// the widget does; the copy is sized once for the largest block.
struct TSpectrumCopy
{
    std::mutex Lock;
    std::vector<float> Levels = std::vector<float>(65536);
    uint32_t Count = 0;
    uint64_t Blocks = 0;
};

// Widths of one level, rounded to a thousandth of a hertz, that a stream's
// settings allow at some moment.
using TBinWidths = std::set<long long>;

long long Round(double BinWidth)
{
    return std::llround(BinWidth * 1000.0);
}

class TSoakListener final : public TReceiverCallback
{
public:
    TBinWidths IFWidths, DDC1Widths, DDC2Widths;
    std::atomic<uint32_t> ActiveChannel{0};
    TAudioPlayer* Player = nullptr;
    // Raised once Close has returned.
    std::atomic<bool> Closed{false};

    std::atomic<uint64_t> LateCallbacks{0};
    std::atomic<uint64_t> Malformed{0};
    std::atomic<uint64_t> AudioBlocks{0};
    std::atomic<uint64_t> WrongAudioSize{0};
    TSpectrumCopy IF, DDC1, DDC2[8], Audio[8];

    void OnReceiverChange(TReceiverChange) override {}
    void OnChannelChange(uint32_t, TChannelChange) override {}

    void OnIFSpectrum(const float* Levels, uint32_t Count, double Width, double Offset) override
    {
        Check(IF, IFWidths, Levels, Count, Width, Offset, 50e6);
    }
    void OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width, double Offset) override
    {
        Check(DDC1, DDC1Widths, Levels, Count, Width, Offset, 0.0);
    }
    void OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count, double Width,
                        double Offset) override
    {
        Check(DDC2[Channel % 8], DDC2Widths, Levels, Count, Width, Offset, 0.0);
    }
    void OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                         uint32_t Width) override
    {
        static const TBinWidths AudioWidths = MakeAudioWidths();
        Check(Audio[Channel % 8], AudioWidths, Levels, Count, Width, 0.0, 24000.0);
    }
    void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) override
    {
        NoteCallback();
        AudioBlocks++;
        if (Count != AudioBlockSamples)
            WrongAudioSize++;
        for (uint32_t i = 0; i < Count; i++)
            if (!std::isfinite(Samples[i]))
            {
                if (Malformed++ == 0)
                    std::printf("audio of channel %u: sample %u of %u is %f\n", Channel, i, Count,
                                double(Samples[i]));
                break;
            }
        // The active channel is heard; the others' players get silence, which
        // the program does by not writing them.
        if (Channel == ActiveChannel.load(std::memory_order_relaxed))
            Player->Write(Samples, Count);
    }

private:
    static TBinWidths MakeAudioWidths()
    {
        TBinWidths Widths;
        for (uint32_t Index = 0; Index < RBWCount; Index++)
            Widths.insert(Round(48000.0 / double(1024u << Index)));
        return Widths;
    }

    void NoteCallback()
    {
        if (Closed.load(std::memory_order_acquire))
            LateCallbacks++;
    }

    // A block is well formed when its levels are finite, its count and width
    // belong to one transform size of one setting (the width a whole number
    // of levels of an allowed bin width), and, for a full-width stream, the
    // width is the stream's.
    void Check(TSpectrumCopy& Copy, const TBinWidths& Allowed, const float* Levels, uint32_t Count,
               double Width, double Offset, double FullWidth)
    {
        NoteCallback();
        bool Good = Count > 0 && Count <= Copy.Levels.size() && std::isfinite(Width) &&
                    Width > 0.0 && std::isfinite(Offset);
        if (Good && FullWidth > 0.0)
            Good = Width == FullWidth;
        if (Good)
            Good = Allowed.count(Round(Width / Count)) != 0 ||
                   Allowed.count(Round(Width / Count) + 1) != 0 ||
                   Allowed.count(Round(Width / Count) - 1) != 0;
        if (Good)
            for (uint32_t i = 0; i < Count; i++)
                if (!std::isfinite(Levels[i]))
                {
                    Good = false;
                    break;
                }
        if (!Good)
        {
            if (Malformed++ == 0)
                std::printf("malformed block: count %u width %.3f offset %.3f\n", Count, Width,
                            Offset);
            return;
        }
        std::lock_guard<std::mutex> Guard(Copy.Lock);
        std::copy(Levels, Levels + Count, Copy.Levels.begin());
        Copy.Count = Count;
        Copy.Blocks++;
    }
};

// The bin widths every setting allows: each DDC1 type at each resolution,
// and the DDC2 type that each DDC1 type brings. IF transforms are
// 2048 << index points of the 100 MS/s ADC stream.
void CollectWidths(TReceiver& Receiver, TSoakListener& Listener)
{
    for (uint32_t Index = 0; Index < RBWCount; Index++)
        Listener.IFWidths.insert(Round(100e6 / double(2048u << Index)));
    for (uint32_t Type = 0; Type < Receiver.GetDDC1TypeCount(); Type++)
    {
        Receiver.SetDDC1Type(Type);
        TDDCInfo DDC1{}, DDC2{};
        Receiver.GetDDC1Info(&DDC1);
        Receiver.GetDDC2Info(&DDC2);
        for (uint32_t Index = 0; Index < RBWCount; Index++)
        {
            Listener.DDC1Widths.insert(Round(double(DDC1.SampleRate) / double(1024u << Index)));
            Listener.DDC2Widths.insert(Round(double(DDC2.SampleRate) / double(1024u << Index)));
        }
    }
}

// The user: one random setting of any kind, with values in and out of range.
class TUser
{
public:
    TUser(TReceiver& Receiver, TSoakListener& Listener, uint32_t Seed)
        : m_receiver(Receiver), m_listener(Listener), m_random(Seed)
    {
    }

    void Act()
    {
        TReceiver& R = m_receiver;
        const uint32_t Channels = R.GetChannelCount();
        const uint32_t C = Pick(0, Channels); // sometimes one past the last
        const uint32_t Channel = std::min(C, Channels - 1);
        switch (Pick(0, 27))
        {
        case 0:
            R.SetDDC1Frequency(int32_t(Pick(0, 60'000'000)) - 5'000'000);
            break;
        case 1:
            R.SetDDC1Type(Pick(0, 1) ? R.GetDDC1TypeCount() - 1 : Pick(0, 40));
            break;
        case 2:
            R.SetDDC1RBW(Pick(0, 7));
            break;
        case 3:
            R.SetIFRBW(Pick(0, 7));
            break;
        case 4:
            R.SetAttenuator(Pick(0, 9));
            break;
        case 5:
            R.SetPreamp(Pick(0, 1));
            break;
        case 6:
            R.SetPreselectors(Pick(0, 16), Pick(0, 16));
            break;
        case 7:
            R.SetActiveChannel(C);
            m_listener.ActiveChannel = R.GetActiveChannel();
            break;
        case 8:
            R.SetDDC2Frequency(Channel, int32_t(Pick(0, 4'000'000)) - 2'000'000);
            break;
        case 9:
            R.SetFrequency(Channel, int32_t(Pick(0, 60'000'000)) - 5'000'000);
            break;
        case 10:
            R.SetDemodulatorMode(Channel, Pick(0, 10));
            break;
        case 11:
            R.SetDemodulatorBandwidth(Channel, Pick(0, 100'000));
            break;
        case 12:
            R.SetDemodulatorOffset(Channel, int32_t(Pick(0, 100'000)) - 50'000);
            break;
        case 13:
            R.SetDDC2RBW(Channel, Pick(0, 7));
            break;
        case 14:
            R.SetAudioRBW(Channel, Pick(0, 7));
            break;
        case 15:
            R.SetVolume(Channel, Pick(0, 150));
            break;
        case 16:
            R.SetMute(Channel, Pick(0, 1));
            break;
        case 17:
            R.SetSquelched(Channel, Pick(0, 1));
            break;
        case 18:
            R.EnableAudioFilter(Channel, Pick(0, 1));
            break;
        case 19:
            R.SetAudioFilter(Channel, Pick(0, 30'000), Pick(0, 30'000), Pick(0, 2000) / 1000.0);
            break;
        case 20:
            R.SetAGC(Channel, Pick(0, 6));
            break;
        case 21:
            R.SetGain(Channel, int32_t(Pick(0, 200)) - 100);
            break;
        case 22:
            R.SetCWTone(Channel, int32_t(Pick(0, 6000)) - 3000);
            break;
        case 23:
            R.SetAMSSideband(Channel, int32_t(Pick(0, 4)) - 2);
            break;
        case 24:
            R.SetDSBSideband(Channel, int32_t(Pick(0, 4)) - 2);
            break;
        case 25:
            R.SetISBSideband(Channel, int32_t(Pick(0, 4)) - 2);
            break;
        case 26:
            // Measurements, as the panels' timers read them.
            R.GetSignalLevel(Channel);
            R.GetTuneError(Channel);
            R.GetAMDepth(Channel);
            R.GetFMDeviation(Channel);
            R.IsAMSLocked(Channel);
            R.IsDSBLocked(Channel);
            R.GetCurrentGain(Channel);
            R.CheckPower();
            break;
        default:
            // Power off and on again, now and then.
            if (Pick(0, 9) == 0)
            {
                R.SetPower(false);
                R.SetPower(true);
            }
            break;
        }
    }

private:
    // A whole number from Low to High, both included.
    uint32_t Pick(uint32_t Low, uint32_t High)
    {
        return std::uniform_int_distribution<uint32_t>(Low, High)(m_random);
    }

    TReceiver& m_receiver;
    TSoakListener& m_listener;
    std::mt19937 m_random;
};

int GetSoakSeconds()
{
    const char* Text = std::getenv("VESMER_SOAK_SECONDS");
    int Seconds = Text != nullptr ? std::atoi(Text) : 0;
    return Seconds > 0 ? Seconds : 60;
}

TEST(Soak, StreamsWhileTheUserTurnsEveryKnob)
{
    ASSERT_EQ(UseBuiltReceiverLibrary(), "");

    TAudioPlayer Player;
    ASSERT_TRUE(Player.Open(48000));
    TSoakListener Listener;
    Listener.Player = &Player;

    // Its spectrum buffers are large: static storage, not the stack.
    alignas(TReceiver) static unsigned char Storage[sizeof(TReceiver)];
    auto* Receiver = new (Storage) TReceiver;
    ASSERT_TRUE(Receiver->Open(nullptr));
    ASSERT_GT(Receiver->GetChannelCount(), 0u);
    CollectWidths(*Receiver, Listener);
    Receiver->SetCallback(&Listener);
    Receiver->SetDDC1Type(Receiver->GetDDC1TypeCount() - 1);
    Receiver->SetPower(true);

    // The user plays on a thread of its own, as the toolkit's thread would.
    const auto Duration = std::chrono::seconds(GetSoakSeconds());
    double StartMegabytes = 0.0, EndMegabytes = 0.0;
    uint64_t Actions = 0;
    std::thread User(
        [&]
        {
            TUser Person(*Receiver, Listener, 20261215);
            std::mt19937 Random(1);
            const TClock::time_point Start = TClock::now();
            bool Measured = false;
            while (TClock::now() - Start < Duration)
            {
                // RSS is taken once everything has been allocated once.
                if (!Measured &&
                    TClock::now() - Start > std::min<TClock::duration>(Duration / 6, 10s))
                {
                    StartMegabytes = GetResidentMegabytes();
                    Measured = true;
                }
                Person.Act();
                Actions++;
                std::this_thread::sleep_for(std::chrono::microseconds(Random() % 4000));
            }
            EndMegabytes = GetResidentMegabytes();
            Receiver->Close();
            Listener.Closed = true;
            Receiver->~TReceiver();
        });
    User.join();
    // Anything still on its way would arrive now.
    std::this_thread::sleep_for(300ms);
    Player.Close();

    std::printf("soak: %d s, %llu settings, %llu audio blocks, spectra IF %llu DDC1 %llu "
                "DDC2 %llu audio %llu; RSS %.1f MB after warm-up, %.1f MB at the end\n",
                GetSoakSeconds(), (unsigned long long)Actions,
                (unsigned long long)Listener.AudioBlocks.load(),
                (unsigned long long)Listener.IF.Blocks, (unsigned long long)Listener.DDC1.Blocks,
                (unsigned long long)Listener.DDC2[0].Blocks,
                (unsigned long long)Listener.Audio[0].Blocks, StartMegabytes, EndMegabytes);
    EXPECT_EQ(Listener.LateCallbacks, 0u) << "callbacks after Close returned";
    EXPECT_EQ(Listener.Malformed, 0u);
    EXPECT_EQ(Listener.WrongAudioSize, 0u);
    EXPECT_GT(Listener.AudioBlocks, 0u);
    EXPECT_GT(Listener.IF.Blocks, 0u);
    EXPECT_GT(Listener.DDC1.Blocks, 0u);
    // A sanitizer keeps freed memory in quarantine; only a plain build's
    // resident memory says anything about leaks.
    if (!Sanitized)
    {
        EXPECT_LT(EndMegabytes, StartMegabytes + 16.0) << "resident memory grew";
    }
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    // Sound goes through ALSA into a file of the test's own, with nothing
    // else of ALSA's configuration involved.
    char Template[] = "/tmp/vesmer-soak-XXXXXX";
    if (mkdtemp(Template) == nullptr)
        return 1;
    const std::filesystem::path Directory = Template;
    std::ofstream(Directory / "asound.conf")
        << "pcm.!default {\n  type file\n  slave.pcm { type null }\n  file \""
        << (Directory / "out.raw").string() << "\"\n  format \"raw\"\n}\n";
    setenv("ALSA_CONFIG_PATH", (Directory / "asound.conf").c_str(), 1);
    int Result = RUN_ALL_TESTS();
    snd_config_update_free_global();
    std::filesystem::remove_all(Directory);
    return Result;
}
