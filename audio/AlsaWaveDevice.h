#pragma once

#include "audio/WaveOut.h"

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <poll.h>
#include <string>
#include <thread>
#include <vector>

struct _snd_pcm;
class TMessageQueue;

// One open ALSA playback stream. Written buffers wait in a queue; the
// device's playback thread feeds them to ALSA in order, in non-blocking mode,
// waiting in poll() on the stream and on a wake-up descriptor so that Pause,
// Reset and Close reach it at once.
//
// A buffer is given back once it has been heard, not when ALSA has taken it:
// the thread follows ALSA's delay (which a sound server's plugin extends by
// the server's own latency) and gives each buffer back when the frames
// played pass its end. So the owner sees its queue run dry when the sound
// really runs out, and not up to ALSA's buffer length earlier.
//
// Pause only stops the feeding: what ALSA already holds plays out and the
// stream under-runs, which the next write after Restart recovers from. A
// stream that fails (an unplugged headset, a sound server that restarted)
// gives back what it held and refuses Write while the thread opens the
// device again, after a short back-off that grows to one second between
// tries; once it is open again, Write is taken as before.
//
// A device that cannot be opened at all (no sound server yet, no card) is
// waited for in the same way: Open gives a device whose stream has failed,
// and one line on stderr says so, once while any device waits. Open is
// null only when the format is refused or the request is wrong.
//
// Only the playback thread calls ALSA while it is busy; Reset and Close wait
// for it to let go before they touch the stream.
class TAlsaWaveDevice final : public TWaveOutDevice
{
public:
    // Null when the device cannot play this format; a device that is not
    // there yet is waited for.
    static TAlsaWaveDevice* Open(const char* Name, const TWaveFormat& Format, TMessageQueue* Queue);

    bool PrepareHeader(TWaveHeader* Header) override;
    bool UnprepareHeader(TWaveHeader* Header) override;
    bool Write(TWaveHeader* Header) override;
    bool Pause() override;
    bool Restart() override;
    bool Reset() override;
    void Close() override;

private:
    enum class TStepResult
    {
        Progress,
        Failed
    };

    TAlsaWaveDevice(const char* Name, const TWaveFormat& Format, int AlsaFormat, _snd_pcm* Pcm,
                    TMessageQueue* Queue, int WakeFd);
    ~TAlsaWaveDevice();

    // Null on failure; Refused tells a device that would not take the format
    // from one that could not be opened at all.
    static _snd_pcm* OpenPcm(const std::string& Name, const TWaveFormat& Format, int AlsaFormat,
                             bool& Refused);
    void StopWaiting();
    void SetPcm(_snd_pcm* Pcm);
    void PlaybackProc();
    TStepResult Step(const TWaveHeader* Feed, uint32_t& Offset, uint64_t& Written, uint64_t NextEnd,
                     uint64_t& Played);
    long GetDelay();
    int GetWaitMilliseconds(uint64_t Written, uint64_t NextEnd);
    bool WaitForRoom(int Milliseconds);
    void WaitForWake(int Milliseconds);
    void Reopen(std::unique_lock<std::mutex>& Lock);
    void Wake();
    void GiveBackPlayed(uint64_t Played);
    void GiveBackAll();
    void GiveBack(TWaveHeader* Header);
    uint32_t GetFrames(const TWaveHeader* Header) const { return Header->Length / m_frameBytes; }

    const std::string m_name;
    const TWaveFormat m_format;
    const int m_alsaFormat; // an snd_pcm_format_t
    const uint32_t m_frameBytes;
    TMessageQueue* m_queue;
    int m_wakeFd;
    // The stream and its poll descriptors (the wake-up descriptor last);
    // replaced only by the playback thread while busy. Null while a reopen
    // has failed.
    _snd_pcm* m_pcm = nullptr;
    std::vector<pollfd> m_pollFds;
    // Consecutive failures of the stream, each one recovered, and of poll().
    unsigned m_failures = 0;
    unsigned m_pollErrors = 0;

    // Guards everything below but the thread.
    std::mutex m_mutex;
    std::condition_variable m_changed;
    // Written buffers in order: from m_first to before m_feed ALSA has taken
    // them and they are still to be heard; from m_feed on they wait to be fed.
    TWaveHeader* m_first = nullptr;
    TWaveHeader* m_last = nullptr;
    TWaveHeader* m_feed = nullptr;
    uint32_t m_feedOffset = 0; // bytes of m_feed already taken by ALSA
    // Frames handed to ALSA since the stream was last prepared, and the
    // position in that count where m_first begins.
    uint64_t m_written = 0;
    uint64_t m_firstStart = 0;
    bool m_held = false;
    bool m_resetting = false;
    bool m_quit = false;
    bool m_failed = false; // the stream is gone: Write is refused until it reopens
    bool m_busy = false;   // the playback thread is calling ALSA
    bool m_waiting = false; // not opened once yet: counted among the waiting devices
    std::thread m_thread;
};
