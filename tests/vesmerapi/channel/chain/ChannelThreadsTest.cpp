// Settings and meters from other threads while the streaming thread processes: every
// block stays within its bounds and the sanitizer sees no race.
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "contract/VesmerAPI.h"
#include "tests/vesmerapi/channel/ChannelTestSignals.h"

using namespace ChannelTest;

TEST(ChannelThreads, SettersAndMetersRunConcurrentlyWithProcess)
{
    TChannelProcessor Processor;
    ConfigureChannel(Processor, VESMER_MODE_AM, 8000);
    // Stops both helper threads once the streaming run ends; it is atomic because three threads
    // touch it.
    std::atomic<bool> Done{false};

    // Cycles every setter through changing values, all eight modes in turn, as fast as yielding
    // allows, so settings change while blocks are being processed.
    std::thread Settings(
        [&]
        {
            const uint32_t Modes[] = {VESMER_MODE_AM,  VESMER_MODE_AMS, VESMER_MODE_LSB,
                                      VESMER_MODE_USB, VESMER_MODE_DSB, VESMER_MODE_ISB,
                                      VESMER_MODE_CW,  VESMER_MODE_FM};
            for (uint32_t i = 0; !Done.load(); i++)
            {
                // The different moduli (8, 7, 5, 9, 3, 2) make the combinations of settings drift
                // against one another instead of repeating in step.
                Processor.SetDemodulatorMode(Modes[i % 8]);
                Processor.SetDDC2Frequency(static_cast<int32_t>(i % 7) * 1000);
                Processor.SetDemodulatorFrequency(static_cast<int32_t>(i % 5) * 100);
                Processor.SetDemodulatorFilterBandwidth(1000 + (i % 9) * 500);
                Processor.SetDemodulatorParam(VESMER_PARAM_AMS_SIDEBAND, 1 + i % 3);
                Processor.SetDemodulatorParam(VESMER_PARAM_CW_TONE, 500 + i % 400);
                Processor.SetAGCEnabled(i % 2 == 0);
                Processor.SetAGCParams(0.005, 0.2 + i % 3, -15.0);
                Processor.SetGain(static_cast<double>(i % 30));
                Processor.SetAudioFilterEnabled(i % 3 == 0);
                Processor.SetAudioFilterParams(200 + i % 100, 3000, i % 2 ? 6.0 : 0.0);
                Processor.SetVoltsPerUnit(1.0 + i % 2);
                std::this_thread::yield();
            }
        });
    // Reads every meter in a loop; the sum exists only for the finiteness check, which a NaN or
    // infinite reading would fail.
    std::thread Meters(
        [&]
        {
            double Sum = 0.0;
            while (!Done.load())
            {
                Sum += Processor.GetSignalLevel() + Processor.GetTuneError() +
                       Processor.GetAMDepth() + Processor.GetFMDeviation() +
                       Processor.IsAMSLocked() + Processor.IsDSBLocked() +
                       Processor.GetCurrentGain() + Processor.GetDemodulatorMode();
                std::this_thread::yield();
            }
            EXPECT_TRUE(std::isfinite(Sum));
        });

    // Runs on this thread: 0.5 s of a tone at the station plus noise of RMS 0.001 per component,
    // while the other two threads keep working.
    const auto Capture = RunChannel(Processor, Tone(Station, 0.01), 0.5, 0.001);
    Done.store(true);
    Settings.join();
    Meters.join();
    // Retuning and mode changes must not alter the DDC2 count: 0.5 s at 50 kS/s gives 25000
    // samples.
    EXPECT_EQ(Capture.Ddc2.size(), 0.5 * Ddc2Rate);
    // Every audio sample must be finite and within full scale, whatever settings were in force
    // when it was made.
    for (float Sample : Capture.Audio)
        ASSERT_TRUE(std::isfinite(Sample) && Sample >= -1.0f && Sample <= 1.0f) << Sample;
}
