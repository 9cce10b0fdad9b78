// Blocks leave as a receiver's would: each as soon as its last sample exists, so no
// stream's block is held back behind another's. Run through the stream's own step, whose
// schedule a streaming thread keeps (step k runs when k steps of signal have come).
#include "vesmerapi/engine/DDCStream.h"
#include "vesmerapi/engine/DDCTypes.h"
#include "vesmerapi/sources/demo/DDC1Synth.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{

// The program's block sizes: 50 ms rounded up to a multiple of 64, and 2432 audio samples.
uint32_t BlockSamples(uint32_t Rate)
{
    return (Rate * 50 / 1000 + 63) / 64 * 64;
}
constexpr uint32_t AudioBlock = 2432;

// Records, per stream, how long after its last sample's time each block left.
class TLateness : public IVesmerDeviceCallback
{
public:
    struct TStream
    {
        double Rate = 1.0;
        uint64_t Samples = 0;
        double Latest = 0.0; // s, the largest lateness seen
        uint64_t Blocks = 0;
    };
    double Now = 0.0; // s of signal at which the current step runs
    TStream Ddc1, Ddc2[3], Audio[3];

    void IFCallback(IVesmerDevice*, const int16_t*, uint32_t, uint16_t, uint32_t) override {}
    void DDC1StreamCallback(IVesmerDevice*, const void*, uint32_t Count, uint32_t) override
    {
        Record(Ddc1, Count);
    }
    int32_t IgnoredCallbackA(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }
    void DDC2StreamCallback(IVesmerDevice*, uint32_t Channel, const float*, uint32_t Count) override
    {
        Record(Ddc2[Channel], Count);
    }
    void IgnoredCallbackB(IVesmerDevice*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t) override
    {
    }
    void AudioStreamCallback(IVesmerDevice*, uint32_t Channel, const float*, float*,
                             uint32_t Count) override
    {
        Record(Audio[Channel], Count);
    }
    int32_t IgnoredCallbackC(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }

private:
    void Record(TStream& Stream, uint32_t Count)
    {
        Stream.Samples += Count;
        ++Stream.Blocks;
        Stream.Latest = std::max(Stream.Latest, Now - Stream.Samples / Stream.Rate);
    }
};

} // namespace

TEST(Delivery, EveryBlockLeavesWithinSixMillisecondsOfItsLastSampleAtEveryType)
{
    // Of the 10 ms a block may take: a step (4 ms) and the channels' shared front, which
    // gathers its transform blocks across steps, come to 5 at most at any type; the
    // rest is for the thread's wake-up and the step's work.
    constexpr double Allowed = 0.006;
    for (uint32_t Type = 0; Type < DDCTypes::GetCount(); ++Type)
    {
        VesmerDDCInfo Ddc1{}, Ddc2{};
        DDCTypes::GetInfo(Type, &Ddc1);
        DDCTypes::GetInfo(DDCTypes::GetDDC2Type(Type), &Ddc2);
        TDDCStream Stream(nullptr, 3, std::make_unique<TDDC1Synth>());
        ASSERT_TRUE(Stream.Configure(Type, 15000000, TFrontEnd{}));
        TLateness Lateness;
        Lateness.Ddc1.Rate = Ddc1.SampleRate;
        Stream.SetCallback(&Lateness);
        Stream.Begin(BlockSamples(Ddc1.SampleRate));
        for (uint32_t Channel = 0; Channel < 3; ++Channel)
        {
            Lateness.Ddc2[Channel].Rate = Ddc2.SampleRate;
            Lateness.Audio[Channel].Rate = 48000.0;
            Stream.RequestDDC2(Channel, BlockSamples(Ddc2.SampleRate));
            Stream.RequestAudio(Channel, AudioBlock);
        }
        const uint32_t Steps = TDDCStream::StepsPerSecond / 2;
        for (uint32_t Step = 1; Step <= Steps; ++Step)
        {
            Lateness.Now = static_cast<double>(Step) / TDDCStream::StepsPerSecond;
            Stream.Step();
        }
        EXPECT_GE(Lateness.Ddc1.Blocks, 9u) << Type;
        EXPECT_LE(Lateness.Ddc1.Latest, Allowed) << Type;
        for (uint32_t Channel = 0; Channel < 3; ++Channel)
        {
            EXPECT_GE(Lateness.Ddc2[Channel].Blocks, 9u) << Type;
            EXPECT_GE(Lateness.Audio[Channel].Blocks, 9u) << Type;
            EXPECT_LE(Lateness.Ddc2[Channel].Latest, Allowed) << Type << " DDC2 " << Channel;
            EXPECT_LE(Lateness.Audio[Channel].Latest, Allowed) << Type << " audio " << Channel;
        }
    }
}
