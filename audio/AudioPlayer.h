#pragma once

#include "audio/MessageQueue.h"
#include "audio/WaveOut.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <thread>

// Plays one channel's audio on the default sound output. Blocks of float
// samples of any length are repackaged into eight buffers of about 50 ms.
// The output starts once three buffers are queued, is paused again whenever
// it has played everything, and incoming audio is dropped while all eight
// buffers are queued. Float output is preferred, 16-bit PCM is the fallback.
//
// Open, Close and the destructor belong to one thread (the GUI); Write may be
// called from any other thread at any time.
class TAudioPlayer
{
public:
    static constexpr unsigned BufferCount = 8;
    static constexpr unsigned StartCount = 3;
    static constexpr unsigned BufferMilliseconds = 50;

    // Plays on the system's default output.
    TAudioPlayer();
    // Plays on Output, which must outlive the player.
    explicit TAudioPlayer(TWaveOut* Output);
    TAudioPlayer(const TAudioPlayer&) = delete;
    TAudioPlayer& operator=(const TAudioPlayer&) = delete;
    ~TAudioPlayer();

    // Closes whatever is open, then opens the output. True when ready to play.
    bool Open(uint32_t SampleRate);
    void Close();
    // Queues samples for playing; does nothing while closed.
    void Write(const float* Samples, uint32_t Count);

    bool IsOpen();
    bool IsFloatFormat() const { return m_floatFormat; }
    uint32_t GetBufferSamples() const { return m_bufferSamples; }
    // Buffers handed to the output and not yet given back.
    int32_t GetQueuedCount() const { return m_queuedCount; }

private:
    void ThreadProc();
    void Store(const float* Samples, uint32_t Count);

    TWaveOut* m_output;
    TWaveOutDevice* m_waveOut = nullptr;
    // The message thread's own queue; the device posts its given-back
    // buffers here.
    TMessageQueue m_messages;
    std::thread m_thread;
    uint32_t m_bufferSamples = 0;
    uint32_t m_bufferBytes = 0;
    std::array<uint8_t*, BufferCount> m_buffers{};
    std::array<TWaveHeader, BufferCount> m_headers{};
    // Headers free to be filled, used as a double-ended queue of fixed
    // capacity so that Write and the thread never allocate.
    std::array<TWaveHeader*, BufferCount> m_freeHeaders{};
    uint32_t m_freeCount = 0;
    std::atomic<int32_t> m_queuedCount{0};
    TWaveHeader* m_current = nullptr;
    uint32_t m_currentFill = 0;
    bool m_floatFormat = false;
    // Guards m_waveOut, the free headers, m_current, m_currentFill and m_paused.
    std::mutex m_lock;
    bool m_paused = false;
};
