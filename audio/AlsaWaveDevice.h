#pragma once

#include "audio/WaveOut.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <thread>
#include <vector>

struct _snd_pcm;
class TMessageQueue;

// One open ALSA playback stream. Written buffers wait in a queue; the
// device's playback thread feeds them to ALSA in order, in non-blocking mode,
// waiting in poll() on the stream and on a wake-up descriptor so that Pause,
// Reset and Close reach it at once. A buffer is given back as soon as ALSA
// has taken all of it, so ALSA's own (short) buffer adds to the latency.
//
// Pause only stops the feeding: what ALSA already holds plays out and the
// stream under-runs, which the next write after Restart recovers from. A
// stream that fails for good (an unplugged headset) stops taking buffers:
// Write is refused and what is queued waits for Reset, so the owner goes
// quiet but can always close.
//
// Only the playback thread calls ALSA while it is busy with a buffer; Reset
// and Close wait for it to let go before they touch the stream.
class TAlsaWaveDevice final : public TWaveOutDevice
{
public:
    // Null when the device cannot be opened or cannot play this format.
    static TAlsaWaveDevice* Open(const char* Name, const TWaveFormat& Format, TMessageQueue* Queue);

    bool PrepareHeader(TWaveHeader* Header) override;
    bool UnprepareHeader(TWaveHeader* Header) override;
    bool Write(TWaveHeader* Header) override;
    bool Pause() override;
    bool Restart() override;
    bool Reset() override;
    void Close() override;

private:
    enum class TPlayResult
    {
        Played,
        Interrupted,
        Failed
    };

    TAlsaWaveDevice(_snd_pcm* Pcm, uint32_t FrameBytes, TMessageQueue* Queue, int WakeFd);
    ~TAlsaWaveDevice();

    void PlaybackProc();
    TPlayResult Play(const TWaveHeader* Header, uint32_t& Offset);
    bool IsInterrupted();
    bool WaitForRoom();
    void Wake();
    void GiveBackAll();
    void GiveBack(TWaveHeader* Header);

    _snd_pcm* m_pcm;
    const uint32_t m_frameBytes;
    TMessageQueue* m_queue;
    int m_wakeFd;
    std::vector<pollfd> m_pollFds;

    // Guards everything below but the thread.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    TWaveHeader* m_first = nullptr;
    TWaveHeader* m_last = nullptr;
    uint32_t m_firstOffset = 0; // bytes of m_first already taken by ALSA
    bool m_held = false;
    bool m_resetting = false;
    bool m_quit = false;
    bool m_failed = false; // the stream is gone: nothing plays until Reset
    bool m_busy = false;   // the playback thread is feeding m_first to ALSA
    std::thread m_thread;
};
