// What a recording's header says about its samples: where they are, how they are
// stored, their rate, and where in frequency and time the recording was made.
#pragma once

#include <cstdint>
#include <string>

// Interleaved I/Q pairs, little-endian.
enum class TSampleFormat : uint8_t
{
    U8, // unsigned, 127.5 is zero
    I8,
    I16,
    I32,
    F32,
    F64,
};

// Bytes of one component (I or Q).
uint32_t GetComponentBytes(TSampleFormat Format);

// The format named by its short name: cu8, ci8, ci16, ci32, cf32, cf64 (an "_le" suffix
// is accepted). False for anything else.
bool ParseSampleFormat(const std::string& Name, TSampleFormat& Format);

struct TRecordingHeader
{
    std::string DataPath;     // the file that holds the samples
    uint64_t DataOffset = 0;  // bytes from the start of that file
    uint64_t SampleCount = 0; // I/Q pairs
    TSampleFormat Format = TSampleFormat::I16;
    uint32_t SampleRate = 0; // Hz
    bool HasFrequency = false;
    int64_t Frequency = 0; // Hz, the centre of the recorded band
    std::string StartTime; // UTC, ISO 8601, empty when unknown
};

// Checks a sample rate read from a file: false with Error set when it is zero, not a
// number, or absurd for a recording of a receiver's band.
bool CheckSampleRate(double Rate, std::string& Error);

// Lowest and highest sample rate a recording may have.
constexpr uint32_t MinRecordingRate = 1000;
constexpr uint32_t MaxRecordingRate = 100000000;
