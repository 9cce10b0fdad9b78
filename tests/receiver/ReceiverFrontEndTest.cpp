/*
 * Checks that the opened fixture receiver's front-end setters clamp their argument, pass it to the
 * device, refresh the spectrum corrections they affect and report change codes. FrontEndSetterTest
 * runs each table row, compares the device calls and listener changes one action caused, then runs
 * an optional getter check. Further tests cover a repeated clamped frequency, the
 * resolution-bandwidth tables and setters called back from inside a notification. They also cover
 * DDC1 type changes that pull the DDC1 centre, channel offsets and demodulator settings back into
 * range.
 */
#include "ReceiverFixture.h"

#include <functional>

namespace
{
// Corrections refreshed after a front-end gain change, at the opening state.
const TCalls CompensationRefresh = {"GetSpectrumCompensation(25000000,50000000,8192)",
                                    "GetSpectrumCompensation(10000000,2000000,1024)",
                                    "GetSpectrumCompensation(10000000,32000,1024)",
                                    "GetSpectrumCompensation(10000000,32000,1024)"};

// First is taken by value, so a shared list such as CompensationRefresh can be extended without
// being changed.
TCalls Join(TCalls First, const TCalls& Second)
{
    First.insert(First.end(), Second.begin(), Second.end());
    return First;
}

// Calls and Changes must match exactly and in order; an empty list demands that nothing happened,
// and an empty Check skips the getter assertions.
struct TSetterCase
{
    const char* Name;
    std::function<void(TReceiver&)> Action;
    TCalls Calls;
    TChanges Changes;
    std::function<void(const TReceiver&)> Check;
};

// Lets gtest name a failing parameter by Name instead of dumping the std::function members as
// bytes.
void PrintTo(const TSetterCase& Case, std::ostream* Stream)
{
    *Stream << Case.Name;
}

class FrontEndSetterTest : public ReceiverTest, public testing::WithParamInterface<TSetterCase>
{
};

// Only what Action caused is seen, because SetUp cleared the opening calls and attached the
// listener after Open.
TEST_P(FrontEndSetterTest, ClampsAppliesAndReports)
{
    const TSetterCase& Case = GetParam();
    Case.Action(*m_receiver);
    EXPECT_EQ(TakeCalls(), Case.Calls);
    EXPECT_EQ(TakeChanges(), Case.Changes);
    if (Case.Check)
        Case.Check(*m_receiver);
}

// A DDC1 move reports its own code, then codes 2 and 4 for channel 0 and then channel 1, as each
// channel's absolute frequency follows the centre.
const TChanges AllCentresMoved = {R(TReceiverChange::DDC1Frequency), C(0, 2), C(0, 4), C(1, 2),
                                  C(1, 4)};

// Attenuator 9 clamps to step 7, which the device receives as 7 × 3 = 21, just as step 1 is sent
// as 3 further down. A gain change refreshes the IF, DDC1 and both channel corrections. Setting a
// held value does nothing, but unchanged preselectors are still sent and reported. Index 5 of the
// IF RBW asks for a 32768-long correction, against 8192 at the default index 3.
INSTANTIATE_TEST_SUITE_P(
    Cases, FrontEndSetterTest,
    testing::Values(
        TSetterCase{"AttenuatorAbove7",
                    [](TReceiver& R) { R.SetAttenuator(9); },
                    Join({"SetAttenuator(21)"}, CompensationRefresh),
                    {R(TReceiverChange::Attenuator)},
                    [](const TReceiver& R) { EXPECT_EQ(R.GetAttenuator(), 7u); }},
        TSetterCase{"AttenuatorUnchanged", [](TReceiver& R) { R.SetAttenuator(0); }, {}, {}, {}},
        TSetterCase{"Preamp",
                    [](TReceiver& R) { R.SetPreamp(true); },
                    Join({"SetPreamp(1)"}, CompensationRefresh),
                    {R(TReceiverChange::Preamp)},
                    [](const TReceiver& R) { EXPECT_TRUE(R.GetPreamp()); }},
        TSetterCase{"PreselectorsCrossing",
                    [](TReceiver& R) { R.SetPreselectors(14, 0); },
                    {"SetPreselectors(21600000,23400000)"},
                    {R(TReceiverChange::Preselectors)},
                    [](const TReceiver& R)
                    {
                        // Low 14 above high 0 keeps the low index and sets high to 11, so the pair
                        // sent runs from 21.6 MHz up to 23.4 MHz instead of crossing.
                        uint32_t Low, High;
                        R.GetPreselectors(&Low, &High);
                        EXPECT_EQ(Low, 14u);
                        EXPECT_EQ(High, 11u);
                    }},
        TSetterCase{"PreselectorsUnchangedStillApplied",
                    [](TReceiver& R) { R.SetPreselectors(0, 14); },
                    {"SetPreselectors(0,50000000)"},
                    {R(TReceiverChange::Preselectors)},
                    {}},
        TSetterCase{"PreselectorsAbove14",
                    [](TReceiver& R) { R.SetPreselectors(20, 20); },
                    {"SetPreselectors(21600000,50000000)"},
                    {R(TReceiverChange::Preselectors)},
                    {}},
        TSetterCase{"IFRBWAbove5",
                    [](TReceiver& R) { R.SetIFRBW(9); },
                    {"GetSpectrumCompensation(25000000,50000000,32768)"},
                    {R(TReceiverChange::IFRBW)},
                    [](const TReceiver& R) { EXPECT_EQ(R.GetIFRBW(), 5u); }},
        TSetterCase{"IFRBWUnchanged", [](TReceiver& R) { R.SetIFRBW(3); }, {}, {}, {}},
        TSetterCase{"DDC1RBWAbove5",
                    [](TReceiver& R) { R.SetDDC1RBW(6); },
                    {"GetSpectrumCompensation(10000000,2000000,32768)"},
                    {R(TReceiverChange::DDC1RBW)},
                    [](const TReceiver& R) { EXPECT_EQ(R.GetDDC1RBW(), 5u); }},
        TSetterCase{"DDC1FrequencyBelowRange",
                    [](TReceiver& R) { R.SetDDC1Frequency(0); },
                    {"SetDDC1Frequency(800000)", "GetSpectrumCompensation(800000,2000000,1024)",
                     "GetSpectrumCompensation(800000,32000,1024)",
                     "GetSpectrumCompensation(800000,32000,1024)"},
                    AllCentresMoved,
                    [](const TReceiver& R)
                    {
                        // With a 1.6 MHz band the centre stays 800,000 Hz inside the 0 to 50 MHz
                        // range, so 0 becomes 800,000 and 60 MHz becomes 50,000,000 − 800,000 =
                        // 49,200,000. Channel 1, sitting on the centre, moves with it.
                        EXPECT_EQ(R.GetDDC1Frequency(), 800000);
                        EXPECT_EQ(R.GetDDC2AbsoluteFrequency(1), 800000);
                        EXPECT_EQ(R.GetFrequency(1), 800000);
                    }},
        TSetterCase{"DDC1FrequencyAboveRange",
                    [](TReceiver& R) { R.SetDDC1Frequency(60000000); },
                    {"SetDDC1Frequency(49200000)", "GetSpectrumCompensation(49200000,2000000,1024)",
                     "GetSpectrumCompensation(49200000,32000,1024)",
                     "GetSpectrumCompensation(49200000,32000,1024)"},
                    AllCentresMoved,
                    {}},
        TSetterCase{"DDC1FrequencyUnchanged",
                    [](TReceiver& R) { R.SetDDC1Frequency(10000000); },
                    {},
                    {},
                    {}},
        TSetterCase{"DDC1TypeBeyondLast",
                    [](TReceiver& R) { R.SetDDC1Type(9); },
                    {"StopDDC1", "SetDDC1(2)", "GetDDCInfo(2)",
                     "GetSpectrumCompensation(10000000,4000000,1024)", "GetDDC2"},
                    {R(TReceiverChange::DDC1Type), R(TReceiverChange::DDC1RBWs)},
                    [](const TReceiver& R)
                    {
                        // 9 clamps to 2, the last of three types. Type 2's 4 MHz rate gives RBWs
                        // from 4,000,000/1024 to 4,000,000/32768, and DDC1 is stopped before
                        // SetDDC1.
                        EXPECT_EQ(R.GetDDC1Type(), 2u);
                        double RBWs[6];
                        R.GetDDC1RBWs(RBWs);
                        EXPECT_EQ(RBWs[0], 4000000.0 / 1024);
                        EXPECT_EQ(RBWs[5], 4000000.0 / 32768);
                    }},
        TSetterCase{"DDC1TypeUnchanged", [](TReceiver& R) { R.SetDDC1Type(1); }, {}, {}, {}}),
    [](const testing::TestParamInfo<TSetterCase>& Info) { return Info.param.Name; });

TEST_F(ReceiverTest, RefusedDDC1FrequencyOnlyRepeatsItsCode)
{
    // The first call moves the centre to 800,000, and its effects are discarded so that only the
    // repeat is measured.
    m_receiver->SetDDC1Frequency(0);
    TakeCalls();
    TakeChanges();
    // 0 clamps to the stored 800,000: the display must show it again.
    m_receiver->SetDDC1Frequency(0);
    EXPECT_TRUE(TakeCalls().empty());
    EXPECT_EQ(TakeChanges(), (TChanges{R(TReceiverChange::DDC1Frequency)}));
    EXPECT_EQ(m_receiver->GetDDC1Frequency(), 800000);
}

TEST_F(ReceiverTest, RBWTables)
{
    double RBWs[6];
    m_receiver->GetIFRBWs(RBWs);
    // The IF table divides 100,000,000 by 2048 at index 0 up to 65536 at index 5. The DDC1 and
    // DDC2 tables start at 1024, as in 2,000,000/1024 = 1953.125.
    EXPECT_EQ(RBWs[0], 100000000.0 / 2048);
    EXPECT_EQ(RBWs[5], 100000000.0 / 65536);
    m_receiver->GetDDC1RBWs(RBWs);
    EXPECT_EQ(RBWs[0], 1953.125);
    m_receiver->GetDDC2RBWs(0, RBWs);
    EXPECT_EQ(RBWs[1], 32000.0 / 2048);
    m_receiver->GetAudioRBWs(0, RBWs);
    EXPECT_EQ(RBWs[2], 48000.0 / 4096);
    EXPECT_EQ(TReceiver::GetPreselectorLow(14), 21600000u);
    EXPECT_EQ(TReceiver::GetPreselectorHigh(11), 23400000u);
}

TEST_F(ReceiverTest, SettersDoNotActInsideANotification)
{
    // A listener reloading its controls calls the setters back.
    m_listener.OnReceiverChangeHook = [this](TReceiverChange Code)
    {
        // Only the Attenuator notification reenters; the hook returns at once for the
        // DDC1Frequency and ActiveChannel codes.
        if (Code != TReceiverChange::Attenuator)
            return;
        // None of these calls reaches the device or changes state. SetDDC1Frequency and
        // SetActiveChannel still report their codes, which adds two entries to the expected
        // changes.
        m_receiver->SetAttenuator(2);
        m_receiver->SetPreamp(true);
        m_receiver->SetPreselectors(3, 3);
        m_receiver->SetIFRBW(0);
        m_receiver->SetDDC1Type(2);
        m_receiver->SetDDC1RBW(1);
        m_receiver->SetPower(true);
        m_receiver->SetDDC1Frequency(5000000);
        m_receiver->SetActiveChannel(1);
    };
    m_receiver->SetAttenuator(1);
    EXPECT_EQ(TakeChanges(),
              (TChanges{R(TReceiverChange::Attenuator), R(TReceiverChange::DDC1Frequency),
                        R(TReceiverChange::ActiveChannel)}));
    // Only the outer call's work happens: step 1 sent as 3, then the correction refresh.
    EXPECT_EQ(TakeCalls(), Join({"SetAttenuator(3)"}, CompensationRefresh));
    EXPECT_EQ(m_receiver->GetAttenuator(), 1u);
    EXPECT_FALSE(m_receiver->GetPreamp());
    EXPECT_EQ(m_receiver->GetIFRBW(), 3u);
    EXPECT_EQ(m_receiver->GetDDC1Type(), 1u);
    EXPECT_FALSE(m_receiver->IsPowered());
    EXPECT_EQ(m_receiver->GetDDC1Frequency(), 10000000);
    EXPECT_EQ(m_receiver->GetActiveChannel(), 0u);

    // Once the notification is over the setters act again.
    m_listener.OnReceiverChangeHook = nullptr;
    m_receiver->SetAttenuator(2);
    EXPECT_EQ(m_receiver->GetAttenuator(), 2u);
}

// Channel 0 sits at the DDC1 centre with its demodulator 3 kHz up; channel 1
// is 700 kHz up with a 20 kHz demodulator filter.
class DDCTypeTest : public ReceiverTest
{
protected:
    // Runs before Open, so the receiver takes these as its opening state; type 3 lies past the
    // three DDC1 types and serves as a DDC2 type.
    void Configure() override
    {
        m_device.DDCTypes.push_back({16000, 12000, 32}); // type 3: a narrower DDC2
        m_device.Channels[0].DemodulatorFrequency = 3000;
        m_device.Channels[1].DDC2Frequency = 700000;
        m_device.Channels[1].DemodulatorBandwidth = 20000;
    }
};

TEST_F(DDCTypeTest, NarrowerDDC1MovesItsFrequencyAndTheChannels)
{
    // Reopening makes the receiver read the 1 MHz centre, with SetNext handing the same fake to
    // the next Open.
    m_device.DDC1Frequency = 1000000;
    m_receiver->Close();
    TFakeDevice::SetNext(&m_device);
    ASSERT_TRUE(m_receiver->Open(nullptr));
    // 3.2 MHz no longer fits around 1 MHz.
    m_receiver->SetDDC1Type(2);
    // Half of 3.2 MHz is 1.6 MHz, so the centre rises from 1,000,000 to 1,600,000, and the device
    // is told.
    EXPECT_EQ(m_receiver->GetDDC1Frequency(), 1600000);
    EXPECT_EQ(m_device.DDC1Frequency, 1600000);
    EXPECT_EQ(TakeChanges(),
              (TChanges{R(TReceiverChange::DDC1Type), R(TReceiverChange::DDC1RBWs),
                        R(TReceiverChange::DDC1Frequency), C(0, 2), C(0, 4), C(1, 2), C(1, 4)}));

    // A DDC1 as narrow as DDC2 leaves it no room: channel 1 comes to the centre.
    m_receiver->SetDDC1Type(0);
    // A 24 kHz DDC1 around a 24 kHz DDC2 leaves (24000 − 24000) / 2 = 0 of room, so channel 1's
    // 700 kHz offset becomes 0. The centre stays put, so only channel 1 reports.
    EXPECT_EQ(m_receiver->GetDDC2Frequency(1), 0);
    EXPECT_EQ(TakeChanges(), (TChanges{R(TReceiverChange::DDC1Type), R(TReceiverChange::DDC1RBWs),
                                       C(1, 1), C(1, 2), C(1, 4)}));
}

TEST_F(DDCTypeTest, NewDDC2TypeBringsEveryChannelBackIntoRange)
{
    m_device.DDC2TypeForDDC1[0] = 3;
    m_receiver->SetDDC1Type(0);
    // DDC1 24 kHz and DDC2 12 kHz wide: DDC2 may move 6 kHz either way.
    EXPECT_EQ(TakeChanges(), (TChanges{R(TReceiverChange::DDC1Type), R(TReceiverChange::DDC1RBWs),
                                       R(TReceiverChange::DDC2Type), R(TReceiverChange::DDC2RBWs),
                                       C(0, 3), C(0, 4), C(1, 1), C(1, 2), C(1, 4), C(1, 5)}));
    TDDCInfo Info;
    EXPECT_EQ(m_receiver->GetDDC2Info(&Info)->Bandwidth, 12000u);
    // Channel 1 drops from 700,000 to 6000, and its 20 kHz filter narrows to 12 kHz. Channel 0's
    // demodulator at +3000 with a 10 kHz filter is pulled to (12000 − 10000) / 2 = 1000.
    EXPECT_EQ(m_receiver->GetDemodulatorOffset(0), 1000);
    EXPECT_EQ(m_receiver->GetDemodulatorBandwidth(0), 10000u);
    EXPECT_EQ(m_receiver->GetDDC2Frequency(1), 6000);
    EXPECT_EQ(m_receiver->GetDemodulatorBandwidth(1), 12000u);
    double RBWs[6];
    m_receiver->GetDDC2RBWs(1, RBWs);
    EXPECT_EQ(RBWs[0], 16000.0 / 1024);
}

TEST_F(ReceiverTest, DDC1TypeChangeRestartsStreamsWhenPowered)
{
    m_receiver->SetPower(true);
    TakeCalls();
    // Powered, the change restarts DDC1 and then each channel's DDC2 and audio; IF was never
    // stopped, so it is not restarted.
    m_receiver->SetDDC1Type(2);
    EXPECT_EQ(TakeCalls(), (TCalls{"StopDDC1", "SetDDC1(2)", "GetDDCInfo(2)",
                                   "GetSpectrumCompensation(10000000,4000000,1024)", "GetDDC2",
                                   "StartDDC1(200000)", "StartDDC2(0,1600)", "StartAudio(0,2432)",
                                   "StartDDC2(1,1600)", "StartAudio(1,2432)"}));
}
} // namespace
