#pragma once

#include <cstdint>

// A down-converter type as the receiver describes it: its output rate and the
// band of it that is usable, in Hz.
struct TDDCInfo
{
    uint32_t SampleRate = 0;
    uint32_t Bandwidth = 0;
};
