/*
 * Feeds synthetic sample blocks straight into the receiver through the device callback that the
 * fixture's device holds, then reads back what the recording listener was handed: spectrum level
 * counts, span, offset, the level at a tone's bin, and the audio samples. Configure makes every
 * correction entry read Index / 1000 dB, so an expected level plus a few thousandths shows which
 * table entry was added to which bin. Transform sizes and audio settings are changed through the
 * receiver's setters before the blocks are fed, and each check reads the listener's most recent
 * snapshot together with its running block count.
 */
#include "ReceiverFixture.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace
{
// 20·log10(0.5), about -6.02 dB: a line of amplitude 0.5 relative to full scale.
const float HalfAmplitudeLevel = static_cast<float>(20.0 * std::log10(0.5));
// About -12.04 dB: a real cosine of amplitude 0.5 splits into two lines of 0.25, one at each sign
// of frequency.
const float QuarterAmplitudeLevel = static_cast<float>(20.0 * std::log10(0.25));

// Every correction table reads k / 1000 dB at entry k, so a level that picks
// the wrong entry shows.
class SpectrumTest : public ReceiverTest
{
protected:
    void Configure() override
    {
        // Entry 512 reads 0.512 dB, which is what the DDC1 centre check adds; the second argument
        // plays no part in the value.
        m_device.CompensationAt = [](uint32_t Index, uint32_t) { return Index / 1000.0f; };
    }

    // Calling a stream method on this is how samples enter the receiver in these tests, as if the
    // device library had delivered them.
    IVesmerDeviceCallback& Callback() { return *m_device.Callback; }
};

struct TScalingCase
{
    uint32_t Bits;
    // Half of full scale for the width: 16384 of 32768 for 16-bit samples, 1 << 30 of 2^31 for
    // 32-bit ones.
    int32_t HalfScale; // a sample value of 0.5
};

class DDC1ScalingTest : public SpectrumTest, public testing::WithParamInterface<TScalingCase>
{
};

TEST_P(DDC1ScalingTest, CentreBinAndBandEdges)
{
    const auto [Bits, HalfScale] = GetParam();
    // A constant I of 0.5 is a line at the DDC1 centre, bin N/2.
    std::vector<int16_t> Short(2 * 1024);
    std::vector<int32_t> Long(2 * 1024);
    for (uint32_t n = 0; n < 1024; n++)
    {
        Short[2 * n] = static_cast<int16_t>(HalfScale);
        Long[2 * n] = HalfScale;
    }
    // Q samples stay zero in both buffers, so the input is a pure constant on I.
    const void* Samples = Bits == 16 ? static_cast<const void*>(Short.data()) : Long.data();
    // 1024 complex samples: exactly one block at the default DDC1 transform size.
    Callback().DDC1StreamCallback(&m_device, Samples, 1024, Bits);

    // 2 MHz rate, 1.6 MHz wide, 1024 points: bins 102 to 922.
    const auto Spectrum = m_listener.GetDDC1Spectrum();
    ASSERT_EQ(Spectrum.Blocks, 1u);
    // 2 MHz over 1024 points gives 1953.125 Hz bins; 0.8 MHz each side of centre is 409.6 bins, so
    // bins 102 to 922 are handed over, 821 levels, and 821 × 1953.125 gives the width below.
    ASSERT_EQ(Spectrum.Levels.size(), 821u);
    EXPECT_EQ(Spectrum.Width, 1603515.625);
    EXPECT_NEAR(Spectrum.Offset, -195.3125, 1e-6); // edge 102.4 is inexact in binary
    // Handed-over level 410 is transform bin 512; its correction is entry 512 of the full table,
    // not entry 410, hence +0.512.
    EXPECT_NEAR(Spectrum.Levels[512 - 102], HalfAmplitudeLevel + 0.512f, 1e-3);
    EXPECT_LT(Spectrum.Levels[0], -100.0f);
    EXPECT_LT(Spectrum.Levels[820], -100.0f);
}

// One case for each sample width the DDC1 stream can carry.
INSTANTIATE_TEST_SUITE_P(Widths, DDC1ScalingTest,
                         testing::Values(TScalingCase{16, 16384}, TScalingCase{32, 1 << 30}));

TEST_F(SpectrumTest, ZeroPowerReadsMinus180PlusItsCorrection)
{
    const std::vector<int16_t> Silence(2 * 1024);
    Callback().DDC1StreamCallback(&m_device, Silence.data(), 1024, 16);
    const auto Spectrum = m_listener.GetDDC1Spectrum();
    ASSERT_EQ(Spectrum.Levels.size(), 821u);
    for (uint32_t i = 0; i < 821; i++)
        ASSERT_EQ(Spectrum.Levels[i], -180.0f + (102 + i) / 1000.0f) << "level " << i;
}

TEST_F(SpectrumTest, DDC1SpectrumNeedsAFullBlockThenFollowsEveryBlock)
{
    const std::vector<int16_t> Block(2 * 600);
    // 600 samples are less than the 1024 of one block, so no spectrum yet.
    Callback().DDC1StreamCallback(&m_device, Block.data(), 600, 16);
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, 0u);
    // 1200 samples now cover a block; every later call yields a spectrum even though it brings
    // fewer than 1024 new samples.
    Callback().DDC1StreamCallback(&m_device, Block.data(), 600, 16);
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, 1u);
    Callback().DDC1StreamCallback(&m_device, Block.data(), 600, 16);
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, 2u);

    // A new transform size starts gathering again.
    m_receiver->SetDDC1RBW(1);
    // These three calls bring 1800 samples, short of the new block, so the count stays at 2 even
    // though the earlier samples were enough for the old size.
    Callback().DDC1StreamCallback(&m_device, Block.data(), 600, 16);
    Callback().DDC1StreamCallback(&m_device, Block.data(), 600, 16);
    Callback().DDC1StreamCallback(&m_device, Block.data(), 600, 16);
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, 2u);
    Callback().DDC1StreamCallback(&m_device, Block.data(), 600, 16);
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, 3u);
    // 1641 levels cover the same 1.6 MHz band with twice as many bins as the 821 of the 1024-point
    // case.
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Levels.size(), 1641u);
}

// A listener that would not show a spectrum gets none and none is worked out for it,
// while its samples still count towards the next block and the audio still flows.
TEST_F(SpectrumTest, NoSpectrumIsWorkedOutWhileTheListenerWouldNotShowIt)
{
    const std::vector<int16_t> IF(16384);
    const std::vector<int16_t> DDC1(2 * 600);
    std::vector<float> DDC2(2 * 1024);
    std::vector<float> Audio(1024, 0.25f);
    // One block for each of the four streams: IF, DDC1 with 600 samples, DDC2 on channel 1 and
    // audio on channel 0.
    const auto Feed = [&]
    {
        Callback().IFCallback(&m_device, IF.data(), 16384, 0, 0);
        Callback().DDC1StreamCallback(&m_device, DDC1.data(), 600, 16);
        Callback().DDC2StreamCallback(&m_device, 1, DDC2.data(), 1024);
        Callback().AudioStreamCallback(&m_device, 0, Audio.data(), Audio.data(), 1024);
    };
    // The listener answers each receiver question with this flag; while it is false, no spectrum
    // is handed over.
    m_listener.SpectraWanted = false;
    Feed();
    Feed(); // the DDC1 block has filled now
    EXPECT_EQ(m_listener.GetIFSpectrum().Blocks, 0u);
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, 0u);
    EXPECT_EQ(m_listener.GetDDC2Spectrum().Blocks, 0u);
    EXPECT_EQ(m_listener.GetAudioSpectrum().Blocks, 0u);
    // Audio is delivered on every Feed regardless of the flag.
    EXPECT_EQ(m_listener.GetAudio().Blocks, 2u);

    m_listener.SpectraWanted = true;
    Feed();
    EXPECT_EQ(m_listener.GetIFSpectrum().Blocks, 1u);
    // Three Feeds hold 1800 DDC1 samples; a spectrum comes out on the first wanted Feed only
    // because the skipped samples were kept.
    EXPECT_EQ(m_listener.GetDDC1Spectrum().Blocks, 1u) << "gathered while skipped";
    EXPECT_EQ(m_listener.GetDDC2Spectrum().Blocks, 1u);
    EXPECT_EQ(m_listener.GetAudioSpectrum().Blocks, 1u);
    const std::vector<TRecordingListener::TQuestion> Questions = m_listener.GetQuestions();
    ASSERT_GE(Questions.size(), 4u);
    const std::vector<TRecordingListener::TQuestion> Last(Questions.end() - 4, Questions.end());
    // The last four questions name each stream with its channel, in the order Feed delivers them.
    EXPECT_EQ(Last, (std::vector<TRecordingListener::TQuestion>{{TSpectrumStream::IF, 0},
                                                                {TSpectrumStream::DDC1, 0},
                                                                {TSpectrumStream::DDC2, 1},
                                                                {TSpectrumStream::Audio, 0}}));
}

// 16-bit IF samples of a cosine of amplitude 0.5 at bin Bin of Size.
std::vector<int16_t> IFTone(uint32_t Size, uint32_t Bin)
{
    std::vector<int16_t> Samples(Size);
    for (uint32_t n = 0; n < Size; n++)
        Samples[n] = static_cast<int16_t>(
            std::lround(16384.0 * std::cos(2.0 * std::numbers::pi * Bin * n / Size)));
    return Samples;
}

TEST_F(SpectrumTest, IFSpectrumAtEverySize)
{
    for (uint32_t Index = 0; Index <= 5; Index++)
    {
        m_receiver->SetIFRBW(Index);
        // Index 0 to 5 gives sizes 2048 to 65536.
        const uint32_t Size = 2048u << Index;
        // Exactly Size samples, so reading past the block would show.
        const std::vector<int16_t> Samples = IFTone(Size, 100);
        Callback().IFCallback(&m_device, Samples.data(), Size, 16384, 0);
        const auto Spectrum = m_listener.GetIFSpectrum();
        // A real input hands over bins 0 to half the rate, so Size / 2 levels.
        ASSERT_EQ(Spectrum.Levels.size(), Size / 2) << "size " << Size;
        EXPECT_EQ(Spectrum.Width, 50000000.0);
        EXPECT_EQ(Spectrum.Offset, 0.0);
        // Half the cosine's amplitude lands at +100 bins.
        EXPECT_NEAR(Spectrum.Levels[100], QuarterAmplitudeLevel + 0.1f, 1e-3) << "size " << Size;
        // Size / 4 is far from bin 100 at every size, so only leakage would lift it.
        EXPECT_LT(Spectrum.Levels[Size / 4], -100.0f);
    }
}

TEST_F(SpectrumTest, ShortIFBlockGivesNoSpectrumButItsLevel)
{
    const std::vector<int16_t> Samples = IFTone(16383, 10);
    // The fourth argument is the ADC level; 16,383 samples is one fewer than the IF block the Feed
    // above delivers, so only the level is taken.
    Callback().IFCallback(&m_device, Samples.data(), 16383, 777, 0);
    EXPECT_EQ(m_listener.GetIFSpectrum().Blocks, 0u);
    EXPECT_EQ(m_receiver->GetADCLevel(), 777u);
}

TEST_F(SpectrumTest, DDC2SpectrumOfAChannel)
{
    // A complex tone 50 bins above the DDC2 centre.
    std::vector<float> Samples(2 * 1024);
    for (uint32_t n = 0; n < 1024; n++)
    {
        const double Phase = 2.0 * std::numbers::pi * 50 * n / 1024;
        Samples[2 * n] = static_cast<float>(std::cos(Phase));
        Samples[2 * n + 1] = static_cast<float>(std::sin(Phase));
    }
    Callback().DDC2StreamCallback(&m_device, 1, Samples.data(), 1024);
    const auto Spectrum = m_listener.GetDDC2Spectrum();
    ASSERT_EQ(Spectrum.Blocks, 1u);
    EXPECT_EQ(Spectrum.Channel, 1);
    // 32 kHz rate, 24 kHz wide: bins 128 to 896 of 31.25 Hz.
    ASSERT_EQ(Spectrum.Levels.size(), 769u);
    EXPECT_EQ(Spectrum.Width, 24031.25);
    EXPECT_EQ(Spectrum.Offset, -15.625);
    // Amplitude 1 reads 0 dB, plus correction entry 512 + 50 = 562.
    EXPECT_NEAR(Spectrum.Levels[512 + 50 - 128], 0.562f, 1e-3);
    EXPECT_LT(Spectrum.Levels[512 - 50 - 128], -100.0f);
}

TEST_F(SpectrumTest, ChannelOutsideTheReceiverIsIgnored)
{
    std::vector<float> Samples(2 * 2432, 0.5f);
    Callback().DDC2StreamCallback(&m_device, 2, Samples.data(), 2432);
    Callback().AudioStreamCallback(&m_device, 7, nullptr, Samples.data(), 2432);
    EXPECT_EQ(m_listener.GetDDC2Spectrum().Blocks, 0u);
    EXPECT_EQ(m_listener.GetAudio().Blocks, 0u);
    // The ignored audio block is also left unscaled.
    EXPECT_EQ(Samples[0], 0.5f);
}

struct TAudioCase
{
    const char* Name;
    std::function<void(TReceiver&)> Setup;
    uint32_t Channel;
    // The factor the receiver is expected to apply to each sample.
    float Gain; // 0 for silence
};

// Lets the test runner print a case by its name instead of its bytes.
void PrintTo(const TAudioCase& Case, std::ostream* Stream)
{
    *Stream << Case.Name;
}

class AudioTest : public SpectrumTest, public testing::WithParamInterface<TAudioCase>
{
};

TEST_P(AudioTest, SilencedOrScaledAfterItsSpectrum)
{
    const TAudioCase& Case = GetParam();
    if (Case.Setup)
        Case.Setup(*m_receiver);
    // A 1500 Hz tone of amplitude 0.5: bin 32 of 1024 at 48 kHz.
    std::vector<float> Samples(2432);
    for (uint32_t n = 0; n < Samples.size(); n++)
        Samples[n] = static_cast<float>(0.5 * std::sin(2.0 * std::numbers::pi * 1500 * n / 48000));
    const std::vector<float> Original = Samples;
    Callback().AudioStreamCallback(&m_device, Case.Channel, nullptr, Samples.data(), 2432);

    const auto Spectrum = m_listener.GetAudioSpectrum();
    ASSERT_EQ(Spectrum.Blocks, 1u);
    EXPECT_EQ(Spectrum.Channel, static_cast<int32_t>(Case.Channel));
    ASSERT_EQ(Spectrum.Levels.size(), 512u);
    EXPECT_EQ(Spectrum.Width, 24000.0);
    // The spectrum is taken before scaling: even muted or inactive cases show the full tone here.
    EXPECT_NEAR(Spectrum.Levels[32], QuarterAmplitudeLevel, 1e-3); // no correction

    const auto Audio = m_listener.GetAudio();
    ASSERT_EQ(Audio.Blocks, 1u);
    EXPECT_EQ(Audio.Channel, static_cast<int32_t>(Case.Channel));
    ASSERT_EQ(Audio.Levels.size(), 2432u);
    for (uint32_t n = 0; n < 2432; n++)
    {
        const float Expected = Case.Gain == 1.0f ? Original[n] : Original[n] * Case.Gain;
        ASSERT_EQ(Audio.Levels[n], Expected) << "sample " << n;
        // The receiver scales the buffer the device passed, so the caller's samples change too.
        ASSERT_EQ(Samples[n], Expected) << "sample " << n; // changed in place
    }
}

// The default volume passes 20/31; a volume of 40 is expected to pass samples unscaled, as 31
// does; mute, squelch or an inactive channel gives silence, and unmuting restores the default
// gain.
INSTANTIATE_TEST_SUITE_P(
    Cases, AudioTest,
    testing::Values(
        TAudioCase{"ActiveAtVolume20", nullptr, 0, 20.0f / 31.0f},
        TAudioCase{"Volume31PassesUnscaled", [](TReceiver& R) { R.SetVolume(0, 40); }, 0, 1.0f},
        TAudioCase{"Muted", [](TReceiver& R) { R.SetMute(0, true); }, 0, 0.0f},
        TAudioCase{"Squelched", [](TReceiver& R) { R.SetSquelched(0, true); }, 0, 0.0f},
        TAudioCase{"Unmuted", [](TReceiver& R) { R.SetMute(0, true), R.SetMute(0, false); }, 0,
                   20.0f / 31.0f},
        TAudioCase{"Inactive", nullptr, 1, 0.0f},
        TAudioCase{"MadeActive", [](TReceiver& R) { R.SetActiveChannel(5); }, 1, 20.0f / 31.0f},
        TAudioCase{"NoLongerActive", [](TReceiver& R) { R.SetActiveChannel(1); }, 0, 0.0f}),
    [](const testing::TestParamInfo<TAudioCase>& Info) { return Info.param.Name; });

TEST_F(SpectrumTest, AudioWithoutAListenerIsStillScaled)
{
    // With no listener at all, the scaling still happens in place.
    m_receiver->SetCallback(nullptr);
    std::vector<float> Samples(2432, 0.5f);
    Callback().AudioStreamCallback(&m_device, 0, nullptr, Samples.data(), 2432);
    EXPECT_EQ(Samples[0], 0.5f * (20.0f / 31.0f));
}
} // namespace
