/*
 * Checks TAudioPlayer against TFakeWaveOut, with no sound hardware. The scripted cases feed a ramp
 * whose samples carry their own index and let the fake device play or refuse buffers. After each
 * step they check how many buffers the device holds and whether it runs. At the end the played
 * bytes are read back as ramp indices and compared range by range. The other tests cover the
 * 16-bit fallback's clipping, the format Open asks for, the state left by a failed Open, and what
 * destruction gives back.
 */
#include "audio/AudioPlayer.h"
#include "tests/audio/FakeWaveOut.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <utility>
#include <vector>

namespace
{

// Checked against GetBufferSamples after Open(48000). Other rates give other sizes: 2240 at 44100
// and 448 at 8000.
constexpr uint32_t B = 2432; // samples per buffer at 48000 Hz

enum class TAction
{
    Write,  // Count samples of the running ramp
    Play,   // the device plays up to Count buffers
    Refuse, // the device refuses the next Count writes
    Open,
    Close
};

// One step and the device's state after it.
struct TStep
{
    TAction Action;
    uint32_t Count;
    // Queued is the number of buffers the device holds after the step, and Running says whether it
    // is playing; both are read after Output.Sync.
    size_t Queued;
    bool Running;
};

struct TCase
{
    const char* Name;
    std::vector<TStep> Steps;
    // Ranges [first, last) of ramp indices, in the order they were played.
    std::vector<std::pair<uint32_t, uint32_t>> Played;
    unsigned Opens;
    unsigned Closes;
};

void PrintTo(const TCase& Case, std::ostream* Stream)
{
    *Stream << Case.Name;
}

// Sample i of the ramp carries its own index, exactly representable.
float RampSample(uint32_t Index)
{
    // Dividing by a power of two keeps these values exact, so the played floats can be compared
    // with == against the expected ramp.
    return float(Index) / 65536.0f;
}

// Samples that end partway through a buffer wait for the next write. For example, 3B-1 samples
// queue two buffers, and Play does nothing until a third is full and the device runs. With eight
// buffers queued, ramp 8B..9B is dropped. In the refused case the buffer holding 0..100 is refused
// once full, and the rest of that write, 100..B+100, never plays. Filling then goes on from its
// 100th sample, so it plays 0..100 and then B+100..2B. A second Open drops the 2B+5 samples
// written before it.
const TCase Cases[] = {
    {"ZeroSamplesChangeNothing",
     {{TAction::Write, 0, 0, false},
      {TAction::Write, 3 * B, 3, true},
      {TAction::Play, 3, 0, false}},
     {{0, 3 * B}},
     1,
     0},
    {"ThirdBufferStartsPlaying",
     {{TAction::Write, 3 * B - 1, 2, false},
      {TAction::Play, 2, 2, false},
      {TAction::Write, 1, 3, true},
      {TAction::Play, 3, 0, false}},
     {{0, 3 * B}},
     1,
     0},
    {"NineBuffersAtOnceDropTheLast",
     {{TAction::Write, 9 * B, 8, true},
      {TAction::Play, 8, 0, false},
      {TAction::Write, 3 * B, 3, true},
      {TAction::Play, 3, 0, false}},
     {{0, 8 * B}, {9 * B, 12 * B}},
     1,
     0},
    {"StarvingPausesAndThreeNewBuffersResume",
     {{TAction::Write, 3 * B, 3, true},
      {TAction::Play, 2, 1, true},
      {TAction::Play, 1, 0, false},
      {TAction::Write, 2 * B, 2, false},
      {TAction::Play, 2, 2, false},
      {TAction::Write, B, 3, true},
      {TAction::Play, 3, 0, false}},
     {{0, 6 * B}},
     1,
     0},
    {"RefusedBufferIsRefilledFromTheSamePlace",
     {{TAction::Write, 100, 0, false},
      {TAction::Refuse, 1, 0, false},
      {TAction::Write, B, 0, false},
      {TAction::Write, B - 100, 1, false},
      {TAction::Write, 2 * B, 3, true},
      {TAction::Play, 3, 0, false}},
     {{0, 100}, {B + 100, 4 * B}},
     1,
     0},
    {"OpenWhileOpenClosesFirst",
     {{TAction::Write, 2 * B + 5, 2, false},
      {TAction::Open, 0, 0, false},
      {TAction::Write, 3 * B, 3, true},
      {TAction::Play, 3, 0, false}},
     {{2 * B + 5, 5 * B + 5}},
     2,
     1},
    {"CloseWhileClosedDoesNothing",
     {{TAction::Write, 2 * B, 2, false},
      {TAction::Close, 0, 0, false},
      {TAction::Close, 0, 0, false},
      {TAction::Write, 3 * B, 0, false}},
     {},
     1,
     1},
};

class TAudioPlayerCases : public testing::TestWithParam<TCase>
{
};

TEST_P(TAudioPlayerCases, FollowsTheScript)
{
    const TCase& Case = GetParam();
    TFakeWaveOut Output;
    TAudioPlayer Player(&Output);
    ASSERT_TRUE(Player.Open(48000));
    // Every count in Cases is in units of B, so Open at 48000 must give B-sample buffers.
    ASSERT_EQ(Player.GetBufferSamples(), B);

    // Next runs on across all Write steps, so the indices in Played count every sample written,
    // dropped ones included.
    uint32_t Next = 0;
    for (size_t i = 0; i < Case.Steps.size(); i++)
    {
        const TStep& Step = Case.Steps[i];
        switch (Step.Action)
        {
        case TAction::Write:
        {
            std::vector<float> Samples(Step.Count);
            for (float& Sample : Samples)
                Sample = RampSample(Next++);
            Player.Write(Samples.data(), Step.Count);
            break;
        }
        case TAction::Play:
            Output.Play(Step.Count);
            break;
        case TAction::Refuse:
            Output.RefuseWrites = Step.Count;
            break;
        case TAction::Open:
            ASSERT_TRUE(Player.Open(48000));
            break;
        case TAction::Close:
            Player.Close();
            break;
        }
        Output.Sync();
        EXPECT_EQ(Output.GetQueued(), Step.Queued) << "after step " << i;
        EXPECT_EQ(Output.IsRunning(), Step.Running) << "after step " << i;
    }

    std::vector<float> Expected;
    // Gaps between the ranges are samples the player dropped.
    for (auto [First, Last] : Case.Played)
        for (uint32_t Index = First; Index < Last; Index++)
            Expected.push_back(RampSample(Index));
    std::vector<uint8_t> Bytes = Output.GetPlayed();
    std::vector<float> Played(Bytes.size() / sizeof(float));
    // Skipped when nothing played, since an empty vector's data pointer may be null.
    if (!Played.empty())
        std::memcpy(Played.data(), Bytes.data(), Played.size() * sizeof(float));
    EXPECT_EQ(Played, Expected);
    EXPECT_EQ(Output.Opens, Case.Opens);
    EXPECT_EQ(Output.Closes, Case.Closes);
}

INSTANTIATE_TEST_SUITE_P(Script, TAudioPlayerCases, testing::ValuesIn(Cases),
                         [](const testing::TestParamInfo<TCase>& Info)
                         { return std::string(Info.param.Name); });

TEST(TAudioPlayer, SixteenBitSamplesAreClippedNotWrapped)
{
    TFakeWaveOut Output;
    Output.RefuseFloat = true;
    TAudioPlayer Player(&Output);
    ASSERT_TRUE(Player.Open(48000));
    EXPECT_FALSE(Player.IsFloatFormat());

    // The expected values match clamping to [-1, 1], scaling by 32767 and truncating toward zero.
    // For example, 0.5 gives 16383.5, kept as 16383; -0.999 gives -32734.3, kept as -32734; NaN
    // gives 0.
    const std::pair<float, int16_t> Values[] = {
        {0.5f, 16383},   {-0.5f, -16383}, {1.0f, 32767}, {-1.0f, -32767},
        {1.5f, 32767},   {-1.5f, -32767}, {0.0f, 0},     {1e9f, 32767},
        {-1e9f, -32767}, {NAN, 0},        {0.25f, 8191}, {-0.999f, -32734},
    };
    // Three buffers' worth, so the device starts. The values sit at the start of the first buffer,
    // and the rest of it is silence.
    std::vector<float> Samples(3 * B, 0.0f);
    for (size_t i = 0; i < std::size(Values); i++)
        Samples[i] = Values[i].first;
    Player.Write(Samples.data(), uint32_t(Samples.size()));
    ASSERT_EQ(Output.Play(1), 1u);

    std::vector<uint8_t> Bytes = Output.GetPlayed();
    ASSERT_EQ(Bytes.size(), B * sizeof(int16_t));
    for (size_t i = 0; i < std::size(Values); i++)
    {
        int16_t Played;
        std::memcpy(&Played, Bytes.data() + i * sizeof(int16_t), sizeof(Played));
        EXPECT_EQ(Played, Values[i].second) << "sample " << Values[i].first;
    }
}

TEST(TAudioPlayer, AsksForFloatFirstThenSixteenBitPcm)
{
    struct
    {
        bool RefuseFloat;
        uint32_t Rate;
        uint16_t Tag, Bits, Align;
        uint32_t BufferSamples;
    } const Cases[] = {
        {false, 48000, WAVE_FORMAT_IEEE_FLOAT, 32, 4, 2432},
        {true, 48000, WAVE_FORMAT_PCM, 16, 2, 2432},
        {false, 44100, WAVE_FORMAT_IEEE_FLOAT, 32, 4, 2240},
        {true, 8000, WAVE_FORMAT_PCM, 16, 2, 448},
    };
    for (const auto& Case : Cases)
    {
        TFakeWaveOut Output;
        Output.RefuseFloat = Case.RefuseFloat;
        TAudioPlayer Player(&Output);
        ASSERT_TRUE(Player.Open(Case.Rate));
        TWaveFormat Format = Output.GetFormat();
        EXPECT_EQ(Format.FormatTag, Case.Tag);
        EXPECT_EQ(Format.Channels, 1);
        EXPECT_EQ(Format.SamplesPerSec, Case.Rate);
        EXPECT_EQ(Format.BitsPerSample, Case.Bits);
        EXPECT_EQ(Format.BlockAlign, Case.Align);
        // For float at 48000 Hz this is 4 × 48000 = 192000.
        EXPECT_EQ(Format.AvgBytesPerSec, Case.Align * Case.Rate);
        EXPECT_EQ(Player.IsFloatFormat(), !Case.RefuseFloat);
        EXPECT_EQ(Player.GetBufferSamples(), Case.BufferSamples);
        EXPECT_EQ(Output.Prepared, TAudioPlayer::BufferCount);
    }
}

TEST(TAudioPlayer, FailedOpenLeavesThePlayerClosedAndTheDeviceReleased)
{
    struct
    {
        bool RefuseFloat, RefusePcm;
        int RefusePrepareAt;
        unsigned Opens;
    } const Cases[] = {
        {true, true, -1, 0}, // no sound output at all
        {false, false, 0, 1},
        {false, false, 5, 1},
        {true, false, 7, 1},
    };
    // Open may fail at the format or while preparing buffers; in either case the test expects no
    // buffer left prepared and the device closed.
    for (const auto& Case : Cases)
    {
        TFakeWaveOut Output;
        Output.RefuseFloat = Case.RefuseFloat;
        Output.RefusePcm = Case.RefusePcm;
        Output.RefusePrepareAt = Case.RefusePrepareAt;
        TAudioPlayer Player(&Output);
        EXPECT_FALSE(Player.Open(48000));
        EXPECT_FALSE(Player.IsOpen());
        EXPECT_EQ(Output.Opens, Case.Opens);
        EXPECT_FALSE(Output.IsOpen());
        EXPECT_EQ(Output.Prepared, 0u);

        // Even three buffers' worth must queue nothing after the failed Open.
        std::vector<float> Samples(3 * B, 0.25f);
        Player.Write(Samples.data(), uint32_t(Samples.size()));
        EXPECT_EQ(Output.GetQueued(), 0u);
    }
}

TEST(TAudioPlayer, DestructionGivesEverythingBack)
{
    TFakeWaveOut Output;
    {
        TAudioPlayer Player(&Output);
        ASSERT_TRUE(Player.Open(48000));
        // 5B+7 samples fill five buffers with seven samples left over. Playing one leaves four
        // queued for the destructor to reset and give back.
        std::vector<float> Samples(5 * B + 7, 0.25f);
        Player.Write(Samples.data(), uint32_t(Samples.size()));
        ASSERT_EQ(Output.Play(1), 1u);
        ASSERT_EQ(Output.GetQueued(), 4u);
    }
    EXPECT_FALSE(Output.IsOpen());
    EXPECT_EQ(Output.GetQueued(), 0u);
    EXPECT_EQ(Output.Prepared, 0u);
    EXPECT_EQ(Output.Resets, 1u);
}

} // namespace
