/*
 * Tallies what a device's callbacks deliver and starts a device that feeds them. For each stream
 * it counts blocks and samples, notes whether every block matched the first block's size, and
 * keeps up to m_keep samples scaled to floats. For IF it also checks the reported peak against the
 * block's largest absolute sample. Each callback holds Lock while it updates the shared tallies.
 * StartEverything opens and powers a TDDCDevice, starts IF, DDC1 and three DDC2 and audio
 * channels, then waits briefly for data.
 */
#include "tests/vesmerapi/Recorder.h"
#include "vesmerapi/device/DDCDevice.h"
#include "vesmerapi/engine/DDCTypes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <thread>

void TRecorder::Count(TStream& Stream, uint32_t SampleCount)
{
    ++Calls;
    // A call that arrives while Closed is set counts as late.
    if (Closed)
        ++LateCalls;
    // The first block sets the reference size: blocks of 512, 512 and 256 samples leave SizesEqual
    // false.
    if (Stream.Blocks == 0)
        Stream.FirstSize = SampleCount;
    else if (SampleCount != Stream.FirstSize)
        Stream.SizesEqual = false;
    ++Stream.Blocks;
    Stream.Samples += SampleCount;
}

void TRecorder::IFCallback(IVesmerDevice*, const int16_t* Samples, uint32_t SampleCount,
                           uint16_t Peak, uint32_t)
{
    std::lock_guard Guard(Lock);
    Count(IF, SampleCount);
    int32_t Largest = 0;
    for (uint32_t Index = 0; Index < SampleCount; ++Index)
        Largest = std::max(Largest, std::abs(static_cast<int32_t>(Samples[Index])));
    IF.Peak = Peak;
    // Stays false once any block's Peak differs from its largest absolute sample; samples -300 and
    // 200 with Peak 300 pass.
    IF.PeakCorrect = IF.PeakCorrect && Largest == Peak;
    // The limit is checked once per block, so Real can grow past m_keep by most of one block.
    if (IF.Real.size() < m_keep)
        for (uint32_t Index = 0; Index < SampleCount; ++Index)
            IF.Real.push_back(Samples[Index] / 32768.0f);
}

void TRecorder::DDC1StreamCallback(IVesmerDevice*, const void* Samples, uint32_t SampleCount,
                                   uint32_t BitsPerSample)
{
    std::lock_guard Guard(Lock);
    Count(Ddc1, SampleCount);
    Ddc1.Bits = BitsPerSample;
    for (uint32_t Index = 0; Index < SampleCount && Ddc1.Iq.size() < m_keep; ++Index)
    {
        // 16-bit data is interleaved int16 I/Q scaled by 32768; any other width is read as int32
        // pairs scaled by 2^31, so 1073741824 becomes 0.5.
        if (BitsPerSample == 16)
        {
            const int16_t* Values = static_cast<const int16_t*>(Samples) + 2 * Index;
            Ddc1.Iq.emplace_back(Values[0] / 32768.0f, Values[1] / 32768.0f);
        }
        else
        {
            const int32_t* Values = static_cast<const int32_t*>(Samples) + 2 * Index;
            Ddc1.Iq.emplace_back(static_cast<float>(Values[0] / 2147483648.0),
                                 static_cast<float>(Values[1] / 2147483648.0));
        }
    }
}

void TRecorder::DDC2StreamCallback(IVesmerDevice*, uint32_t Channel, const float* Samples,
                                   uint32_t SampleCount)
{
    std::lock_guard Guard(Lock);
    // Only channels 0 to 2 have slots.
    if (Channel >= 3)
        std::abort();
    Count(Ddc2[Channel], SampleCount);
    for (uint32_t Index = 0; Index < SampleCount && Ddc2[Channel].Iq.size() < m_keep; ++Index)
        Ddc2[Channel].Iq.emplace_back(Samples[2 * Index], Samples[2 * Index + 1]);
}

void TRecorder::AudioStreamCallback(IVesmerDevice*, uint32_t Channel, const float*, float* Samples,
                                    uint32_t SampleCount)
{
    std::lock_guard Guard(Lock);
    if (Channel >= 3)
        std::abort();
    Count(Audio[Channel], SampleCount);
    for (uint32_t Index = 0; Index < SampleCount && Audio[Channel].Real.size() < m_keep; ++Index)
        Audio[Channel].Real.push_back(Samples[Index]);
}

IVesmerDevice* StartEverything(TRecorder& Recorder)
{
    IVesmerDevice* Device = new TDDCDevice;
    EXPECT_NE(Device->Open(nullptr), 0);
    Device->SetCallback(&Recorder);
    Device->SetPower(1);
    Device->SetDDC1(DDCTypes::GetCount() - 1);
    Device->StartIF(50);
    Device->StartDDC1(250048);
    for (uint32_t Channel = 0; Channel < 3; ++Channel)
    {
        Device->StartDDC2(Channel, 6272);
        Device->StartAudio(Channel, 2432);
    }
    // Polls every 10 ms, at most 500 times (about 5 s), until three callbacks have come; the
    // device is returned either way.
    for (int Wait = 0; Wait < 500 && Recorder.Calls < 3; ++Wait)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    return Device;
}
