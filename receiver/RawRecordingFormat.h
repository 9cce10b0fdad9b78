#pragma once

#include <cstdint>

// What the user says about a raw recording, a file of bare I/Q samples that
// has no header to say it.
struct TRawRecordingFormat
{
    // The sample formats, interleaved I/Q pairs, little-endian, in the order
    // they are offered.
    enum : uint32_t
    {
        CU8 = 1, // unsigned 8-bit, 127.5 is zero
        CI8,
        CI16,
        CI32,
        CF32,
        CF64,
    };

    uint32_t Format = 0;     // one of the above
    uint32_t SampleRate = 0; // Hz
    int64_t Frequency = 0;   // Hz, the centre of the recorded band
};
