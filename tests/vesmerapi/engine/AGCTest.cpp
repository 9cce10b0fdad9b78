// The AGC meets a new signal as a receiver's does: after a mode change or a retune the
// audio is at its level within half a second at every AGC setting, while a small retune
// that keeps the same signal neither jumps nor blips. Run on the demo band through the
// stream's own step, without threads.
#include "tests/vesmerapi/Recorder.h"
#include "vesmerapi/engine/DDCStream.h"
#include "vesmerapi/engine/DDCTypes.h"
#include "vesmerapi/sources/demo/DDC1Synth.h"
#include "vesmerapi/sources/demo/Scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace
{

constexpr double AudioRate = 48000.0;
constexpr double Reference = -15.0; // dB, the peak level the AGC holds
constexpr uint32_t AudioBlock = 480;

struct TAGCSetting
{
    const char* Name;
    double Attack, Decay;
};
// The program's three settings.
constexpr TAGCSetting Settings[] = {
    {"slow", 0.025, 4.0}, {"medium", 0.015, 2.0}, {"fast", 0.005, 0.2}};

class THarness
{
public:
    THarness(int32_t Centre, const TAGCSetting& Setting) : m_recorder(1u << 24)
    {
        m_stream.Configure(DDCTypes::DefaultDDC1Type, Centre, TFrontEnd{});
        GetChannel().SetAGCParams(Setting.Attack, Setting.Decay, Reference);
        m_stream.SetCallback(&m_recorder);
        m_stream.Begin(0);
    }
    TChannelProcessor& GetChannel() { return m_stream.GetProcessor(0); }
    TDDCStream& GetStream() { return m_stream; }
    void Run(double Seconds)
    {
        if (m_recorder.Audio[0].Blocks == 0)
            m_stream.RequestAudio(0, AudioBlock);
        const uint64_t Until =
            m_recorder.Audio[0].Samples + static_cast<uint64_t>(Seconds * AudioRate);
        while (m_recorder.Audio[0].Samples < Until)
            m_stream.Step();
    }
    size_t Now() { return m_recorder.Audio[0].Real.size(); }
    // Peak level in dB of the audio from sample From, Length samples.
    double Level(size_t From, size_t Length)
    {
        const auto& Audio = m_recorder.Audio[0].Real;
        float Peak = 0.0f;
        for (size_t Index = From; Index < From + Length && Index < Audio.size(); ++Index)
            Peak = std::max(Peak, std::fabs(Audio[Index]));
        return 20.0 * std::log10(std::max(Peak, 1e-9f));
    }

private:
    TDDCStream m_stream{nullptr, 3, std::make_unique<TDDC1Synth>()};
    TRecorder m_recorder;
};

// The key is down over the stretch of the stream from From to To seconds.
bool IsKeyed(double From, double To)
{
    const auto Envelope = Scene::GetKeyingEnvelope();
    for (double Time = From; Time <= To; Time += 1.0 / Scene::KeyingRate)
        if (Envelope[static_cast<size_t>(Time * Scene::KeyingRate) % Envelope.size()] < 1.0f)
            return false;
    return true;
}

} // namespace

TEST(AGC, ModeChangeToAWeakerSignalIsHeardAtItsLevelWithinHalfASecond)
{
    // FM on the ISB station, then USB on it: the audio falls by about 60 dB.
    for (const TAGCSetting& Setting : Settings)
    {
        THarness Harness(15000000, Setting);
        TChannelProcessor& Channel = Harness.GetChannel();
        Channel.SetDDC2Frequency(120000);
        Channel.SetDemodulatorMode(VESMER_MODE_FM);
        Channel.SetDemodulatorFilterBandwidth(12000);
        Harness.Run(2.0);
        Channel.SetDemodulatorMode(VESMER_MODE_USB);
        Channel.SetDemodulatorFilterBandwidth(3000);
        const size_t Change = Harness.Now();
        Harness.Run(1.5);
        const size_t Window = AudioRate / 20;
        for (size_t From = Change + AudioRate / 2; From + Window <= Harness.Now(); From += Window)
            EXPECT_NEAR(Harness.Level(From, Window), Reference, 3.0)
                << Setting.Name << " at " << (From - Change) / AudioRate << " s";
    }
}

TEST(AGC, RetuneFromAStrongStationToAWeakOneIsHeardAtItsLevelWithinHalfASecond)
{
    // CW on the 15.4 MHz AM station (-45 dBm), then the DDC1 band moves to put the
    // -70 dBm beacon in the channel; its level counts where the key has been down a
    // while. Audio comes out a few tens of milliseconds after its DDC1 time.
    for (const TAGCSetting& Setting : Settings)
    {
        THarness Harness(15400000, Setting);
        TChannelProcessor& Channel = Harness.GetChannel();
        Channel.SetDemodulatorMode(VESMER_MODE_CW);
        Channel.SetDemodulatorFilterBandwidth(1000);
        Harness.Run(2.0);
        Harness.GetStream().RequestTuning(15200000, TFrontEnd{});
        const size_t Change = Harness.Now();
        Harness.Run(7.0);
        const size_t Window = AudioRate / 100;
        uint32_t Counted = 0;
        for (size_t From = Change + AudioRate / 2; From + Window <= Harness.Now(); From += Window)
        {
            const double Time = From / AudioRate;
            if (!IsKeyed(Time - 0.06, Time + 0.01))
                continue;
            ++Counted;
            EXPECT_NEAR(Harness.Level(From, Window), Reference, 3.0)
                << Setting.Name << " at " << (From - Change) / AudioRate << " s";
        }
        EXPECT_GT(Counted, 20u) << Setting.Name;
    }
}

TEST(AGC, SmallRetuneOnTheSameSignalNeitherJumpsNorBlips)
{
    for (const TAGCSetting& Setting : Settings)
    {
        // AM on the 15 MHz station: its 1 kHz tone keeps its level wherever the carrier
        // lies in the passband.
        THarness Harness(15000000, Setting);
        TChannelProcessor& Channel = Harness.GetChannel();
        Channel.SetDemodulatorMode(VESMER_MODE_AM);
        Channel.SetDemodulatorFilterBandwidth(8000);
        Harness.Run(3.0);
        const size_t Window = AudioRate / 50;
        const double Before = Harness.Level(Harness.Now() - 10 * Window, 10 * Window);
        Channel.SetDDC2Frequency(100);
        const size_t Change = Harness.Now();
        Harness.Run(1.0);
        for (size_t From = Change; From + Window <= Harness.Now(); From += Window)
            EXPECT_NEAR(Harness.Level(From, Window), Before, 1.0)
                << Setting.Name << " at " << (From - Change) / AudioRate << " s";
    }
}

TEST(AGC, AStrongStationTunedToFromAnEmptyChannelStartsWithoutABurst)
{
    // AM on an empty stretch of the band, where the AGC holds the noise at the
    // reference level, then onto the 15.4 MHz station (-45 dBm): its carrier arrives as
    // a step that the carrier removal takes a tenth of a second to follow. Nothing of it
    // may be heard above the level the AGC settles the station at, its reference (the
    // slow settings are still coming up to it from below a second later).
    for (const TAGCSetting& Setting : Settings)
    {
        THarness Harness(15400000, Setting);
        TChannelProcessor& Channel = Harness.GetChannel();
        Channel.SetDDC2Frequency(100000);
        Channel.SetDemodulatorMode(VESMER_MODE_AM);
        Channel.SetDemodulatorFilterBandwidth(8000);
        Harness.Run(2.0);
        Channel.SetDDC2Frequency(0);
        const size_t Change = Harness.Now();
        Harness.Run(1.0);
        const size_t Window = AudioRate / 200;
        double Loudest = -200.0;
        size_t LoudestAt = Change;
        for (size_t From = Change; From + Window <= Harness.Now(); From += Window)
            if (Harness.Level(From, Window) > Loudest)
            {
                Loudest = Harness.Level(From, Window);
                LoudestAt = From;
            }
        EXPECT_LT(Loudest, Reference + 2.0)
            << Setting.Name << " at " << (LoudestAt - Change) / AudioRate << " s";
    }
}

TEST(AGC, FirstCWElementAfterThePauseIsNotLouderThanTheRest)
{
    // The beacon's first element after its 2 s pause, in which the AGC has raised the
    // noise to the reference level, against the elements that follow.
    const double Period =
        static_cast<double>(Scene::GetKeyingEnvelope().size()) / Scene::KeyingRate;
    ASSERT_TRUE(IsKeyed(0.01, 0.05) && !IsKeyed(Period - 1.9, Period - 0.1))
        << "a period starts with a dot and ends with the pause";
    for (const TAGCSetting& Setting : Settings)
    {
        THarness Harness(15200000, Setting);
        TChannelProcessor& Channel = Harness.GetChannel();
        Channel.SetDemodulatorMode(VESMER_MODE_CW);
        Channel.SetDemodulatorFilterBandwidth(1000);
        // Through one whole period and into the next: its start follows the pause.
        Harness.Run(Period + 3.0);
        const size_t Start = static_cast<size_t>(Period * AudioRate);
        // The first element is a 60 ms dot, heard a few tens of milliseconds after its
        // DDC1 time; the next one starts 120 ms after it.
        const double First = Harness.Level(Start, static_cast<size_t>(0.12 * AudioRate));
        // The elements that follow, where the key has been down a while.
        double Settled = -200.0;
        const size_t Window = AudioRate / 100;
        for (size_t From = Start + AudioRate / 2; From + Window <= Harness.Now(); From += Window)
        {
            const double Time = From / AudioRate;
            if (IsKeyed(Time - 0.06, Time + 0.01))
                Settled = std::max(Settled, Harness.Level(From, Window));
        }
        EXPECT_LT(First, Settled + 2.0) << Setting.Name << ": settled at " << Settled;
    }
}
