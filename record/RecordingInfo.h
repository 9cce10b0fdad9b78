#pragma once

#include <chrono>
#include <cstdint>
#include <string>

// What a recording holds: the whole DDC1 band, one channel's DDC2 band (both
// as 16-bit I/Q pairs) or one channel's audio (16-bit, mono).
enum class TRecordStream
{
    DDC1,
    DDC2,
    Audio,
};

enum class TRecordFormat
{
    Wav,   // WAV with the auxi chunk, RF64 past 4 GiB
    SigMF, // .sigmf-data with its .sigmf-meta
};

struct TRecordingInfo
{
    TRecordStream Stream = TRecordStream::DDC1;
    // The receiver channel of a DDC2 or audio recording, from 0.
    uint32_t Channel = 0;
    uint32_t SampleRate = 0;
    // The usable band of an I/Q stream, Hz.
    uint32_t Bandwidth = 0;
    // Centre of the I/Q band, or the channel's tuned frequency for audio, Hz.
    int64_t Frequency = 0;
    std::chrono::system_clock::time_point Start;
    // The receiver, as the metadata describes it.
    std::string Hardware;

    bool IsIQ() const { return Stream != TRecordStream::Audio; }
    uint32_t GetChannelCount() const { return IsIQ() ? 2 : 1; }
    // Bytes of one sample frame (16-bit values).
    uint32_t GetFrameBytes() const { return 2 * GetChannelCount(); }
};
