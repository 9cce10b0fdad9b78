#pragma once

#include <cstdint>

class IVesmerPlayback;

// A recording played as the receiver: how long it is, where it is, and the
// controls of a player. Positions count I/Q samples from the recording's
// first. It owns the library's playback handle and releases it when it goes.
class TRecordingPlayback
{
public:
    explicit TRecordingPlayback(IVesmerPlayback* Playback);
    TRecordingPlayback(const TRecordingPlayback&) = delete;
    TRecordingPlayback& operator=(const TRecordingPlayback&) = delete;
    ~TRecordingPlayback();

    // The length and the rate the samples were recorded at (Hz); left as they
    // are when the library cannot say.
    void GetLength(uint64_t& SampleCount, uint32_t& SampleRate) const;
    // 0 when the library cannot say.
    uint64_t GetPosition() const;
    // Clamped to the end.
    void SetPosition(uint64_t Sample);
    // Pausing holds the receiver's streams; resuming at the end of a recording
    // that does not loop starts it again.
    void SetPaused(bool Paused);
    bool IsPaused() const;
    void SetLoop(bool Loop);
    bool IsLooping() const;

private:
    IVesmerPlayback* m_playback;
};
