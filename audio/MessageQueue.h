#pragma once

#include <array>
#include <condition_variable>
#include <cstdint>
#include <mutex>

struct TMessage
{
    uint32_t Id;
    void* Param;
};

// A thread's message queue: any thread posts, one thread takes messages in
// order until the quit message. Its capacity is fixed so that posting never
// allocates; the audio player never has more than its eight buffers out.
class TMessageQueue
{
public:
    static constexpr unsigned Capacity = 64;

    TMessageQueue() = default;
    TMessageQueue(const TMessageQueue&) = delete;
    TMessageQueue& operator=(const TMessageQueue&) = delete;

    // False when the queue is full.
    bool Post(uint32_t Id, void* Param);
    // The quit message is taken after every message posted before it.
    void PostQuit();
    // Waits for the next message; false for the quit message.
    bool Get(TMessage& Message);
    // Waits until every posted message has been taken and handled, that is
    // until the taker is back in Get (or has not yet started).
    void WaitIdle();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::condition_variable m_idle;
    std::array<TMessage, Capacity> m_messages{};
    unsigned m_first = 0;
    unsigned m_count = 0;
    bool m_quit = false;
    bool m_handling = false;
};
