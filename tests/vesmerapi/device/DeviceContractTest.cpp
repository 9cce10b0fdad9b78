// The demo device's answers through the device interface, without streaming.
#include "vesmerapi/device/DDCDevice.h"
#include "vesmerapi/device/DeviceEnumerator.h"
#include "vesmerapi/engine/DDCTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>

namespace
{

// The unique_ptr deleter hands the device back through Release rather than delete, so every device
// a test creates is released when it goes out of scope, even when an ASSERT returns early.
struct TDeviceDeleter
{
    void operator()(IVesmerDevice* Device) const { Device->Release(); }
};
using TDevicePtr = std::unique_ptr<IVesmerDevice, TDeviceDeleter>;

// Opening with a null record is the path that opens the demo, as OnlyTheDemoOpens shows. EXPECT_NE
// is used instead of ASSERT_NE because gtest's ASSERT macros only work in functions returning
// void, so a failed Open is recorded and the device is still returned.
TDevicePtr OpenDemo()
{
    TDevicePtr Device(new TDDCDevice);
    EXPECT_NE(Device->Open(nullptr), 0);
    return Device;
}

// One bad call: a label for failure messages and a call that takes the device, so the same list
// runs against both an opened and an unopened device.
struct TBadCall
{
    const char* Name;
    std::function<int32_t(IVesmerDevice*)> Call;
};

// Calls with a bad argument; each must answer 0. Out-parameters point into a guarded
// buffer, checked afterwards for writes.
std::vector<TBadCall> BadCalls(uint8_t* Guarded)
{
    // Every typed out-parameter view aliases the start of the same guarded buffer, so a write
    // through any of them changes bytes that the caller checks afterwards.
    auto* Info = reinterpret_cast<VesmerDeviceInfo*>(Guarded);
    auto* Word = reinterpret_cast<int32_t*>(Guarded);
    auto* Unsigned = reinterpret_cast<uint32_t*>(Guarded);
    auto* Real = reinterpret_cast<double*>(Guarded);
    auto* Level = reinterpret_cast<float*>(Guarded);
    // Static: the calls outlive this function.
    static const int32_t Sideband = 3;
    // Each entry breaks one rule: a channel past the three that exist (3, or 7 for the signal
    // level), an unknown type or code, a null pointer, a wrong size, a NaN, a range whose low end
    // is above its high end or beyond the limit, or a start before power is on.
    return {
        {"device info, short size", [=](IVesmerDevice* D) { return D->GetDeviceInfo(Info, 277); }},
        {"device info, null", [](IVesmerDevice* D) { return D->GetDeviceInfo(nullptr, 278); }},
        {"power, null", [](IVesmerDevice* D) { return D->GetPower(nullptr); }},
        {"DDC info, unknown type", [=](IVesmerDevice* D)
         { return D->GetDDCInfo(DDCTypes::GetCount(), reinterpret_cast<VesmerDDCInfo*>(Info)); }},
        {"DDC info, null", [](IVesmerDevice* D) { return D->GetDDCInfo(0, nullptr); }},
        {"DDC1 type, unknown", [](IVesmerDevice* D) { return D->SetDDC1(DDCTypes::GetCount()); }},
        {"DDC1 count, null", [](IVesmerDevice* D) { return D->GetDDC1Count(nullptr); }},
        {"DDC1, null type", [](IVesmerDevice* D) { return D->GetDDC1(nullptr, nullptr); }},
        {"DDC2, null type", [](IVesmerDevice* D) { return D->GetDDC2(nullptr, nullptr); }},
        {"DDC1 frequency, null", [](IVesmerDevice* D) { return D->GetDDC1Frequency(nullptr); }},
        {"start DDC1 unpowered", [](IVesmerDevice* D) { return D->StartDDC1(1024); }},
        {"start IF unpowered", [](IVesmerDevice* D) { return D->StartIF(50); }},
        {"DDC2 frequency, channel 3", [](IVesmerDevice* D) { return D->SetDDC2Frequency(3, 0); }},
        {"DDC2 frequency, null", [](IVesmerDevice* D) { return D->GetDDC2Frequency(0, nullptr); }},
        {"get DDC2 frequency, channel 3",
         [=](IVesmerDevice* D) { return D->GetDDC2Frequency(3, Word); }},
        {"signal level, null RMS",
         [=](IVesmerDevice* D) { return D->GetSignalLevel(0, Level, nullptr); }},
        {"signal level, channel 7",
         [=](IVesmerDevice* D) { return D->GetSignalLevel(7, Level, Level + 1); }},
        {"AGC, channel 3", [](IVesmerDevice* D) { return D->SetAGCEnabled(3, 1); }},
        {"AGC params, NaN",
         [](IVesmerDevice* D) { return D->SetAGCParams(0, std::nan(""), 1.0, -15.0); }},
        {"gain, channel 3", [](IVesmerDevice* D) { return D->SetGain(3, 0.0); }},
        {"current gain, null", [](IVesmerDevice* D) { return D->GetCurrentGain(0, nullptr); }},
        {"mode, unknown code", [](IVesmerDevice* D) { return D->SetDemodulatorMode(0, 3); }},
        {"mode, channel 3", [](IVesmerDevice* D) { return D->SetDemodulatorMode(3, 1); }},
        {"demodulator frequency, null",
         [](IVesmerDevice* D) { return D->GetDemodulatorFrequency(0, nullptr); }},
        {"bandwidth, null",
         [](IVesmerDevice* D) { return D->GetDemodulatorFilterBandwidth(0, nullptr); }},
        {"param, unknown code",
         [](IVesmerDevice* D) { return D->SetDemodulatorParam(0, 2, &Sideband, 4); }},
        {"param, size 2", [](IVesmerDevice* D)
         { return D->SetDemodulatorParam(0, VESMER_PARAM_AMS_SIDEBAND, &Sideband, 2); }},
        {"param, sideband 4",
         [](IVesmerDevice* D)
         {
             // A local is enough here because the pointer is only read during the call; 4 lies
             // past the sideband values the device accepts.
             const int32_t Four = 4;
             return D->SetDemodulatorParam(0, VESMER_PARAM_AMS_SIDEBAND, &Four, 4);
         }},
        {"param, null", [](IVesmerDevice* D)
         { return D->SetDemodulatorParam(0, VESMER_PARAM_CW_TONE, nullptr, 4); }},
        {"get param, unknown code",
         [=](IVesmerDevice* D) { return D->GetDemodulatorParam(0, 99, Word, 4); }},
        {"get param, size 8", [=](IVesmerDevice* D)
         { return D->GetDemodulatorParam(0, VESMER_PARAM_CW_TONE, Word, 8); }},
        {"state, unknown code",
         [=](IVesmerDevice* D) { return D->GetDemodulatorState(0, 2, Word, 4); }},
        {"state, AM depth in 4 bytes", [=](IVesmerDevice* D)
         { return D->GetDemodulatorState(0, VESMER_STATE_AM_DEPTH, Word, 4); }},
        {"state, lock in 8 bytes", [=](IVesmerDevice* D)
         { return D->GetDemodulatorState(0, VESMER_STATE_AMS_LOCK, Real, 8); }},
        {"state, channel 3", [=](IVesmerDevice* D)
         { return D->GetDemodulatorState(3, VESMER_STATE_TUNE_ERROR, Word, 4); }},
        {"start audio, channel 3", [](IVesmerDevice* D) { return D->StartAudio(3, 2432); }},
        {"start DDC2, channel 3", [](IVesmerDevice* D) { return D->StartDDC2(3, 6272); }},
        {"audio filter, channel 3",
         [](IVesmerDevice* D) { return D->SetAudioFilterEnabled(3, 1); }},
        {"preselectors, above the range",
         [](IVesmerDevice* D) { return D->SetPreselectors(60000000, 70000000); }},
        {"preselectors, high edge above the range",
         [](IVesmerDevice* D) { return D->SetPreselectors(0, 60000000); }},
        {"preselectors, low above high",
         [](IVesmerDevice* D) { return D->SetPreselectors(9000000, 8000000); }},
        {"audio filter params, low above high",
         [](IVesmerDevice* D) { return D->SetAudioFilterParams(0, 3000, 300, 0.0); }},
        {"audio filter params, high above the audio band",
         [](IVesmerDevice* D) { return D->SetAudioFilterParams(0, 300, 100000, 0.0); }},
        {"audio filter params, null",
         [=](IVesmerDevice* D) { return D->GetAudioFilterParams(0, Unsigned, nullptr, Real); }},
        {"compensation, null table", [](IVesmerDevice* D)
         { return D->GetSpectrumCompensation(25000000, 50000000, nullptr, 16); }},
        {"set frequency, channel 3", [](IVesmerDevice* D) { return D->SetFrequency(3, 15000000); }},
    };
}

// The fill pattern of the guarded buffer: any byte that differs after the calls shows that a
// refused call wrote through an out-parameter.
constexpr uint8_t GuardByte = 0xA5;

} // namespace

TEST(DeviceContract, BadInputAnswersZeroAndWritesNothing)
{
    // One buffer is shared by all the calls and both devices, so a single scan afterwards covers
    // every write.
    std::vector<uint8_t> Guarded(512, GuardByte);
    // Open is never called on this device, so every call on it must be refused whatever its
    // arguments.
    TDevicePtr Unopened(new TDDCDevice);
    TDevicePtr Opened = OpenDemo();
    for (const TBadCall& Bad : BadCalls(Guarded.data()))
    {
        EXPECT_EQ(Bad.Call(Opened.get()), 0) << Bad.Name;
        EXPECT_EQ(Bad.Call(Unopened.get()), 0) << Bad.Name << " before Open";
    }
    // ASSERT stops at the first changed byte instead of reporting hundreds of them.
    for (uint8_t Byte : Guarded)
        ASSERT_EQ(Byte, GuardByte);
    // A refused call changes nothing.
    uint32_t Low = 0, High = 0;
    double Deemphasis = 1.0;
    // The refused SetAudioFilterParams calls on channel 0 left its filter where it was: 300 to
    // 3000 Hz with no de-emphasis. The out-parameters start at values that differ from these, so
    // the read really wrote them.
    ASSERT_NE(Opened->GetAudioFilterParams(0, &Low, &High, &Deemphasis), 0);
    EXPECT_EQ(Low, 300u);
    EXPECT_EQ(High, 3000u);
    EXPECT_EQ(Deemphasis, 0.0);
    // Before Open even good calls answer 0.
    int32_t Value = 0;
    EXPECT_EQ(Unopened->SetPower(1), 0);
    EXPECT_EQ(Unopened->GetDDC1Frequency(&Value), 0);
    EXPECT_EQ(Unopened->IsConnected(), 0);
    VesmerDeviceInfo Record{};
    EXPECT_EQ(Unopened->GetDeviceInfo(&Record, sizeof(Record)), 0);
}

// An Open with a record whose serial is not the demo's is refused, and the Open with null that
// follows still succeeds, so a refused Open leaves the device openable.
TEST(DeviceContract, OnlyTheDemoOpens)
{
    TDevicePtr Device(new TDDCDevice);
    VesmerDeviceInfo Other{};
    std::strcpy(Other.SerialNumber, "X1234567");
    EXPECT_EQ(Device->Open(&Other), 0);
    EXPECT_NE(Device->Open(nullptr), 0);
}

// The records are packed: their fields are read by value (+Field), never bound to a
// reference, which may be misaligned.
TEST(DeviceContract, RecordAndDefaultsLetANewUserHearTheDemoSignal)
{
    TDevicePtr Device = OpenDemo();
    VesmerDeviceInfo Record{};
    ASSERT_NE(Device->GetDeviceInfo(&Record, sizeof(Record)), 0);
    EXPECT_LE(std::strlen(Record.SerialNumber), 8u);
    // The serial must be at most 8 characters and must read DEMO, and the record must report three
    // channels, which the per-channel loops below rely on.
    EXPECT_STREQ(Record.SerialNumber, "DEMO");
    EXPECT_EQ(+Record.ChannelCount, 3u);
    EXPECT_NE(Device->IsConnected(), 0);

    uint32_t Type = 0;
    VesmerDDCInfo Ddc1{}, Ddc2{};
    ASSERT_NE(Device->GetDDC1(&Type, &Ddc1), 0);
    EXPECT_EQ(+Ddc1.SampleRate, 2000000u);
    EXPECT_EQ(+Ddc1.Bandwidth, 1600000u);
    int32_t Ddc1Frequency = 0;
    Device->GetDDC1Frequency(&Ddc1Frequency);
    EXPECT_EQ(Ddc1Frequency, 15000000);
    ASSERT_NE(Device->GetDDC2(&Type, &Ddc2), 0);

    // Channel 0 on the AM carrier in an AM-sized passband; the others elsewhere.
    int32_t Tuned[3];
    // A channel's tuned frequency is the sum of the DDC1 centre, the channel's DDC2 offset and its
    // demodulator offset. Channel 0 must sum to 15000000 with DDC1 at 15000000, so its two offsets
    // cancel or are both zero.
    for (uint32_t Channel = 0; Channel < 3; ++Channel)
    {
        int32_t Ddc2Frequency = 0, Offset = 0;
        Device->GetDDC2Frequency(Channel, &Ddc2Frequency);
        Device->GetDemodulatorFrequency(Channel, &Offset);
        Tuned[Channel] = Ddc1Frequency + Ddc2Frequency + Offset;
    }
    EXPECT_EQ(Tuned[0], 15000000);
    EXPECT_NE(Tuned[1], Tuned[0]);
    EXPECT_NE(Tuned[2], Tuned[0]);
    EXPECT_NE(Tuned[2], Tuned[1]);
    uint32_t Bandwidth = 0;
    Device->GetDemodulatorFilterBandwidth(0, &Bandwidth);
    EXPECT_GE(Bandwidth, 4000u);
    EXPECT_LE(Bandwidth, 12000u);
}

TEST(DeviceContract, DDCTypeTable)
{
    TDevicePtr Device = OpenDemo();
    uint32_t Count = 0;
    ASSERT_NE(Device->GetDDC1Count(&Count), 0);
    ASSERT_GE(Count, 12u);
    bool Sixteen = false, ThirtyTwo = false, Has2M = false, Has32k = false;
    std::set<uint32_t> Ddc2Types;
    // Previous starts zeroed, so the first type only needs a nonzero bandwidth; after that each
    // bandwidth must be strictly wider than the one before.
    VesmerDDCInfo Previous{};
    for (uint32_t Type = 0; Type < Count; ++Type)
    {
        VesmerDDCInfo Info{};
        ASSERT_NE(Device->GetDDCInfo(Type, &Info), 0);
        EXPECT_GT(+Info.Bandwidth, +Previous.Bandwidth) << Type;
        EXPECT_LT(+Info.Bandwidth, +Info.SampleRate) << Type;
        Sixteen |= Info.BitsPerSample == 16;
        ThirtyTwo |= Info.BitsPerSample == 32;
        Has2M |= Info.SampleRate == 2000000 && Info.Bandwidth == 1600000;
        Has32k |= Info.SampleRate == 32000 && Info.Bandwidth == 24000;
        Previous = Info;

        // Each DDC1 type in turn must pick a DDC2 type that is itself in the table, with the
        // identical record, no wider than DDC1 or 100 kHz, and at a rate that divides the DDC1
        // rate evenly.
        ASSERT_NE(Device->SetDDC1(Type), 0);
        uint32_t Ddc2Type = 0;
        VesmerDDCInfo Ddc2{};
        ASSERT_NE(Device->GetDDC2(&Ddc2Type, &Ddc2), 0);
        VesmerDDCInfo Listed{};
        ASSERT_NE(Device->GetDDCInfo(Ddc2Type, &Listed), 0);
        EXPECT_EQ(std::memcmp(&Listed, &Ddc2, sizeof(Ddc2)), 0);
        EXPECT_LE(+Ddc2.Bandwidth, +Info.Bandwidth);
        EXPECT_EQ(Info.SampleRate % Ddc2.SampleRate, 0u) << Type;
        EXPECT_LE(+Ddc2.Bandwidth, 100000u);
        Ddc2Types.insert(Ddc2Type);
    }
    // The narrowest type is the 24 kHz band; the widest must reach at least 4 MHz.
    VesmerDDCInfo First{}, Last{};
    Device->GetDDCInfo(0, &First);
    Device->GetDDCInfo(Count - 1, &Last);
    EXPECT_EQ(+First.Bandwidth, 24000u);
    EXPECT_GE(+Last.Bandwidth, 4000000u);
    EXPECT_TRUE(Sixteen && ThirtyTwo && Has2M && Has32k);
    EXPECT_GE(Ddc2Types.size(), 2u);
}

TEST(DeviceContract, FrequenciesStayInRange)
{
    TDevicePtr Device = OpenDemo();
    struct TCase
    {
        int32_t Asked, Expected;
    };
    // 800000 is half the default 1.6 MHz DDC1 band, so asking 0 or a negative value puts the
    // band's low edge at 0 Hz. 49200000 sits the same 800 kHz below 50 MHz. 7.1 MHz is in range
    // and comes back unchanged.
    for (TCase Case :
         {TCase{0, 800000}, TCase{-5, 800000}, TCase{60000000, 49200000}, TCase{7100000, 7100000}})
    {
        int32_t Frequency = 0;
        Device->SetDDC1Frequency(Case.Asked);
        Device->GetDDC1Frequency(&Frequency);
        EXPECT_EQ(Frequency, Case.Expected) << Case.Asked;
    }
    // DDC2 stays inside DDC1 (1.6 MHz band, 100 kHz DDC2): half = 750 kHz.
    int32_t Ddc2 = 0;
    Device->SetDDC2Frequency(1, 900000);
    Device->GetDDC2Frequency(1, &Ddc2);
    EXPECT_EQ(Ddc2, 750000);
    // A narrower DDC1 type pulls the channels back in.
    Device->SetDDC1(8); // 160 kHz band, DDC2 100000 / 80000
    // Channel 1 was left at 750000. Narrowing DDC1 alone moves it to 40000, with no new
    // SetDDC2Frequency call.
    Device->GetDDC2Frequency(1, &Ddc2);
    EXPECT_EQ(Ddc2, 40000); // (160 kHz - 80 kHz) / 2
}

TEST(DeviceContract, SetFrequencyMovesOnlyTheChannelInsideTheBand)
{
    TDevicePtr Device = OpenDemo();
    auto Tuned = [&](uint32_t Channel)
    {
        int32_t Ddc1 = 0, Ddc2 = 0, Offset = 0;
        Device->GetDDC1Frequency(&Ddc1);
        Device->GetDDC2Frequency(Channel, &Ddc2);
        Device->GetDemodulatorFrequency(Channel, &Offset);
        return Ddc1 + Ddc2 + Offset;
    };
    const int32_t Other = Tuned(1);
    // 15.3 MHz lies inside the 1.6 MHz band around 15 MHz (14.2 to 15.8 MHz), so DDC1 stays put
    // and only channel 0's offsets change; channel 1's sum is unchanged.
    ASSERT_NE(Device->SetFrequency(0, 15300000), 0);
    int32_t Ddc1 = 0;
    Device->GetDDC1Frequency(&Ddc1);
    EXPECT_EQ(Ddc1, 15000000);
    EXPECT_EQ(Tuned(0), 15300000);
    EXPECT_EQ(Tuned(1), Other);

    // 7.09 MHz is outside the current band, so DDC1 is moved. Channel 0 must still land exactly on
    // the asked frequency.
    ASSERT_NE(Device->SetFrequency(0, 7090000), 0); // outside: DDC1 follows
    Device->GetDDC1Frequency(&Ddc1);
    EXPECT_NE(Ddc1, 15000000);
    EXPECT_EQ(Tuned(0), 7090000);

    // Asking 100 Hz, far below the range, must still succeed, leaving channel 0 as low as it can
    // go: at or under 60 kHz.
    ASSERT_NE(Device->SetFrequency(0, 100), 0); // below the range: as close as it gets
    EXPECT_LE(Tuned(0), 60000);
}

TEST(DeviceContract, CompensationFollowsTheFrontEnd)
{
    TDevicePtr Device = OpenDemo();
    float If[4], Ddc[1024], Attenuated[1024];
    // The request spanning 25 MHz ± 25 MHz in 4 bins must give equal end values.
    ASSERT_NE(Device->GetSpectrumCompensation(25000000, 50000000, If, 4), 0);
    EXPECT_EQ(If[0], If[3]);
    ASSERT_NE(Device->GetSpectrumCompensation(15000000, 2000000, Ddc, 1024), 0);
    // 9 dB of attenuation must raise the compensation at the centre bin by exactly 9 dB.
    Device->SetAttenuator(9);
    Device->GetSpectrumCompensation(15000000, 2000000, Attenuated, 1024);
    EXPECT_NEAR(Attenuated[512] - Ddc[512], 9.0, 1e-3);
    // Flat in the passband, rising at the filter's edges.
    EXPECT_NEAR(Ddc[512 + 400], Ddc[512], 0.1);
    EXPECT_GT(Ddc[1023], Ddc[512] + 6.0);
}

// With no hardware present, Enumerate succeeds with a count of zero, and index 0 is refused. The
// enumerator is handed back through Release rather than deleted.
TEST(Enumerator, FindsNoHardware)
{
    auto* Enumerator = new TDeviceEnumerator;
    EXPECT_NE(Enumerator->Enumerate(), 0);
    EXPECT_EQ(Enumerator->GetCount(), 0u);
    VesmerDeviceInfo Record{};
    EXPECT_EQ(Enumerator->GetDeviceInfo(0, &Record, sizeof(Record)), 0);
    Enumerator->Release();
}
