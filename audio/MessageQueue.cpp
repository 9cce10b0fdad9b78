/*
 * A fixed ring of messages under one mutex: Post and PostQuit add and wake the taker, Get takes
 * messages in order and blocks while the ring is empty, and WaitIdle blocks until the ring is
 * empty and the taker is back in Get.
 */
#include "audio/MessageQueue.h"

bool TMessageQueue::Post(uint32_t Id, void* Param)
{
    {
        std::lock_guard<std::mutex> Lock(m_mutex);
        if (m_count == Capacity)
            return false;
        m_messages[(m_first + m_count) % Capacity] = TMessage{Id, Param};
        m_count++;
    }
    m_posted.notify_one();
    return true;
}

void TMessageQueue::PostQuit()
{
    {
        std::lock_guard<std::mutex> Lock(m_mutex);
        m_quit = true;
    }
    m_posted.notify_one();
}

bool TMessageQueue::Get(TMessage& Message)
{
    std::unique_lock<std::mutex> Lock(m_mutex);
    // Coming back here means the previous message has been handled.
    m_handling = false;
    if (m_count == 0)
        m_idle.notify_all();
    m_posted.wait(Lock, [this] { return m_count > 0 || m_quit; });
    // Quit is reported only once the ring is empty, so every message posted before it is still
    // delivered.
    if (m_count == 0)
        return false;
    Message = m_messages[m_first];
    m_first = (m_first + 1) % Capacity;
    m_count--;
    m_handling = true;
    return true;
}

void TMessageQueue::WaitIdle()
{
    std::unique_lock<std::mutex> Lock(m_mutex);
    m_idle.wait(Lock, [this] { return m_count == 0 && !m_handling; });
}
