/*
 * Keeps a fixed length and sample rate from construction, and stores position, pause and loop
 * state in public fields that a test can preset or read afterwards. Nothing plays: the position
 * moves only through SetPosition.
 */
#pragma once

#include "contract/VesmerAPI.h"

#include <algorithm>
#include <cstdint>

// A playback that only keeps what it is told.
class TFakePlayback : public IVesmerPlayback
{
public:
    explicit TFakePlayback(uint64_t Length, uint32_t Rate) : m_length(Length), m_rate(Rate) {}

    // Counts calls instead of deleting itself, so a test can check that the playback was released
    // exactly once.
    void Release() override { Released++; }
    int32_t GetDeviceInfo(VesmerDeviceInfo*, uint32_t) override { return 0; }
    int32_t GetLength(uint64_t* SampleCount, uint32_t* SampleRate) override
    {
        *SampleCount = m_length;
        *SampleRate = m_rate;
        return 1;
    }
    int32_t GetPosition(uint64_t* Sample) override
    {
        *Sample = Position;
        return 1;
    }
    int32_t SetPosition(uint64_t Sample) override
    {
        // Positions past the end are clamped: with a length of 400, SetPosition(500) leaves
        // Position at 400.
        Position = std::min(Sample, m_length);
        return 1;
    }
    int32_t SetPaused(int32_t Value) override
    {
        Paused = Value;
        return 1;
    }
    int32_t IsPaused() override { return Paused; }
    int32_t SetLoop(int32_t Value) override
    {
        Loop = Value;
        return 1;
    }
    int32_t IsLooping() override { return Loop; }
    // Always 0, because the position never advances by itself.
    int32_t IsAtEnd() override { return 0; }

    uint64_t Position = 0;
    int32_t Paused = 0;
    int32_t Loop = 0;
    int Released = 0;

private:
    uint64_t m_length;
    uint32_t m_rate;
};
