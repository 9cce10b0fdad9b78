// A channel's meter values: written by its demodulator and chain on the streaming
// thread, read by any thread.
#pragma once

#include <atomic>
#include <cstdint>

struct TChannelMeters
{
    std::atomic<float> SignalLevel{0.0f};
    std::atomic<int32_t> TuneError{0};
    std::atomic<double> AMDepth{0.0};
    std::atomic<int32_t> FMDeviation{0};
    std::atomic<bool> AMSLocked{false};
    std::atomic<bool> DSBLocked{false};
    std::atomic<double> CurrentGain{0.0};
};
