/*
 * Checks the receiver's life cycle against a recording fake device: the order of device calls Open
 * makes, the defaults read back afterwards, failed creation and opening, reopening and a double
 * Close, and setters on a receiver that is not open. Power switching and its stream starts and
 * stops are checked too, along with CheckPower noticing a device that turned itself off. Open must
 * refuse device descriptions whose counts, rates or bandwidths cannot work. Tests either set
 * pfnCreateInstance and SetNext on their own fake before Open, or use ReceiverTest's opened
 * receiver.
 */
#include "ReceiverFixture.h"

namespace
{
// Centre: the channel's absolute DDC2 frequency.
TCalls ExpectedChannelOpen(uint32_t Channel, int32_t Centre)
{
    // Each channel reads its DDC2 offset and loads the correction at its absolute centre. It then
    // reads its demodulator frequency and filter and receives the default mode, four demodulator
    // parameters, audio filter, AGC and gain, in this order.
    const std::string c = std::to_string(Channel);
    return {"GetDDC2Frequency(" + c + ")",
            "GetSpectrumCompensation(" + std::to_string(Centre) + ",32000,1024)",
            "GetDemodulatorFrequency(" + c + ")",
            "GetDemodulatorFilterBandwidth(" + c + ")",
            "SetDemodulatorMode(" + c + ",1)",
            "SetDemodulatorParam(" + c + ",1,3,4)",
            "SetDemodulatorParam(" + c + ",6,3,4)",
            "SetDemodulatorParam(" + c + ",7,3,4)",
            "SetDemodulatorParam(" + c + ",3,800,4)",
            "SetAudioFilterEnabled(" + c + ",0)",
            "SetAudioFilterParams(" + c + ",300,3000,0)",
            "SetAGCParams(" + c + ",0.025,4,-15)",
            "SetAGCEnabled(" + c + ",1)",
            "SetGain(" + c + ",0)"};
}

TEST(ReceiverOpenTest, OpenMakesTheDeviceCallsInOrder)
{
    TFakeDevice Device;
    // Channel 1 sits 5 kHz below the 10 MHz centre, so its correction uses 10,000,000 − 5000 =
    // 9,995,000 and its demodulator adds 1000 for 9,996,000.
    Device.Channels[1].DDC2Frequency = -5000;
    Device.Channels[1].DemodulatorFrequency = 1000;
    Device.Channels[1].DemodulatorBandwidth = 3000;
    pfnCreateInstance = &TFakeDevice::CreateInstance;
    TFakeDevice::SetNext(&Device);
    auto Receiver = std::make_unique<TReceiver>();
    ASSERT_TRUE(Receiver->Open(nullptr));

    // Open sets up the gain stages, preselectors and IF correction, then the DDC1 type, count,
    // centre and correction, the DDC2 description and each channel, and registers the callback
    // last.
    TCalls Expected = {"Open(null)",
                       "GetDeviceInfo(278)",
                       "SetAttenuator(0)",
                       "SetPreamp(0)",
                       "SetPreselectors(0,50000000)",
                       "GetSpectrumCompensation(25000000,50000000,8192)",
                       "GetDDC1",
                       "GetDDC1Count",
                       "GetDDC1Frequency",
                       "GetSpectrumCompensation(10000000,2000000,1024)",
                       "GetDDC2"};
    for (const TCalls& ChannelCalls :
         {ExpectedChannelOpen(0, 10000000), ExpectedChannelOpen(1, 9995000)})
        Expected.insert(Expected.end(), ChannelCalls.begin(), ChannelCalls.end());
    Expected.push_back("SetCallback");
    EXPECT_EQ(Device.GetCalls(), Expected);
    EXPECT_EQ(Device.Callback, Receiver.get());

    // The defaults a window loads its controls from.
    EXPECT_STREQ(Receiver->GetDeviceInfo().SerialNumber, "FAKE0001");
    // A newly opened receiver is unpowered with ADC level 0, preselectors 0 to 14, AM mode, volume
    // 20 and AGC 1.
    EXPECT_FALSE(Receiver->IsPowered());
    EXPECT_EQ(Receiver->GetAttenuator(), 0u);
    EXPECT_FALSE(Receiver->GetPreamp());
    uint32_t Low = 99, High = 99;
    Receiver->GetPreselectors(&Low, &High);
    EXPECT_EQ(Low, 0u);
    EXPECT_EQ(High, 14u);
    EXPECT_EQ(Receiver->GetIFRBW(), 3u);
    EXPECT_EQ(Receiver->GetDDC1Type(), 1u);
    EXPECT_EQ(Receiver->GetDDC1TypeCount(), 3u);
    EXPECT_EQ(Receiver->GetDDC1RBW(), 0u);
    EXPECT_EQ(Receiver->GetDDC1Frequency(), 10000000);
    EXPECT_EQ(Receiver->GetActiveChannel(), 0u);
    EXPECT_EQ(Receiver->GetADCLevel(), 0u);
    EXPECT_EQ(Receiver->GetDDC2Frequency(1), -5000);
    EXPECT_EQ(Receiver->GetDDC2AbsoluteFrequency(1), 9995000);
    EXPECT_EQ(Receiver->GetDemodulatorOffset(1), 1000);
    EXPECT_EQ(Receiver->GetFrequency(1), 9996000);
    EXPECT_EQ(Receiver->GetDemodulatorBandwidth(1), 3000u);
    uint32_t Code = 99;
    EXPECT_EQ(Receiver->GetDemodulatorMode(1, &Code), 0u);
    EXPECT_EQ(Code, VESMER_MODE_AM);
    EXPECT_EQ(Receiver->GetAMSSideband(1), 3);
    EXPECT_EQ(Receiver->GetDSBSideband(1), 3);
    EXPECT_EQ(Receiver->GetISBSideband(1), 3);
    EXPECT_EQ(Receiver->GetCWTone(1), 800);
    EXPECT_EQ(Receiver->GetDDC2RBW(1), 0u);
    EXPECT_EQ(Receiver->GetAudioRBW(1), 0u);
    EXPECT_EQ(Receiver->GetVolume(1), 20u);
    EXPECT_EQ(Receiver->GetAGC(1), 1u);
    EXPECT_EQ(Receiver->GetGain(1), 0);
    EXPECT_FALSE(Receiver->IsAudioFilterEnabled(1));
    double Deemphasis = 99;
    Receiver->GetAudioFilter(1, &Low, &High, &Deemphasis);
    EXPECT_EQ(Low, 300u);
    EXPECT_EQ(High, 3000u);
    EXPECT_EQ(Deemphasis, 0.0);
    EXPECT_FALSE(Receiver->IsMuted(1));
    TFakeDevice::SetNext(nullptr);
}

TEST(ReceiverOpenTest, FailuresAndReopening)
{
    TFakeDevice Device;
    pfnCreateInstance = &TFakeDevice::CreateInstance;
    TFakeDevice::SetNext(&Device);
    TRecordingListener Listener;
    auto Receiver = std::make_unique<TReceiver>();
    Receiver->SetCallback(&Listener);

    // Without a created device, Open fails before any device call.
    Device.CreateResult = false;
    EXPECT_FALSE(Receiver->Open(nullptr));
    EXPECT_TRUE(Device.GetCalls().empty());

    // A device that refuses to open stays held until the next Close.
    Device.CreateResult = true;
    Device.OpenResult = false;
    VesmerDeviceInfo Info = Device.Info;
    EXPECT_FALSE(Receiver->Open(&Info));
    EXPECT_EQ(Device.GetCalls(), (TCalls{"Open(FAKE0001)"}));
    EXPECT_FALSE(Device.Released);

    // Opening again releases it first, and the receiver then works.
    Device.OpenResult = true;
    Device.ClearCalls();
    EXPECT_TRUE(Receiver->Open(&Info));
    TCalls Calls = Device.GetCalls();
    ASSERT_GE(Calls.size(), 3u);
    // The held device is powered off and released before opening again; the calls after these
    // three are the usual opening sequence.
    EXPECT_EQ(TCalls(Calls.begin(), Calls.begin() + 3),
              (TCalls{"SetPower(0)", "Release", "Open(FAKE0001)"}));
    EXPECT_TRUE(Listener.Changes.empty()); // opening sends nothing
    Receiver->SetAttenuator(1);
    EXPECT_EQ(Receiver->GetAttenuator(), 1u);
    // The listener set before opening now receives setter changes.
    EXPECT_EQ(Listener.Changes, (TChanges{R(TReceiverChange::Attenuator)}));

    // Close releases once; a second Close does nothing.
    Device.ClearCalls();
    // The second Close finds no device and makes no call, and the channel count drops to 0.
    Receiver->Close();
    Receiver->Close();
    EXPECT_EQ(Device.GetCalls(), (TCalls{"SetPower(0)", "Release"}));
    EXPECT_EQ(Receiver->GetChannelCount(), 0u);
    TFakeDevice::SetNext(nullptr);
}

TEST(ReceiverOpenTest, SettersOfAClosedReceiverChangeNothing)
{
    TRecordingListener Listener;
    auto Receiver = std::make_unique<TReceiver>();
    Receiver->SetCallback(&Listener);
    // With no device open, each setter returns without storing or reporting, and the getters keep
    // their closed defaults.
    Receiver->SetPower(true);
    Receiver->SetAttenuator(3);
    Receiver->SetPreamp(true);
    Receiver->SetPreselectors(3, 4);
    Receiver->SetIFRBW(1);
    Receiver->SetDDC1Type(1);
    Receiver->SetDDC1RBW(2);
    Receiver->SetMute(0, true);
    Receiver->SetAMSSideband(0, 1);
    EXPECT_FALSE(Receiver->IsPowered());
    EXPECT_EQ(Receiver->GetAttenuator(), 0u);
    EXPECT_FALSE(Receiver->GetPreamp());
    EXPECT_EQ(Receiver->GetIFRBW(), 3u);
    EXPECT_TRUE(Listener.Changes.empty());
    // Only the DDC1 frequency answers, so that a display can revert.
    Receiver->SetDDC1Frequency(7000000);
    EXPECT_EQ(Listener.Changes, (TChanges{R(TReceiverChange::DDC1Frequency)}));
    // The change is reported, yet the frequency stays 0.
    EXPECT_EQ(Receiver->GetDDC1Frequency(), 0);
}

TEST_F(ReceiverTest, PowerStartsAndStopsTheStreams)
{
    // Power-on switches the device on, then starts IF, DDC1 and each channel's DDC2 and audio, in
    // that order.
    m_receiver->SetPower(true);
    EXPECT_TRUE(m_receiver->IsPowered());
    EXPECT_EQ(TakeCalls(),
              (TCalls{"SetPower(1)", "StartIF(50)", "StartDDC1(100032)", "StartDDC2(0,1600)",
                      "StartAudio(0,2432)", "StartDDC2(1,1600)", "StartAudio(1,2432)"}));
    EXPECT_EQ(TakeChanges(), (TChanges{R(TReceiverChange::Power)}));

    m_receiver->SetPower(true); // unchanged
    EXPECT_TRUE(TakeCalls().empty());

    // A refused power-off keeps the receiver on and says nothing; the IF and
    // DDC1 streams stopped for it start again.
    m_device.SetPowerResult = false;
    // Power-off stops DDC1 before IF, the reverse of starting. No DDC2 or audio stop is sent in
    // either outcome.
    m_receiver->SetPower(false);
    EXPECT_TRUE(m_receiver->IsPowered());
    EXPECT_EQ(TakeCalls(),
              (TCalls{"StopDDC1", "StopIF", "SetPower(0)", "StartIF(50)", "StartDDC1(100032)"}));
    EXPECT_TRUE(TakeChanges().empty());

    m_device.SetPowerResult = true;
    m_receiver->SetPower(false);
    EXPECT_FALSE(m_receiver->IsPowered());
    EXPECT_EQ(TakeCalls(), (TCalls{"StopDDC1", "StopIF", "SetPower(0)"}));
    EXPECT_EQ(TakeChanges(), (TChanges{R(TReceiverChange::Power)}));
}

TEST_F(ReceiverTest, CheckPowerNoticesAReceiverThatSwitchedItselfOff)
{
    m_receiver->SetPower(true);
    const int16_t Samples[16384] = {};
    // The IF callback carries ADC level 1234, which GetADCLevel then returns.
    m_device.Callback->IFCallback(&m_device, Samples, 16384, 1234, 0);
    EXPECT_EQ(m_receiver->GetADCLevel(), 1234u);
    TakeCalls();
    TakeChanges();

    // Each CheckPower asks the device once, hence the two GetPower calls; this one finds the
    // device on and reports nothing.
    EXPECT_TRUE(m_receiver->CheckPower());
    EXPECT_TRUE(TakeChanges().empty());

    m_device.Power = 0;
    // The device now reports 0, so the receiver marks itself off, resets the ADC level and reports
    // Power.
    EXPECT_FALSE(m_receiver->CheckPower());
    EXPECT_FALSE(m_receiver->IsPowered());
    EXPECT_EQ(m_receiver->GetADCLevel(), 0u);
    // Its streams are not stopped by the program.
    EXPECT_EQ(TakeCalls(), (TCalls{"GetPower", "GetPower"}));
    EXPECT_EQ(TakeChanges(), (TChanges{R(TReceiverChange::Power)}));
}

TEST_F(ReceiverTest, IsConnectedAsksTheDevice)
{
    // The answer follows the fake's Connected flag from one call to the next.
    EXPECT_TRUE(m_receiver->IsConnected());
    m_device.Connected = 0;
    EXPECT_FALSE(m_receiver->IsConnected());
}
} // namespace

// A library that describes its channels or down-converters with nonsense: the
// receiver refuses to open and gives the device back, instead of cutting spectra from
// bins that do not exist.
TEST(ReceiverOpenTest, NonsenseDownConverterRecordsFailTheOpen)
{
    struct TCase
    {
        const char* Name;
        uint32_t ChannelCount;
        uint32_t TypeCount;
        VesmerDDCInfo DDC1;
        VesmerDDCInfo DDC2;
    };
    const VesmerDDCInfo GoodDDC1 = {2000000, 1600000, 16};
    const VesmerDDCInfo GoodDDC2 = {32000, 24000, 32};
    const TCase Cases[] = {
        {"no DDC1 types", 3, 0, GoodDDC1, GoodDDC2},
        {"DDC1 rate 0", 3, 3, {0, 1600000, 16}, GoodDDC2},
        {"DDC1 band wider than its rate", 3, 3, {2000000, 2500000, 16}, GoodDDC2},
        {"DDC2 rate 0", 3, 3, GoodDDC1, {0, 0, 32}},
        {"DDC2 band wider than its rate", 3, 3, GoodDDC1, {32000, 48000, 32}},
        {"no channels", 0, 3, GoodDDC1, GoodDDC2},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TFakeDevice Device;
        Device.SetChannelCount(Case.ChannelCount);
        Device.DDC1TypeCount = Case.TypeCount;
        // Fake index 0 holds the DDC2 description and index 1 the DDC1 type the receiver opens
        // with; each case spoils one of them or a count.
        Device.DDCTypes[0] = Case.DDC2;
        Device.DDCTypes[1] = Case.DDC1;
        pfnCreateInstance = &TFakeDevice::CreateInstance;
        TFakeDevice::SetNext(&Device);
        TRecordingListener Listener;
        auto Receiver = std::make_unique<TReceiver>();
        Receiver->SetCallback(&Listener);
        // A refused Open releases the device and clears its callback, leaving no channels.
        EXPECT_FALSE(Receiver->Open(nullptr));
        EXPECT_TRUE(Device.Released);
        EXPECT_EQ(Device.Callback, nullptr);
        EXPECT_EQ(Receiver->GetChannelCount(), 0u);
        // Closed: setters do nothing, and the type clamp has nothing to wrap.
        Receiver->SetDDC1Type(5);
        Receiver->SetPower(true);
        EXPECT_FALSE(Receiver->IsPowered());
        EXPECT_TRUE(Listener.Changes.empty());
        TFakeDevice::SetNext(nullptr);
    }
}

// A type change to a type described with nonsense keeps the last usable
// description, and the DDC1 spectrum stays inside its transform.
TEST_F(ReceiverTest, NonsenseRecordOfANewTypeKeepsTheLastUsableOne)
{
    // Type 2 claims a 9 MHz band inside a 4 MHz rate, so the DDC1 description stays type 1's 2 MHz
    // rate and 1.6 MHz band.
    m_device.DDCTypes[2] = {4000000, 9000000, 32};
    m_receiver->SetDDC1Type(2);
    TDDCInfo Info;
    m_receiver->GetDDC1Info(&Info);
    EXPECT_EQ(Info.SampleRate, 2000000u);
    EXPECT_EQ(Info.Bandwidth, 1600000u);
}
