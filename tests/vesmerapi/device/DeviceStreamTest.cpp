// The demo device streaming in real time: exact blocks on a steady clock, and what the
// channels' demodulators make of the scene's stations.
#include "tests/vesmerapi/Recorder.h"
#include "tests/vesmerapi/SignalMeasure.h"
#include "vesmerapi/device/DDCDevice.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <thread>

namespace
{

using namespace std::chrono_literals;

// Lets unique_ptr end the device with Release() rather than delete, so it is released on every way
// out of a test, including an early return from a failed ASSERT.
struct TDeviceDeleter
{
    void operator()(IVesmerDevice* Device) const { Device->Release(); }
};
using TDevicePtr = std::unique_ptr<IVesmerDevice, TDeviceDeleter>;

// Uses EXPECT rather than ASSERT so a failed open, callback or power step is recorded but the
// device is still returned and released by its owner.
TDevicePtr OpenPowered(TRecorder& Recorder)
{
    TDevicePtr Device(new TDDCDevice);
    EXPECT_NE(Device->Open(nullptr), 0);
    EXPECT_NE(Device->SetCallback(&Recorder), 0);
    EXPECT_NE(Device->SetPower(1), 0);
    return Device;
}

uint64_t Ddc1Samples(TRecorder& Recorder)
{
    // Callbacks update the counters from the streaming thread, so the count is read under the
    // recorder's lock.
    std::lock_guard Guard(Recorder.Lock);
    return Recorder.Ddc1.Samples;
}

double DBm(double RmsVolts)
{
    // RMS volts squared over 50 ohms, times 1000 for milliwatts, is V² × 20; e.g. 0.001 V gives
    // 10·log10(2e-5) ≈ -47 dBm.
    return 10.0 * std::log10(RmsVolts * RmsVolts * 20.0);
}

} // namespace

TEST(DeviceStream, DDC1BlocksAreExactAndPacedAtTheSampleRate)
{
    TRecorder Recorder;
    TDevicePtr Device = OpenPowered(Recorder);
    // 5 ms blocks, so reading the count between blocks costs little accuracy.
    ASSERT_NE(Device->StartDDC1(10000), 0);
    // The IF block-count check below expects one block per 0.05 s over the 4.5 s from start to
    // stop.
    ASSERT_NE(Device->StartIF(50), 0);
    // Lets start-up settle before the rate is measured.
    std::this_thread::sleep_for(500ms); // start-up
    // The clock is taken just before the first count, so both readings span the same interval.
    const auto From = std::chrono::steady_clock::now();
    const uint64_t First = Ddc1Samples(Recorder);
    std::this_thread::sleep_for(4s);
    const uint64_t Last = Ddc1Samples(Recorder);
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - From).count();
    Device->StopIF();
    Device->StopDDC1();
    // Over 4 s about 8,000,000 samples arrive; one 10,000-sample block of uncertainty is 0.125 %,
    // well inside the 1 % tolerance.
    EXPECT_NEAR((Last - First) / Seconds, 2000000.0, 20000.0);
    std::lock_guard Guard(Recorder.Lock);
    EXPECT_EQ(Recorder.Ddc1.FirstSize, 10000u);
    EXPECT_TRUE(Recorder.Ddc1.SizesEqual);
    EXPECT_EQ(Recorder.Ddc1.Bits, 32u);
    EXPECT_EQ(Recorder.IF.FirstSize, 65536u);
    EXPECT_TRUE(Recorder.IF.SizesEqual);
    EXPECT_TRUE(Recorder.IF.PeakCorrect);
    // 0.5 s of start-up plus 4 s of measuring at 0.05 s per block gives about 90 blocks.
    EXPECT_NEAR(static_cast<double>(Recorder.IF.Blocks), 4.5 / 0.05, 10.0);
}

TEST(DeviceStream, NarrowTypesDeliverSixteenBitsAndChannelBlocksAreExact)
{
    TRecorder Recorder;
    TDevicePtr Device = OpenPowered(Recorder);
    // 1,600 samples at this rate make 50 ms blocks, so 600 ms should give about a dozen.
    ASSERT_NE(Device->SetDDC1(0), 0); // 32,000 samples per second
    ASSERT_NE(Device->StartDDC1(1600), 0);
    ASSERT_NE(Device->StartDDC2(1, 1000), 0);
    ASSERT_NE(Device->StartAudio(1, 2432), 0);
    std::this_thread::sleep_for(600ms);
    Device->StopDDC1();
    std::lock_guard Guard(Recorder.Lock);
    EXPECT_EQ(Recorder.Ddc1.Bits, 16u);
    EXPECT_EQ(Recorder.Ddc1.FirstSize, 1600u);
    EXPECT_TRUE(Recorder.Ddc1.SizesEqual);
    EXPECT_GT(Recorder.Ddc2[1].Blocks, 0u);
    EXPECT_EQ(Recorder.Ddc2[1].FirstSize, 1000u);
    EXPECT_TRUE(Recorder.Ddc2[1].SizesEqual);
    EXPECT_GT(Recorder.Audio[1].Blocks, 0u);
    EXPECT_EQ(Recorder.Audio[1].FirstSize, 2432u);
    EXPECT_TRUE(Recorder.Audio[1].SizesEqual);
    // DDC2 on channel 0 and audio on channel 2 were never requested, so a single sum of zero
    // checks both.
    EXPECT_EQ(Recorder.Ddc2[0].Blocks + Recorder.Audio[2].Blocks, 0u); // not started
}

namespace
{

// Meter readings are taken while streaming and handed to each case's check after power-off.
struct TMeters
{
    double Depth = 0.0;
    // Each int32_t is read with size 4, and Depth, a double, with size 8, matching the sizes
    // passed to GetDemodulatorState.
    int32_t TuneError = 0, Deviation = 0, AMSLock = 0, DSBLock = 0;
    float Level = 0.0f;
};

// A case's index in the list is the channel it is tuned on.
struct TListening
{
    const char* Name;
    uint32_t Mode;
    int32_t Frequency;
    uint32_t Bandwidth;
    // Receives the second second of audio, Rate samples, together with that channel's meters.
    std::function<void(const float* Audio, size_t Count, const TMeters& Meters)> Check;
};

// Tunes up to three channels, streams until each has two seconds of audio, reads the
// meters and checks the last second of each channel's audio.
void Listen(std::vector<TListening> Cases)
{
    constexpr size_t Rate = 48000;
    // The recorder is given two seconds' worth of audio samples at 48 kHz.
    TRecorder Recorder(2 * Rate);
    TDevicePtr Device = OpenPowered(Recorder);
    // At most three cases fit, as Meters holds three entries.
    for (uint32_t Channel = 0; Channel < Cases.size(); ++Channel)
    {
        const TListening& Case = Cases[Channel];
        Device->SetDemodulatorMode(Channel, Case.Mode);
        Device->SetDemodulatorFilterBandwidth(Channel, Case.Bandwidth);
        ASSERT_NE(Device->SetFrequency(Channel, Case.Frequency), 0);
    }
    ASSERT_NE(Device->StartDDC1(100032), 0);
    for (uint32_t Channel = 0; Channel < Cases.size(); ++Channel)
        ASSERT_NE(Device->StartAudio(Channel, 2432), 0);
    // Polls for up to 30 s. Only the last channel is checked, taking the channels to fill at the
    // same pace; the ASSERT_GE below reports any shortfall.
    for (int Wait = 0; Wait < 300; ++Wait)
    {
        std::this_thread::sleep_for(100ms);
        std::lock_guard Guard(Recorder.Lock);
        if (Recorder.Audio[Cases.size() - 1].Real.size() >= 2 * Rate)
            break;
    }
    TMeters Meters[3];
    for (uint32_t Channel = 0; Channel < Cases.size(); ++Channel)
    {
        TMeters& Read = Meters[Channel];
        Device->GetDemodulatorState(Channel, VESMER_STATE_AM_DEPTH, &Read.Depth, 8);
        Device->GetDemodulatorState(Channel, VESMER_STATE_TUNE_ERROR, &Read.TuneError, 4);
        Device->GetDemodulatorState(Channel, VESMER_STATE_FM_DEVIATION, &Read.Deviation, 4);
        Device->GetDemodulatorState(Channel, VESMER_STATE_AMS_LOCK, &Read.AMSLock, 4);
        Device->GetDemodulatorState(Channel, VESMER_STATE_DSB_LOCK, &Read.DSBLock, 4);
        Device->GetSignalLevel(Channel, nullptr, &Read.Level);
    }
    // Powering off stops the streams, so the recorded audio no longer grows while it is checked.
    Device->SetPower(0);
    std::lock_guard Guard(Recorder.Lock);
    for (uint32_t Channel = 0; Channel < Cases.size(); ++Channel)
    {
        SCOPED_TRACE(Cases[Channel].Name);
        const auto& Audio = Recorder.Audio[Channel].Real;
        ASSERT_GE(Audio.size(), 2 * Rate);
        // The first second is skipped so the demodulators and AGC have settled.
        Cases[Channel].Check(Audio.data() + Rate, Rate, Meters[Channel]);
    }
}

double Tone(const float* Audio, size_t Count, double Frequency)
{
    // Converts hertz to cycles per sample at 48 kHz; e.g. 1000 Hz becomes about 0.0208.
    return Measure::RealToneAmplitude(Audio, Count, Frequency / 48000.0);
}

double Rest(const float* Audio, size_t Count, std::initializer_list<double> Tones)
{
    // Gives the largest component other than the listed tones, used as the denominator of each
    // tone-to-rest ratio.
    return Measure::LargestOther(Audio, Count, 48000.0, 100.0, 6000.0, 10.0, Tones, 30.0);
}

} // namespace

TEST(DeviceStream, AMAndSidebandListening)
{
    Listen({
        {"AM on 15 MHz", VESMER_MODE_AM, 15000000, 8000,
         [](const float* Audio, size_t Count, const TMeters& Meters)
         {
             const double Wanted = Tone(Audio, Count, 1000.0);
             EXPECT_GT(Measure::ToDB(Wanted / Rest(Audio, Count, {1000.0})), 30.0);
             EXPECT_NEAR(Meters.Depth, 50.0, 2.0);
             EXPECT_LT(std::abs(Meters.TuneError), 10);
             EXPECT_NEAR(DBm(Meters.Level), -50.0, 2.0);
         }},
        {"USB on the two-tone station", VESMER_MODE_USB, 15120000, 3000,
         [](const float* Audio, size_t Count, const TMeters&)
         {
             // Taking the weaker upper tone makes both 700 and 1900 Hz clear the 1200 Hz tone by
             // 40 dB.
             const double Upper = std::min(Tone(Audio, Count, 700.0), Tone(Audio, Count, 1900.0));
             EXPECT_GT(Measure::ToDB(Upper / Tone(Audio, Count, 1200.0)), 40.0);
         }},
        {"LSB on the two-tone station", VESMER_MODE_LSB, 15120000, 3000,
         [](const float* Audio, size_t Count, const TMeters&)
         {
             const double Lower = Tone(Audio, Count, 1200.0);
             // The mirror of the USB case: 1200 Hz must beat the stronger of the two upper tones.
             const double Upper = std::max(Tone(Audio, Count, 700.0), Tone(Audio, Count, 1900.0));
             EXPECT_GT(Measure::ToDB(Lower / Upper), 40.0);
         }},
    });
}

TEST(DeviceStream, CWFMAndSynchronousListening)
{
    Listen({
        {"CW beacon", VESMER_MODE_CW, 15200000, 500,
         [](const float* Audio, size_t Count, const TMeters&)
         {
             const double Pitch = Tone(Audio, Count, 800.0);
             EXPECT_GT(Measure::ToDB(Pitch / Rest(Audio, Count, {800.0})), 20.0);
         }},
        {"FM station", VESMER_MODE_FM, 14850000, 12000,
         [](const float* Audio, size_t Count, const TMeters& Meters)
         {
             const double Wanted = Tone(Audio, Count, 1000.0);
             EXPECT_GT(Measure::ToDB(Wanted / Rest(Audio, Count, {1000.0})), 30.0);
             EXPECT_NEAR(Meters.Deviation, 3000, 150);
         }},
        {"AMS on 15 MHz", VESMER_MODE_AMS, 15000000, 8000,
         [](const float* Audio, size_t Count, const TMeters& Meters)
         {
             EXPECT_NE(Meters.AMSLock, 0);
             EXPECT_GT(Measure::ToDB(Tone(Audio, Count, 1000.0) / Rest(Audio, Count, {1000.0})),
                       30.0);
         }},
    });
}

TEST(DeviceStream, DSBLocksOnItsStation)
{
    Listen({
        {"DSB station", VESMER_MODE_DSB, 15300000, 3000,
         [](const float* Audio, size_t Count, const TMeters& Meters)
         {
             EXPECT_NE(Meters.DSBLock, 0);
             EXPECT_GT(Measure::ToDB(Tone(Audio, Count, 600.0) / Rest(Audio, Count, {600.0})),
                       20.0);
         }},
    });
}
