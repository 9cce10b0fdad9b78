/*
 * Tests TReceiver's per-channel setters and getters against a fake device. Each test checks which
 * library calls an action makes, which change notifications it sends and what the receiver reports
 * afterwards. Most tests use ChannelTest, whose channel 0 has a 3 kHz filter inside a 24 kHz DDC2;
 * the clamping numbers below follow from those widths and from a DDC1 half-width of 800000. A
 * table of cases covers clamping, unchanged requests and the calls each setter makes. Separate
 * tests cover offset and bandwidth ranges, frequency moves made by the library, setters called
 * inside a notification, and measurements.
 */
#include "ReceiverFixture.h"

#include <functional>

namespace
{
// Channel 0 with a 3 kHz demodulator filter in a 24 kHz wide DDC2.
class ChannelTest : public ReceiverTest
{
protected:
    // Only channel 0's stored filter bandwidth changes; every other device value keeps the
    // fixture's default.
    void Configure() override { m_device.Channels[0].DemodulatorBandwidth = 3000; }
};

// One row of the setter table. Action runs once; Calls and Changes are the exact sequences
// expected afterwards, where empty means none; Check, when set, inspects the getters.
struct TChannelCase
{
    const char* Name;
    std::function<void(TReceiver&)> Action;
    TCalls Calls;
    TChanges Changes;
    std::function<void(const TReceiver&)> Check;
};

// GoogleTest prints a failing parameter with this, so a failure names the row instead of dumping
// its bytes.
void PrintTo(const TChannelCase& Case, std::ostream* Stream)
{
    *Stream << Case.Name;
}

class ChannelSetterTest : public ChannelTest, public testing::WithParamInterface<TChannelCase>
{
};

TEST_P(ChannelSetterTest, ClampsAppliesAndReports)
{
    const TChannelCase& Case = GetParam();
    Case.Action(*m_receiver);
    // The vectors are compared whole, so an extra or reordered call fails as well as a missing
    // one. Sideband and CW tone rows write a demodulator parameter and then read it back. The
    // volume, audio RBW and mute rows call nothing at all, and AGC 4 is stored but sends nothing.
    EXPECT_EQ(TakeCalls(), Case.Calls);
    // An unchanged request behaves in two ways. Equal frequency, offset, bandwidth, sideband, DDC2
    // RBW and active-channel requests send nothing. Equal volume, AGC, gain and audio filter
    // requests still report their change.
    EXPECT_EQ(TakeChanges(), Case.Changes);
    if (Case.Check)
        Case.Check(*m_receiver);
}

// The name generator turns each row's Name into the test name, so names must be unique and made of
// letters, digits and underscores. The clamped rows work like this: offset 20000 stops at 12000 -
// 1500 = 10500, bandwidth 0 rises to 1, RBW 6 and 8 fall to 5, volume 40 falls to 31, and active
// channel 5 falls to the last channel, 1.
INSTANTIATE_TEST_SUITE_P(
    Cases, ChannelSetterTest,
    testing::Values(
        TChannelCase{"DDC2FrequencyClamped",
                     [](TReceiver& R) { R.SetDDC2Frequency(0, 900000); },
                     {"SetDDC2Frequency(0,788000)", "GetSpectrumCompensation(10788000,32000,1024)"},
                     {C(0, 1), C(0, 2), C(0, 4)},
                     [](const TReceiver& R)
                     {
                         // 900000 is clamped to 788000, the DDC1 half-width 800000 less half the
                         // 24 kHz DDC2, 12000.
                         EXPECT_EQ(R.GetDDC2Frequency(0), 788000);
                         // The absolute frequency adds the DDC1 frequency: 10000000 + 788000. With
                         // a zero demodulator offset, the channel frequency is the same.
                         EXPECT_EQ(R.GetDDC2AbsoluteFrequency(0), 10788000);
                         EXPECT_EQ(R.GetFrequency(0), 10788000);
                     }},
        TChannelCase{
            "DDC2FrequencyUnchanged", [](TReceiver& R) { R.SetDDC2Frequency(0, 0); }, {}, {}, {}},
        TChannelCase{"OffsetClamped",
                     [](TReceiver& R) { R.SetDemodulatorOffset(0, 20000); },
                     {"SetDemodulatorFrequency(0,10500)"},
                     {C(0, 3), C(0, 4)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetFrequency(0), 10010500); }},
        TChannelCase{
            "OffsetUnchanged", [](TReceiver& R) { R.SetDemodulatorOffset(0, 0); }, {}, {}, {}},
        TChannelCase{"BandwidthZero",
                     [](TReceiver& R) { R.SetDemodulatorBandwidth(0, 0); },
                     {"SetDemodulatorFilterBandwidth(0,1)"},
                     {C(0, 5)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetDemodulatorBandwidth(0), 1u); }},
        TChannelCase{"BandwidthUnchanged",
                     [](TReceiver& R) { R.SetDemodulatorBandwidth(0, 3000); },
                     {},
                     {},
                     {}},
        TChannelCase{"ModeAbove7",
                     [](TReceiver& R) { R.SetDemodulatorMode(0, 9); },
                     {"SetDemodulatorMode(0,2)"},
                     {C(0, 6)},
                     [](const TReceiver& R)
                     {
                         // Request 9 is clamped to 7, the last mode index; the library call
                         // carried that mode's code, 2.
                         EXPECT_EQ(R.GetDemodulatorMode(0), 7u);
                         EXPECT_EQ(TReceiver::GetDemodulatorModeName(7), "FM");
                     }},
        TChannelCase{"SidebandUnchanged", [](TReceiver& R) { R.SetAMSSideband(0, 3); }, {}, {}, {}},
        TChannelCase{"AMSSideband",
                     [](TReceiver& R) { R.SetAMSSideband(0, 1); },
                     {"SetDemodulatorParam(0,1,1,4)", "GetDemodulatorParam(0,1,4)"},
                     {C(0, 7)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetAMSSideband(0), 1); }},
        TChannelCase{"DSBSideband",
                     [](TReceiver& R) { R.SetDSBSideband(0, 2); },
                     {"SetDemodulatorParam(0,6,2,4)", "GetDemodulatorParam(0,6,4)"},
                     {C(0, 8)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetDSBSideband(0), 2); }},
        TChannelCase{"ISBSideband",
                     [](TReceiver& R) { R.SetISBSideband(0, 1); },
                     {"SetDemodulatorParam(0,7,1,4)", "GetDemodulatorParam(0,7,4)"},
                     {C(0, 9)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetISBSideband(0), 1); }},
        TChannelCase{"CWTone",
                     [](TReceiver& R) { R.SetCWTone(0, 1000); },
                     {"SetDemodulatorParam(0,3,1000,4)", "GetDemodulatorParam(0,3,4)"},
                     {C(0, 10)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetCWTone(0), 1000); }},
        TChannelCase{"DDC2RBWAbove5",
                     [](TReceiver& R) { R.SetDDC2RBW(0, 6); },
                     {"GetSpectrumCompensation(10000000,32000,32768)"},
                     {C(0, 0)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetDDC2RBW(0), 5u); }},
        TChannelCase{"DDC2RBWUnchanged", [](TReceiver& R) { R.SetDDC2RBW(0, 0); }, {}, {}, {}},
        TChannelCase{"AudioRBWAbove5",
                     [](TReceiver& R) { R.SetAudioRBW(0, 8); },
                     {},
                     {C(0, 14)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetAudioRBW(0), 5u); }},
        TChannelCase{"VolumeAbove31",
                     [](TReceiver& R) { R.SetVolume(0, 40); },
                     {},
                     {C(0, 15)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetVolume(0), 31u); }},
        TChannelCase{
            "VolumeUnchanged", [](TReceiver& R) { R.SetVolume(0, 20); }, {}, {C(0, 15)}, {}},
        TChannelCase{"Mute",
                     [](TReceiver& R) { R.SetMute(0, true); },
                     {},
                     {C(0, 16)},
                     [](const TReceiver& R) { EXPECT_TRUE(R.IsMuted(0)); }},
        TChannelCase{
            "AGCOff", [](TReceiver& R) { R.SetAGC(0, 0); }, {"SetAGCEnabled(0,0)"}, {C(0, 20)}, {}},
        TChannelCase{"AGCMedium",
                     [](TReceiver& R) { R.SetAGC(0, 2); },
                     {"SetAGCParams(0,0.015,2,-15)", "SetAGCEnabled(0,1)"},
                     {C(0, 20)},
                     {}},
        TChannelCase{"AGCFast",
                     [](TReceiver& R) { R.SetAGC(0, 3); },
                     {"SetAGCParams(0,0.005,0.2,-15)", "SetAGCEnabled(0,1)"},
                     {C(0, 20)},
                     {}},
        TChannelCase{"AGCAbove3SendsNothing",
                     [](TReceiver& R) { R.SetAGC(0, 4); },
                     {},
                     {C(0, 20)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetAGC(0), 4u); }},
        TChannelCase{"AGCUnchanged", [](TReceiver& R) { R.SetAGC(0, 1); }, {}, {C(0, 20)}, {}},
        TChannelCase{"Gain",
                     [](TReceiver& R) { R.SetGain(0, -6); },
                     {"SetGain(0,-6)"},
                     {C(0, 21)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetGain(0), -6); }},
        TChannelCase{"GainUnchanged", [](TReceiver& R) { R.SetGain(0, 0); }, {}, {C(0, 21)}, {}},
        TChannelCase{"AudioFilterOn",
                     [](TReceiver& R) { R.EnableAudioFilter(0, true); },
                     {"SetAudioFilterEnabled(0,1)"},
                     {C(0, 18)},
                     [](const TReceiver& R) { EXPECT_TRUE(R.IsAudioFilterEnabled(0)); }},
        TChannelCase{"AudioFilterUnchanged",
                     [](TReceiver& R) { R.EnableAudioFilter(0, false); },
                     {},
                     {C(0, 18)},
                     {}},
        TChannelCase{"AudioFilterBand",
                     [](TReceiver& R) { R.SetAudioFilter(0, 200, 2800, 6.0); },
                     {"SetAudioFilterParams(0,200,2800,6)", "GetAudioFilterParams(0)"},
                     {C(0, 19)},
                     {}},
        TChannelCase{"AudioFilterBandUnchanged",
                     [](TReceiver& R) { R.SetAudioFilter(0, 300, 3000, 0.0); },
                     {},
                     {C(0, 19)},
                     {}},
        TChannelCase{"ActiveChannelBeyondLast",
                     [](TReceiver& R) { R.SetActiveChannel(5); },
                     {},
                     {R(TReceiverChange::ActiveChannel)},
                     [](const TReceiver& R) { EXPECT_EQ(R.GetActiveChannel(), 1u); }},
        TChannelCase{
            "ActiveChannelUnchanged", [](TReceiver& R) { R.SetActiveChannel(0); }, {}, {}, {}}),
    [](const testing::TestParamInfo<TChannelCase>& Info) { return Info.param.Name; });

// Like the frequency setters: a request that only clamping makes equal to the
// stored mode reports the mode so the caller shows it again, and calls nothing.
TEST_F(ChannelTest, ModeClampedToTheStoredModeReportsIt)
{
    // Start at the last mode and discard what setting it recorded, so only the loop's effects are
    // compared.
    m_receiver->SetDemodulatorMode(0, 7);
    TakeCalls();
    TakeChanges();
    // 0xFFFFFFFF checks that clamping does not wrap around to a low mode index.
    for (uint32_t Request : {8u, 9u, 0xFFFFFFFFu})
    {
        m_receiver->SetDemodulatorMode(0, Request);
        EXPECT_EQ(TakeCalls(), TCalls{}) << Request;
        EXPECT_EQ(TakeChanges(), (TChanges{C(0, 6)})) << Request;
        EXPECT_EQ(m_receiver->GetDemodulatorMode(0), 7u);
    }
    m_receiver->SetDemodulatorMode(0, 7);
    EXPECT_EQ(TakeChanges(), TChanges{}) << "an equal request sends nothing";
}

TEST_F(ChannelTest, AudioFilterKeepsWhatTheDeviceReports)
{
    // The fake device caps the high limit at 4000, and the receiver reads the filter back after
    // setting it, so it keeps 4000 rather than the 9000 asked for.
    m_device.Channels[0].AudioFilterHighLimit = 4000;
    m_receiver->SetAudioFilter(0, 250, 9000, 6.0);
    uint32_t Low, High;
    double Deemphasis;
    m_receiver->GetAudioFilter(0, &Low, &High, &Deemphasis);
    // The low limit and the deemphasis pass through, because the device left them alone.
    EXPECT_EQ(Low, 250u);
    EXPECT_EQ(High, 4000u);
    EXPECT_EQ(Deemphasis, 6.0);
}

struct TRangeCase
{
    uint32_t Mode;
    int32_t Min;
    int32_t Max;
};

class OffsetRangeTest : public ChannelTest, public testing::WithParamInterface<TRangeCase>
{
};

TEST_P(OffsetRangeTest, KeepsThePassbandInsideDDC2)
{
    const auto [Mode, Min, Max] = GetParam();
    m_receiver->SetDemodulatorMode(0, Mode);
    int32_t GotMin, GotMax;
    // Centred modes keep half the 3 kHz filter inside each 12 kHz half of DDC2: 12000 - 1500 =
    // 10500. LSB's passband lies below the offset, so the offset may rise to +12000 but only fall
    // to -12000 + 3000 = -9000. USB mirrors this.
    m_receiver->GetDemodulatorOffsetRange(0, &GotMin, &GotMax);
    EXPECT_EQ(GotMin, Min);
    EXPECT_EQ(GotMax, Max);
}

// DDC2 24 kHz wide, DEM BW 3 kHz.
INSTANTIATE_TEST_SUITE_P(Modes, OffsetRangeTest,
                         testing::Values(TRangeCase{2, -9000, 12000}, // LSB
                                         TRangeCase{3, -12000, 9000}, // USB
                                         TRangeCase{0, -10500, 10500}, TRangeCase{1, -10500, 10500},
                                         TRangeCase{4, -10500, 10500}, TRangeCase{5, -10500, 10500},
                                         TRangeCase{6, -10500, 10500},
                                         TRangeCase{7, -10500, 10500}));

TEST_F(ChannelTest, BandwidthRangeDependsOnTheOffset)
{
    for (int32_t Offset : {-5000, 5000})
    {
        // A centred passband at ±5000 has 7000 to the nearer edge, so both offsets give 2 × 7000 =
        // 14000.
        m_receiver->SetDemodulatorOffset(0, Offset);
        uint32_t Min, Max;
        m_receiver->GetDemodulatorBandwidthRange(0, &Min, &Max);
        EXPECT_EQ(Min, 1u);
        EXPECT_EQ(Max, 14000u) << "offset " << Offset;
    }
    // LSB at +5000: the passband reaches down to the lower edge.
    m_receiver->SetDemodulatorMode(0, 2);
    uint32_t Min, Max;
    // Numbers for the LSB case: from +5000 the passband may reach -12000, so 5000 + 12000 = 17000.
    m_receiver->GetDemodulatorBandwidthRange(0, &Min, &Max);
    EXPECT_EQ(Max, 17000u);
}

TEST_F(ChannelTest, WiderBandwidthMovesTheDemodulator)
{
    m_receiver->SetDemodulatorOffset(0, 5000);
    TakeCalls();
    TakeChanges();
    // 30000 is clamped to the 24000 DDC2 width. A centred 24 kHz passband fits only at offset 0,
    // so the offset moves there from 5000.
    m_receiver->SetDemodulatorBandwidth(0, 30000);
    EXPECT_EQ(m_receiver->GetDemodulatorBandwidth(0), 24000u);
    EXPECT_EQ(m_receiver->GetDemodulatorOffset(0), 0);
    // The filter is set before the demodulator moves. The notifications follow the same order as
    // the BandwidthZero row followed by the OffsetClamped row.
    EXPECT_EQ(TakeCalls(),
              (TCalls{"SetDemodulatorFilterBandwidth(0,24000)", "SetDemodulatorFrequency(0,0)"}));
    EXPECT_EQ(TakeChanges(), (TChanges{C(0, 5), C(0, 3), C(0, 4)}));
}

TEST_F(ChannelTest, ModeChangeNarrowsTheBandwidth)
{
    m_receiver->SetDemodulatorOffset(0, 10000);
    TakeCalls();
    TakeChanges();
    // USB at +10 kHz leaves 2 kHz up to the DDC2 edge.
    m_receiver->SetDemodulatorMode(0, 3);
    // 12000 - 10000 = 2000.
    EXPECT_EQ(m_receiver->GetDemodulatorBandwidth(0), 2000u);
    // The bandwidth is narrowed before the mode is sent, so the library never holds USB with a 3
    // kHz filter at this offset. Mode index 3 goes out as code 5.
    EXPECT_EQ(TakeCalls(),
              (TCalls{"SetDemodulatorFilterBandwidth(0,2000)", "SetDemodulatorMode(0,5)"}));
    EXPECT_EQ(TakeChanges(), (TChanges{C(0, 5), C(0, 6)}));
    uint32_t Code;
    m_receiver->GetDemodulatorMode(0, &Code);
    EXPECT_EQ(Code, VESMER_MODE_USB);
}

class WideDDC2Test : public ReceiverTest
{
protected:
    void Configure() override { m_device.DDCTypes[0] = {125000, 100000, 32}; }
};

TEST_F(WideDDC2Test, DDC2FrequencyStaysInsideDDC1)
{
    // DDC1 1.6 MHz and DDC2 100 kHz wide.
    m_receiver->SetDDC2Frequency(0, 800000);
    // The DDC2 centre must keep its 50 kHz half-width inside DDC1's 800000: 800000 - 50000 =
    // 750000.
    EXPECT_EQ(m_receiver->GetDDC2Frequency(0), 750000);
    EXPECT_EQ(TakeChanges(), (TChanges{C(0, 1), C(0, 2), C(0, 4)}));
    m_receiver->SetDDC2Frequency(0, 800000);
    // The repeated clamped request reports only the first of the three changes, because the stored
    // value does not move.
    EXPECT_EQ(TakeChanges(), (TChanges{C(0, 1)}));
}

TEST_F(ChannelTest, SetFrequencyInsideTheDDC1Band)
{
    // The library moves DDC2 only.
    m_device.OnSetFrequency = [this](uint32_t Channel, int32_t Frequency)
    { m_device.Channels[Channel].DDC2Frequency = Frequency - m_device.DDC1Frequency; };
    // The hook acts as the library does: DDC1 stays at 10 MHz and DDC2 goes to 200000 from it. The
    // receiver then reads the frequencies back rather than computing them.
    m_receiver->SetFrequency(1, 10200000);
    EXPECT_EQ(TakeCalls(),
              (TCalls{"SetFrequency(1,10200000)", "GetDDC1Frequency", "GetDemodulatorFrequency(1)",
                      "GetDDC2Frequency(1)", "GetSpectrumCompensation(10200000,32000,1024)"}));
    EXPECT_EQ(TakeChanges(), (TChanges{C(1, 1), C(1, 2), C(1, 4)}));
    EXPECT_EQ(m_receiver->GetDDC1Frequency(), 10000000);
    EXPECT_EQ(m_receiver->GetDDC2AbsoluteFrequency(1), 10200000);
    EXPECT_EQ(m_receiver->GetFrequency(1), 10200000);
    // Moving channel 1 inside the band leaves channel 0 where it was.
    EXPECT_EQ(m_receiver->GetFrequency(0), 10000000);

    m_receiver->SetFrequency(1, 10200000); // unchanged
    // The request equals the frequency read back before, so nothing is sent.
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(ChannelTest, SetFrequencyOutsideTheDDC1Band)
{
    // The library moves DDC1 to the new frequency and centres DDC2 and the
    // demodulator on it.
    m_receiver->SetDemodulatorOffset(1, 2000);
    m_device.OnSetFrequency = [this](uint32_t Channel, int32_t Frequency)
    {
        m_device.DDC1Frequency = Frequency;
        m_device.Channels[Channel].DDC2Frequency = 0;
        m_device.Channels[Channel].DemodulatorFrequency = 0;
    };
    // Discard what the offset move recorded, so only the frequency change is compared.
    TakeCalls();
    TakeChanges();
    m_receiver->SetFrequency(1, 20000000);
    // DDC1 is one value shared by all channels, so moving it also moves channel 0. Channel 0
    // therefore reports changes too, after the receiver-wide DDC1 notifications.
    EXPECT_EQ(TakeChanges(),
              (TChanges{R(TReceiverChange::DDC1Frequency), C(1, 3),
                        R(TReceiverChange::DDC1Frequency), C(0, 2), C(0, 4), C(1, 2), C(1, 4)}));
    EXPECT_EQ(m_device.GetCalls({"SetDDC1Frequency"}), TCalls{}); // the library placed it
    EXPECT_EQ(m_receiver->GetDDC1Frequency(), 20000000);
    EXPECT_EQ(m_receiver->GetFrequency(1), 20000000);
    // Channel 0's DDC2 stays at 0 relative to DDC1, so it now sits on the new DDC1 frequency.
    EXPECT_EQ(m_receiver->GetDDC2AbsoluteFrequency(0), 20000000);
    EXPECT_EQ(m_receiver->GetFrequency(0), 20000000);
}

TEST_F(ChannelTest, ChannelSettersInsideANotification)
{
    bool Reloading = false;
    m_listener.OnChannelChangeHook = [&](uint32_t, TChannelChange Code)
    {
        // Only the Flags notification starts the reload. The Reloading guard keeps the Flags
        // notification from SetSquelched, called inside, from starting a second round.
        if (Code != TChannelChange::Flags || Reloading)
            return;
        Reloading = true;
        TReceiver& R = *m_receiver;
        R.SetDDC2Frequency(0, 1000);
        R.SetFrequency(0, 1000);
        R.SetDemodulatorOffset(0, 1000);
        R.SetDemodulatorBandwidth(0, 1000);
        R.SetDemodulatorMode(0, 2);
        R.SetAMSSideband(0, 3); // equal: nothing
        R.SetAMSSideband(0, 1);
        R.SetCWTone(0, 600);
        R.SetDDC2RBW(0, 2);
        R.SetAudioRBW(0, 2);
        R.SetVolume(0, 5);
        R.EnableAudioFilter(0, true);
        R.SetAudioFilter(0, 1, 2, 3.0);
        R.SetAGC(0, 0);
        R.SetGain(0, 10);
        R.SetActiveChannel(1);
        R.SetSquelched(0, true); // acts regardless
    };
    // The mute change's notification runs the hook while the receiver is still notifying.
    m_receiver->SetMute(0, true);
    EXPECT_EQ(TakeChanges(), (TChanges{C(0, 16), C(0, 1), C(0, 4), C(0, 3), C(0, 5), C(0, 6),
                                       C(0, 7), C(0, 10), C(0, 15), C(0, 18), C(0, 19), C(0, 20),
                                       C(0, 21), R(TReceiverChange::ActiveChannel), C(0, 16)}));
    // None of the setters called inside reach the library, and the getters below return the values
    // from before the hook; the nested calls show up only as the changes listed above.
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(m_receiver->GetFrequency(0), 10000000);
    EXPECT_EQ(m_receiver->GetDemodulatorBandwidth(0), 3000u);
    EXPECT_EQ(m_receiver->GetDemodulatorMode(0), 0u);
    EXPECT_EQ(m_receiver->GetAMSSideband(0), 3);
    EXPECT_EQ(m_receiver->GetDDC2RBW(0), 0u);
    EXPECT_EQ(m_receiver->GetAudioRBW(0), 0u);
    EXPECT_EQ(m_receiver->GetVolume(0), 20u);
    EXPECT_EQ(m_receiver->GetAGC(0), 1u);
    EXPECT_EQ(m_receiver->GetActiveChannel(), 0u);
    EXPECT_TRUE(m_receiver->IsMuted(0));
}

TEST_F(ChannelTest, MeasurementsAskTheDeviceEachTime)
{
    // The fake readings are set directly on the device's channel 1 before any getter runs.
    TFakeDevice::TChannel& Device = m_device.Channels[1];
    Device.SignalLevel = 0.25f;
    Device.States = {{VESMER_STATE_TUNE_ERROR, -12},
                     {VESMER_STATE_AM_DEPTH, 42.5},
                     {VESMER_STATE_FM_DEVIATION, 2500},
                     {VESMER_STATE_AMS_LOCK, 1},
                     {VESMER_STATE_DSB_LOCK, 0}};
    Device.CurrentGain = 17.5;
    EXPECT_EQ(m_receiver->GetSignalLevel(1), 0.25f);
    EXPECT_EQ(m_receiver->GetTuneError(1), -12);
    EXPECT_EQ(m_receiver->GetAMDepth(1), 42.5);
    EXPECT_EQ(m_receiver->GetFMDeviation(1), 2500);
    EXPECT_TRUE(m_receiver->IsAMSLocked(1));
    EXPECT_FALSE(m_receiver->IsDSBLocked(1));
    EXPECT_EQ(m_receiver->GetCurrentGain(1), 17.5);
    // Each getter makes its own device call, in the order called, so no reading is cached by the
    // receiver.
    EXPECT_EQ(TakeCalls(), (TCalls{"GetSignalLevel(1)", "GetDemodulatorState(1,4,4)",
                                   "GetDemodulatorState(1,3,8)", "GetDemodulatorState(1,6,4)",
                                   "GetDemodulatorState(1,1,4)", "GetDemodulatorState(1,7,4)",
                                   "GetCurrentGain(1)"}));
}
} // namespace
