// The channel panel's measurement tick: texts, squelch and lock indicator.
#include "RXPanelFixture.h"

#include "ui/IntEdit.h"

#include <cmath>
#include <limits>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{

using RXPanelMeasurements = RXPanelTest;

// The RMS voltage the device must report for a level in dBm.
float RMSForLevel(double Level)
{
    // Inverts LevelOf, where level = 10·log10(RMS²·20). For example, −73 dBm gives 10^−7.3 ≈
    // 5.01e-8, divided by 20 that is 2.51e-9, and its square root is about 5.0e-5 V.
    return static_cast<float>(std::sqrt(std::pow(10.0, Level / 10.0) / 20.0));
}

// The panel's own reading of an RMS voltage, as a float in dBm.
float LevelOf(float RMS)
{
    // Computed in double and narrowed to float at the end. An RMS of 0 gives log10(0) = −inf,
    // which the squelch cases below rely on.
    return static_cast<float>(10.0 * std::log10(static_cast<double>(RMS) * RMS * 20.0));
}

} // namespace

TEST_F(RXPanelMeasurements, TextsShowTheReceiversMeasurements)
{
    struct TADCCase
    {
        uint16_t Peak;
        const char* Text;
    };
    // 32766 must read 99 %, not 100 %, so the percentage is never rounded up to full scale. Any
    // peak from 32767 up reads CLIP, including 65535.
    const TADCCase Cases[] = {
        {0, "0 %"}, {16384, "50 %"}, {32766, "99 %"}, {32767, "CLIP"}, {65535, "CLIP"}};
    for (const TADCCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Peak);
        // The peak goes in through the receiver's IF callback with no samples attached. The
        // following UpdateMeasurements tick is what copies it into the ADC text.
        m_receiver->IFCallback(nullptr, nullptr, 0, Case.Peak, 0);
        m_panel->UpdateMeasurements();
        EXPECT_EQ(m_probe.adcLevelText()->GetLabel(), Case.Text);
    }

    TFakeDevice::TChannel& Channel = m_device.Channels[0];
    // Each value checks a format: −1500 Hz shows as kHz with three decimals, a depth of 37.6
    // rounds to 38, and a gain of 12.34 keeps one decimal.
    Channel.States[VESMER_STATE_TUNE_ERROR] = -1500;
    Channel.States[VESMER_STATE_AM_DEPTH] = 37.6;
    Channel.SignalLevel = RMSForLevel(-73.0);
    Channel.CurrentGain = 12.34;
    m_panel->UpdateMeasurements();
    EXPECT_EQ(m_probe.freqErrorText()->GetLabel(), "-1.500 kHz");
    EXPECT_EQ(m_probe.amDepthText()->GetLabel(), "38 %");
    EXPECT_EQ(m_probe.signalLevelText()->GetLabel(), "-73 dBm");
    EXPECT_EQ(m_probe.currentGainText()->GetLabel(), "12.3 dB");
    // In the starting mode the deviation row stays empty.
    EXPECT_TRUE(m_probe.deviationText()->GetLabel().empty());

    // FM: the deviation row, and the AM depth row is emptied.
    m_receiver->SetDemodulatorMode(0, 7);
    // 2500 Hz of deviation shows in kHz with three decimals, the same format as the frequency
    // error.
    Channel.States[VESMER_STATE_FM_DEVIATION] = 2500;
    m_panel->UpdateMeasurements();
    EXPECT_EQ(m_probe.deviationText()->GetLabel(), "2.500 kHz");
    EXPECT_TRUE(m_probe.amDepthText()->GetLabel().empty());
}

TEST_F(RXPanelMeasurements, LockShowsForAMSAndDSBAndClearsOnAModeChange)
{
    TFakeDevice::TChannel& Channel = m_device.Channels[0];
    Channel.States[VESMER_STATE_AMS_LOCK] = 1;
    Channel.States[VESMER_STATE_DSB_LOCK] = 1;
    Channel.States[VESMER_STATE_AM_DEPTH] = 80;
    struct TCase
    {
        unsigned Mode;
        const char* Lock;
        const char* AMDepth;
    };
    // Both lock states are set, so the mode alone decides. Modes 1 and 4 show LOCKED, modes 0 and
    // 1 show the AM depth, and mode 5 shows neither.
    const TCase Cases[] = {{1, "LOCKED", "80 %"}, {4, "LOCKED", ""}, {0, "", "80 %"}, {5, "", ""}};
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Mode);
        m_receiver->SetDemodulatorMode(0, Case.Mode);
        // A mode change clears the lock text at once, before any tick, so the previous mode's
        // LOCKED never lingers into the next case.
        EXPECT_TRUE(m_probe.lockText()->GetLabel().empty());
        m_panel->UpdateMeasurements();
        EXPECT_EQ(m_probe.lockText()->GetLabel(), Case.Lock);
        EXPECT_EQ(m_probe.amDepthText()->GetLabel(), Case.AMDepth);
    }
    Channel.States[VESMER_STATE_AMS_LOCK] = 0;
    m_receiver->SetDemodulatorMode(0, 1);
    m_panel->UpdateMeasurements();
    // A second tick shows that the text stays empty while the lock state is 0, not just straight
    // after the mode change cleared it.
    m_panel->UpdateMeasurements();
    EXPECT_TRUE(m_probe.lockText()->GetLabel().empty());
}

TEST_F(RXPanelMeasurements, SquelchSilencesBelowTheThresholdUntilSwitchedOff)
{
    TFakeDevice::TChannel& Channel = m_device.Channels[0];
    // The squelch threshold starts at −50 dBm.
    EXPECT_EQ(m_probe.squelchLevel()->GetNumericValue(), -50);
    Click(m_probe.squelchEnabled());
    ASSERT_TRUE(m_probe.squelchEnabled()->GetValue());

    // A level that reads exactly -50 dBm is not below the threshold.
    float AtThreshold = RMSForLevel(-50.0);
    // RMSForLevel(−50) can round to a float that reads back just under −50. Stepping up one float
    // at a time gives the smallest RMS that reads at least −50, which puts this case exactly on
    // the boundary.
    while (LevelOf(AtThreshold) < -50.0f)
        AtThreshold = std::nextafter(AtThreshold, 1.0f);
    const float Infinity = std::numeric_limits<float>::infinity();
    struct TCase
    {
        const char* Name;
        float RMS;
        bool Squelched;
        const char* Level;
    };
    // −50.4 is squelched yet displays as −50 dBm, so the squelch compares the unrounded level. NaN
    // and +inf are not squelched, and 0 V reads −inf and is.
    const TCase Cases[] = {
        {"-50.4 dBm", RMSForLevel(-50.4), true, "-50 dBm"},
        {"-50 dBm", AtThreshold, false, "-50 dBm"},
        {"0 V", 0.0f, true, "-inf dBm"},
        {"-20 dBm", RMSForLevel(-20.0), false, "-20 dBm"},
        {"not a number", std::nanf(""), false, "nan dBm"},
        {"infinite", Infinity, false, "inf dBm"},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        Channel.SignalLevel = Case.RMS;
        m_listener.Changes.clear();
        m_panel->UpdateMeasurements();
        EXPECT_EQ(m_panel->IsSquelchShown(), Case.Squelched);
        EXPECT_EQ(m_probe.squelchText()->GetLabel(), Case.Squelched ? "SQUELCHED" : "");
        EXPECT_EQ(m_probe.signalLevelText()->GetLabel(), Case.Level);
        // Once more: a state that holds is not passed on again.
        const size_t Changes = m_listener.Changes.size();
        m_panel->UpdateMeasurements();
        // The second tick repeats an unchanged state, so the listener must see no further changes.
        EXPECT_EQ(m_listener.Changes.size(), Changes);
    }

    // The receiver silences the audio while squelched.
    Channel.SignalLevel = 0.0f;
    m_panel->UpdateMeasurements();
    ASSERT_TRUE(m_panel->IsSquelchShown());
    float Samples[16];
    std::fill(std::begin(Samples), std::end(Samples), 0.5f);
    // Sixteen samples of 0.5 go through the receiver's audio callback. While squelched, the
    // listener must receive all zeros.
    m_receiver->AudioStreamCallback(nullptr, 0, nullptr, Samples, 16);
    EXPECT_EQ(m_listener.GetAudio().Levels, std::vector<float>(16, 0.0f));

    // Switching the squelch off releases the channel at the next tick
    // (the timer's own, while the click is handled, or this one).
    m_listener.Changes.clear();
    Click(m_probe.squelchEnabled());
    m_panel->UpdateMeasurements();
    EXPECT_FALSE(m_panel->IsSquelchShown());
    EXPECT_TRUE(m_probe.squelchText()->GetLabel().empty());
    // Exactly one Flags change for channel 0 is expected, whichever tick performs the release.
    EXPECT_EQ(m_listener.Changes, (std::vector<TRecordingListener::TChange>{
                                      TRecordingListener::Channel(0, TChannelChange::Flags)}));
    std::fill(std::begin(Samples), std::end(Samples), 0.5f);
    m_receiver->AudioStreamCallback(nullptr, 0, nullptr, Samples, 16);
    EXPECT_NE(m_listener.GetAudio().Levels, std::vector<float>(16, 0.0f));
}

TEST_F(RXPanelMeasurements, TheTimerRefreshesWhilePowered)
{
    m_device.Channels[0].SignalLevel = RMSForLevel(-61.0);
    EXPECT_TRUE(m_panel->GetMeasurementTimer().IsRunning());
    // At 200 ms per tick, the 2000 ms bound below covers ten intervals.
    EXPECT_EQ(m_panel->GetMeasurementTimer().GetInterval(), 200);
    // Waits for one tick; the bound is generous for a loaded machine.
    EXPECT_TRUE(
        PumpUntil([&] { return m_probe.signalLevelText()->GetLabel() == "-61 dBm"; }, 2000));
}
