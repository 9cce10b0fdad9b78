#pragma once

#include "audio/WaveOut.h"

#include <cstdint>
#include <deque>
#include <mutex>
#include <vector>

class TMessageQueue;

// A scripted output for tests: at most one device open at a time. Buffers
// only leave it when the test plays them (Play) or when it is reset, and each
// call waits until the owner's message thread has handled what it gave back.
class TFakeWaveOut final : public TWaveOut, public TWaveOutDevice
{
public:
    // Script, set before the call it affects.
    bool RefuseFloat = false;
    bool RefusePcm = false;
    int RefusePrepareAt = -1;  // index of the PrepareHeader call to refuse
    unsigned RefuseWrites = 0; // refuse this many of the next writes

    TWaveOutDevice* Open(const TWaveFormat& Format, TMessageQueue* Queue) override;
    bool PrepareHeader(TWaveHeader* Header) override;
    bool UnprepareHeader(TWaveHeader* Header) override;
    bool Write(TWaveHeader* Header) override;
    bool Pause() override;
    bool Restart() override;
    bool Reset() override;
    void Close() override;

    // Plays up to Count queued buffers, oldest first, unless paused; returns
    // how many it played.
    unsigned Play(unsigned Count);
    // Waits until the owner has handled every buffer given back so far.
    void Sync();

    // What the device saw.
    bool IsOpen();
    bool IsRunning(); // open and not paused
    size_t GetQueued();
    TWaveFormat GetFormat();
    std::vector<uint8_t> GetPlayed();
    unsigned Opens = 0, Closes = 0, Resets = 0, Prepared = 0;

private:
    void GiveBack(TWaveHeader* Header);

    std::mutex m_mutex;
    TMessageQueue* m_queue = nullptr;
    bool m_open = false;
    bool m_paused = false;
    TWaveFormat m_format{};
    std::deque<TWaveHeader*> m_queued;
    std::vector<uint8_t> m_played;
    int m_prepareCalls = 0;
};
