#pragma once

#include <cstdint>

// The rates of the receiver's fixed-rate streams, the same for every receiver.

// Demodulated audio, mono.
constexpr uint32_t AudioSampleRate = 48000;
// An audio spectrum covers 0 Hz up to half the rate.
constexpr uint32_t AudioSpectrumWidth = AudioSampleRate / 2;

// The IF stream: a 100 MS/s converter whose spectrum covers 0-50 MHz, which is
// also the receiver's tuning range.
constexpr double IFSampleRate = 100000000.0;
constexpr int32_t TopFrequency = 50000000;

// Samples per block asked of the device for a DDC stream: 50 ms at the given
// rate, a multiple of 64 as the device asks for.
constexpr uint32_t GetBlockSamples(uint32_t SampleRate)
{
    return (SampleRate * 50 / 1000 + 63) / 64 * 64;
}
