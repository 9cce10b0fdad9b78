// Recordings made by a script as other SDR programs make them (make-recordings.py),
// played by the built receiver library through the program's receiver model: each tone
// lands where it was recorded in the DDC1 and IF spectra, and pause, position and loop
// act on the stream.
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/BuiltLibrary.h"
#include "tests/fakes/RecordingListener.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

struct TTone
{
    double Offset; // Hz from the centre
    double Dbfs;
};

// The folder of recordings, made once for the whole test program.
const std::string& GetRecordings()
{
    static const std::string Folder = []
    {
        char Template[] = "/tmp/playback-test-XXXXXX";
        std::string Made = mkdtemp(Template) ? Template : "";
        const std::string Command =
            std::string("/usr/bin/python3 ") + VESMER_MAKE_RECORDINGS + " " + Made + " 2";
        if (Made.empty() || std::system(Command.c_str()) != 0)
            Made.clear();
        return Made;
    }();
    return Folder;
}

class PlaybackReceiverTest : public ::testing::Test
{
protected:
    static void TearDownTestSuite()
    {
        if (!GetRecordings().empty())
            std::filesystem::remove_all(GetRecordings());
    }

    void SetUp() override
    {
        ASSERT_FALSE(GetRecordings().empty()) << "make-recordings.py failed";
        ASSERT_EQ(UseBuiltReceiverLibrary(), "");
        void* Library = dlopen(VESMER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Library, nullptr);
        m_open = reinterpret_cast<VesmerOpenRecordingFunction>(dlsym(Library, "OpenRecording"));
        ASSERT_NE(m_open, nullptr);
    }

    void TearDown() override
    {
        if (m_receiver)
            m_receiver->~TReceiver();
        if (m_playback)
            m_playback->Release();
    }

    // Opens the recording as the receiver, powered, listened to.
    void Play(const std::string& Name)
    {
        char Error[256] = "";
        const std::string Path = GetRecordings() + "/" + Name;
        ASSERT_NE(m_open(Path.c_str(), nullptr, &m_playback, Error, sizeof(Error)), 0) << Error;
        VesmerDeviceInfo Info{};
        ASSERT_NE(m_playback->GetDeviceInfo(&Info, sizeof(Info)), 0);
        m_receiver = new (m_storage) TReceiver;
        ASSERT_TRUE(m_receiver->Open(&Info));
        m_receiver->SetCallback(&m_listener);
        m_receiver->SetPower(true);
        ASSERT_TRUE(m_receiver->IsPowered());
    }

    // Waits until Done holds, for at most Seconds.
    static bool WaitFor(const std::function<bool()>& Done, double Seconds = 10.0)
    {
        for (auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
             std::chrono::steady_clock::now() < End; std::this_thread::sleep_for(20ms))
            if (Done())
                return true;
        return Done();
    }

    // A DDC1 spectrum that began after this call.
    TRecordingListener::TSpectrum FreshDDC1()
    {
        const uint32_t Start = m_listener.GetDDC1Spectrum().Blocks;
        WaitFor([&] { return m_listener.GetDDC1Spectrum().Blocks >= Start + 3; });
        return m_listener.GetDDC1Spectrum();
    }

    VesmerOpenRecordingFunction m_open = nullptr;
    IVesmerPlayback* m_playback = nullptr;
    TRecordingListener m_listener;
    TReceiver* m_receiver = nullptr;
    // The receiver's spectrum buffers are large: static storage, not the stack.
    alignas(TReceiver) static inline unsigned char m_storage[sizeof(TReceiver)];
};

// The level of the strongest of the bins within two of Frequency (Hz from the centre).
double LevelAt(const TRecordingListener::TSpectrum& Spectrum, const TDDCInfo& Info, uint32_t Size,
               double Frequency)
{
    const double BinWidth = static_cast<double>(Info.SampleRate) / Size;
    const uint32_t First =
        static_cast<uint32_t>((Info.SampleRate - Info.Bandwidth) * 0.5 / BinWidth);
    const long Index = std::lround((Frequency + Info.SampleRate / 2.0) / BinWidth) - First;
    float Level = -1000.0f;
    for (long Near = Index - 2; Near <= Index + 2; ++Near)
        if (Near >= 0 && Near < static_cast<long>(Spectrum.Levels.size()))
            Level = std::max(Level, Spectrum.Levels[Near]);
    return Level;
}

double Median(std::vector<float> Levels)
{
    std::nth_element(Levels.begin(), Levels.begin() + Levels.size() / 2, Levels.end());
    return Levels[Levels.size() / 2];
}

} // namespace

TEST_F(PlaybackReceiverTest, EachToneLandsWhereItWasRecorded)
{
    const struct
    {
        const char* Name;
        int32_t Centre;
        uint32_t StreamRate; // the recording's own, or what it is resampled to
        uint32_t Bandwidth;
        std::vector<TTone> Tones;
    } Cases[] = {
        {"tones.wav", 7100000, 250000, 200000, {{30000, -10}, {-50000, -30}}},
        {"tones.sigmf-meta", 10000000, 2048000, 1638400, {{200000, -10}, {-300000, -30}}},
        {"narrow.sigmf-data", 3600000, 50000, 35280, {{10000, -6}}},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Play(Case.Name);
        EXPECT_EQ(m_receiver->GetDDC1Frequency(), Case.Centre);
        TDDCInfo Info{};
        m_receiver->GetDDC1Info(&Info);
        EXPECT_EQ(Info.SampleRate, Case.StreamRate);
        EXPECT_EQ(Info.Bandwidth, Case.Bandwidth);
        // The channels start on the recording's centre.
        for (uint32_t Channel = 0; Channel < m_receiver->GetDeviceInfo().ChannelCount; ++Channel)
            EXPECT_EQ(m_receiver->GetFrequency(Channel), Case.Centre) << Channel;

        m_receiver->SetDDC1RBW(2); // 4,096 points
        const auto Spectrum = FreshDDC1();
        ASSERT_FALSE(Spectrum.Levels.empty());
        const double Floor = Median(Spectrum.Levels);
        const double First = LevelAt(Spectrum, Info, 4096, Case.Tones[0].Offset);
        EXPECT_GT(First, Floor + 40.0);
        EXPECT_NEAR(First, *std::max_element(Spectrum.Levels.begin(), Spectrum.Levels.end()), 0.01);
        for (const TTone& Tone : Case.Tones)
            EXPECT_NEAR(LevelAt(Spectrum, Info, 4096, Tone.Offset) - First,
                        Tone.Dbfs - Case.Tones[0].Dbfs, 1.0)
                << Tone.Offset;

        // The IF shows the strongest tone at its place in 0-50 MHz (16,384 points).
        WaitFor([&] { return m_listener.GetIFSpectrum().Blocks >= 3; });
        const auto IF = m_listener.GetIFSpectrum();
        ASSERT_FALSE(IF.Levels.empty());
        const auto Peak = std::max_element(IF.Levels.begin(), IF.Levels.end());
        const double PeakFrequency = (Peak - IF.Levels.begin() + 0.5) * IF.Width / IF.Levels.size();
        EXPECT_NEAR(PeakFrequency, Case.Centre + Case.Tones[0].Offset,
                    2.0 * IF.Width / IF.Levels.size());
        EXPECT_GT(*Peak, Median(IF.Levels) + 30.0);

        TearDown();
        m_receiver = nullptr;
        m_playback = nullptr;
    }
}

TEST_F(PlaybackReceiverTest, PausePositionAndLoopActOnTheStream)
{
    Play("tones.wav");
    uint64_t Length = 0;
    uint32_t Rate = 0;
    ASSERT_NE(m_playback->GetLength(&Length, &Rate), 0);
    EXPECT_EQ(Length, 500000u);
    EXPECT_EQ(Rate, 250000u);
    auto Position = [&]
    {
        uint64_t Sample = 0;
        m_playback->GetPosition(&Sample);
        return Sample;
    };
    ASSERT_TRUE(WaitFor([&] { return Position() > 25000; })) << "plays";

    // Paused, the stream stands still.
    m_playback->SetPaused(1);
    EXPECT_NE(m_playback->IsPaused(), 0);
    std::this_thread::sleep_for(200ms);
    const uint64_t Held = Position();
    const uint32_t Blocks = m_listener.GetDDC1Spectrum().Blocks;
    std::this_thread::sleep_for(400ms);
    EXPECT_EQ(Position(), Held);
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, Blocks);

    // A position near the end, played out without looping: the stream ends there.
    m_playback->SetPosition(Length - Rate / 10);
    EXPECT_EQ(Position(), Length - Rate / 10);
    m_playback->SetPaused(0);
    ASSERT_TRUE(WaitFor([&] { return m_playback->IsAtEnd() != 0; }, 3.0));
    EXPECT_EQ(Position(), Length);

    // Resumed at the end it starts again; looping, it passes the end and goes on.
    m_playback->SetLoop(1);
    m_playback->SetPaused(1);
    m_playback->SetPaused(0);
    EXPECT_LT(Position(), 25000u);
    m_playback->SetPosition(Length - Rate / 10);
    ASSERT_TRUE(WaitFor([&] { return Position() < Length / 2; }, 3.0)) << "wraps";
    EXPECT_EQ(m_playback->IsAtEnd(), 0);
    const uint32_t Before = m_listener.GetDDC1Spectrum().Blocks;
    EXPECT_TRUE(WaitFor([&] { return m_listener.GetDDC1Spectrum().Blocks > Before + 2; }, 3.0));
}

TEST_F(PlaybackReceiverTest, WhatCannotBePlayedIsRefusedWithItsReason)
{
    const std::string Wav = GetRecordings() + "/tones.wav";
    const VesmerRawFormat Far{VESMER_RAW_CI16, 2000000, 100000000};
    const VesmerRawFormat BadFormat{99, 2000000, 7000000};
    const struct
    {
        std::string Path;
        const VesmerRawFormat* Raw;
        const char* ErrorPart;
    } Cases[] = {
        {GetRecordings() + "/none.wav", nullptr, "No such file"},
        {Wav, &Far, "outside the receiver's range"},
        {Wav, &BadFormat, "Unknown sample format"},
        {"", nullptr, "No recording"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Path);
        IVesmerPlayback* Playback = reinterpret_cast<IVesmerPlayback*>(1);
        char Error[64];
        EXPECT_EQ(m_open(Case.Path.c_str(), Case.Raw, &Playback, Error, sizeof(Error)), 0);
        EXPECT_EQ(Playback, nullptr);
        EXPECT_NE(std::string(Error).find(Case.ErrorPart), std::string::npos) << Error;
    }
    // A record whose playback is gone opens nothing.
    Play("tones.wav");
    VesmerDeviceInfo Info{};
    m_playback->GetDeviceInfo(&Info, sizeof(Info));
    TearDown();
    m_receiver = nullptr;
    m_playback = nullptr;
    alignas(TReceiver) static unsigned char Storage[sizeof(TReceiver)];
    auto* Receiver = new (Storage) TReceiver;
    EXPECT_FALSE(Receiver->Open(&Info));
    Receiver->~TReceiver();
}
