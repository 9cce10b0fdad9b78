// One recording being played: the open file, the play position, pause and loop. Shared
// by the program's control object (IVesmerPlayback) and the receiver that plays it, which
// finds it again by its token, carried in the opaque bytes of the receiver's record.
//
// Threads: the controls (SetPaused, RequestPosition, SetLoop and the getters) may be
// called from any thread at any time; ReadNext belongs to the one thread that streams the
// recording, and takes up a requested position at its next call. Nothing waits.
#pragma once

#include "vesmerapi/sources/recording/RecordingFile.h"

#include <atomic>
#include <complex>
#include <cstdint>
#include <memory>
#include <string>

class TPlayback
{
public:
    // False with a one-line Error; Raw as for TRecordingFile::Open.
    bool Open(const std::string& Path, const TRawFormat* Raw, std::string& Error);

    const TRecordingHeader& GetInfo() const { return m_file.GetInfo(); }
    const TRecordingFile& GetFile() const { return m_file; }

    // Controls. Unpausing at the end of a recording that does not loop starts it again.
    void SetPaused(bool Paused);
    bool IsPaused() const { return m_paused.load(); }
    void SetLoop(bool Loop) { m_loop.store(Loop); }
    bool IsLooping() const { return m_loop.load(); }
    // Taken up by the next ReadNext; beyond the end means the end.
    void RequestPosition(uint64_t Sample);
    // The sample that plays next; a requested position shows at once.
    uint64_t GetPosition() const;
    // The recording has played to its end and does not loop.
    bool IsAtEnd() const { return m_atEnd.load(); }

    // Streaming thread: up to Count samples from the play position onwards, across the end
    // when looping; fewer at the end, none while paused or at the end.
    uint32_t ReadNext(std::complex<float>* Out, uint32_t Count);

    // The registry of playbacks that records name. Register gives a token no other
    // playback of this process has had; Find answers null for a token of none alive.
    static uint64_t Register(const std::shared_ptr<TPlayback>& Playback);
    static std::shared_ptr<TPlayback> Find(uint64_t Token);

private:
    TRecordingFile m_file;
    std::atomic<uint64_t> m_position{0};
    std::atomic<int64_t> m_request{-1}; // requested position, -1 for none
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_loop{false};
    std::atomic<bool> m_atEnd{false};
};
