// A device callback that records what the streams deliver, for the library tests.
#pragma once

#include "contract/VesmerAPI.h"

#include <atomic>
#include <complex>
#include <cstdint>
#include <mutex>
#include <vector>

class TRecorder : public IVesmerDeviceCallback
{
public:
    // How much to keep of each stream (samples); the counts go on regardless.
    explicit TRecorder(size_t Keep = 0) : m_keep(Keep) {}

    void IFCallback(IVesmerDevice*, const int16_t* Samples, uint32_t SampleCount, uint16_t Peak,
                    uint32_t) override;
    void DDC1StreamCallback(IVesmerDevice*, const void* Samples, uint32_t SampleCount,
                            uint32_t BitsPerSample) override;
    int32_t IgnoredCallbackA(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }
    void DDC2StreamCallback(IVesmerDevice*, uint32_t Channel, const float* Samples,
                            uint32_t SampleCount) override;
    void IgnoredCallbackB(IVesmerDevice*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t) override
    {
    }
    void AudioStreamCallback(IVesmerDevice*, uint32_t Channel, const float*, float* Samples,
                             uint32_t SampleCount) override;
    int32_t IgnoredCallbackC(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }

    // Counts every callback; set Closed to make any later callback count as a fault.
    std::atomic<uint64_t> Calls{0};
    std::atomic<bool> Closed{false};
    std::atomic<uint64_t> LateCalls{0};

    struct TStream
    {
        uint64_t Blocks = 0;
        uint64_t Samples = 0;
        uint32_t FirstSize = 0;
        bool SizesEqual = true;
        uint32_t Bits = 0;
        uint16_t Peak = 0;
        bool PeakCorrect = true;
        std::vector<std::complex<float>> Iq; // DDC1 (in stream units) or DDC2
        std::vector<float> Real;             // audio or IF (of full scale)
    };
    // Under Lock.
    std::mutex Lock;
    TStream IF, Ddc1, Ddc2[3], Audio[3];

private:
    void Count(TStream& Stream, uint32_t SampleCount);
    size_t m_keep;
};

// A new demo device at the widest DDC1 type with the IF, DDC1 and every channel's
// DDC2 and audio streams running into Recorder, once the first blocks have come.
IVesmerDevice* StartEverything(TRecorder& Recorder);
