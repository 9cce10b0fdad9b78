/*
 * Implements a scripted wave-out device that serves as both the output factory and the single
 * device it hands out. Open records the format and the owner's message queue. PrepareHeader and
 * Write set header flags and queue headers. Play and Reset hand queued headers back through
 * GiveBack, which marks them done and posts a done message to that queue. The public calls lock
 * one mutex, so a test thread and the owner's thread may call in concurrently.
 */
#include "tests/audio/FakeWaveOut.h"

#include "audio/MessageQueue.h"

TWaveOutDevice* TFakeWaveOut::Open(const TWaveFormat& Format, TMessageQueue* Queue)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    // Only one device can be open at a time: a second Open before Close returns null.
    if (m_open)
        return nullptr;
    if ((Format.FormatTag == WAVE_FORMAT_IEEE_FLOAT && RefuseFloat) ||
        (Format.FormatTag == WAVE_FORMAT_PCM && RefusePcm))
        return nullptr;
    m_open = true;
    m_paused = false;
    m_format = Format;
    m_queue = Queue;
    // Resetting the count makes RefusePrepareAt index the PrepareHeader calls since this Open; for
    // example, 2 refuses the third call. Refused calls still count, and -1 never matches.
    m_prepareCalls = 0;
    Opens++;
    return this;
}

bool TFakeWaveOut::PrepareHeader(TWaveHeader* Header)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    if (m_prepareCalls++ == RefusePrepareAt)
        return false;
    Header->Flags |= WAVE_HEADER_PREPARED;
    Prepared++;
    return true;
}

bool TFakeWaveOut::UnprepareHeader(TWaveHeader* Header)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    // A header that is still queued can't be unprepared; it must first be played or Reset.
    if (Header->Flags & WAVE_HEADER_QUEUED)
        return false;
    // Prepared only drops for a header that was prepared, so unpreparing twice does not miscount.
    if (Header->Flags & WAVE_HEADER_PREPARED)
        Prepared--;
    Header->Flags &= ~WAVE_HEADER_PREPARED;
    return true;
}

bool TFakeWaveOut::Write(TWaveHeader* Header)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    // Scripted refusals come before the flag checks and each one is used up, even for a header
    // that would fail anyway.
    if (RefuseWrites > 0)
    {
        RefuseWrites--;
        return false;
    }
    if (!(Header->Flags & WAVE_HEADER_PREPARED) || (Header->Flags & WAVE_HEADER_QUEUED))
        return false;
    // Clearing DONE lets a header that was already played be written again.
    Header->Flags = (Header->Flags & ~WAVE_HEADER_DONE) | WAVE_HEADER_QUEUED;
    m_queued.push_back(Header);
    return true;
}

bool TFakeWaveOut::Pause()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_paused = true;
    return true;
}

bool TFakeWaveOut::Restart()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_paused = false;
    return true;
}

bool TFakeWaveOut::Reset()
{
    {
        std::lock_guard<std::mutex> Lock(m_mutex);
        Resets++;
        while (!m_queued.empty())
        {
            // Headers come back oldest first, and each one posts its done message while the lock
            // is held.
            GiveBack(m_queued.front());
            m_queued.pop_front();
        }
    }
    // Unlike Play, Reset returns without waiting for the owner to handle the returned headers.
    return true;
}

void TFakeWaveOut::Close()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_open = false;
    Closes++;
}

unsigned TFakeWaveOut::Play(unsigned Count)
{
    unsigned Played = 0;
    {
        std::lock_guard<std::mutex> Lock(m_mutex);
        // A pause stops the loop, and the remaining headers stay queued for a later Play.
        for (; Played < Count && !m_paused && !m_queued.empty(); Played++)
        {
            TWaveHeader* Header = m_queued.front();
            m_queued.pop_front();
            const auto* Data = static_cast<const uint8_t*>(Header->Data);
            m_played.insert(m_played.end(), Data, Data + Header->Length);
            GiveBack(Header);
        }
    }
    // Sync runs after the lock is released, so a handler that calls back into the device is not
    // blocked on the mutex.
    Sync();
    return Played;
}

void TFakeWaveOut::Sync()
{
    TMessageQueue* Queue;
    {
        std::lock_guard<std::mutex> Lock(m_mutex);
        Queue = m_queue;
    }
    if (Queue != nullptr)
        Queue->WaitIdle();
}

bool TFakeWaveOut::IsOpen()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_open;
}

bool TFakeWaveOut::IsRunning()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_open && !m_paused;
}

size_t TFakeWaveOut::GetQueued()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_queued.size();
}

TWaveFormat TFakeWaveOut::GetFormat()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_format;
}

std::vector<uint8_t> TFakeWaveOut::GetPlayed()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_played;
}

void TFakeWaveOut::GiveBack(TWaveHeader* Header)
{
    Header->Flags = (Header->Flags & ~WAVE_HEADER_QUEUED) | WAVE_HEADER_DONE;
    // The header itself is posted, so the owner can tell which buffer finished.
    m_queue->Post(WAVE_MESSAGE_DONE, Header);
}
