#include "audio/AudioPlayer.h"

#include "audio/AlsaWaveOut.h"

#include <chrono>
#include <cstdlib>
#include <cstring>

TAudioPlayer::TAudioPlayer() : TAudioPlayer(GetAlsaWaveOut()) {}

TAudioPlayer::TAudioPlayer(TWaveOut* Output) : m_output(Output)
{
    m_thread = std::thread(&TAudioPlayer::ThreadProc, this);
}

TAudioPlayer::~TAudioPlayer()
{
    Close();
    m_messages.PostQuit();
    m_thread.join();
}

bool TAudioPlayer::Open(uint32_t SampleRate)
{
    Close();

    TWaveFormat Format{WAVE_FORMAT_IEEE_FLOAT, 1, SampleRate, 0, 4, 32};
    Format.AvgBytesPerSec = Format.BlockAlign * SampleRate;
    TWaveOutDevice* Device = m_output->Open(Format, &m_messages);
    m_floatFormat = Device != nullptr;
    if (Device == nullptr)
    {
        Format = TWaveFormat{WAVE_FORMAT_PCM, 1, SampleRate, 2 * SampleRate, 2, 16};
        Device = m_output->Open(Format, &m_messages);
        if (Device == nullptr)
            return false;
    }

    // 50 ms, rounded up to a whole number of 64-sample blocks.
    m_bufferSamples = (SampleRate * BufferMilliseconds / 1000 + 63) & ~63u;
    m_bufferBytes = Format.BlockAlign * m_bufferSamples;

    // One allocation for all buffers; the first buffer is the allocation.
    auto* Memory = static_cast<uint8_t*>(std::malloc(size_t(BufferCount) * m_bufferBytes));
    if (Memory == nullptr)
    {
        Device->Close();
        return false;
    }
    for (unsigned i = 0; i < BufferCount; i++)
        m_buffers[i] = Memory + size_t(i) * m_bufferBytes;

    m_headers.fill(TWaveHeader{});
    m_freeCount = 0;
    for (unsigned i = 0; i < BufferCount; i++)
    {
        m_headers[i].Data = m_buffers[i];
        m_headers[i].Length = m_bufferBytes;
        if (!Device->PrepareHeader(&m_headers[i]))
        {
            for (unsigned j = 0; j < m_freeCount; j++)
                Device->UnprepareHeader(m_freeHeaders[j]);
            m_freeCount = 0;
            Device->Close();
            std::free(Memory);
            m_buffers.fill(nullptr);
            return false;
        }
        m_freeHeaders[m_freeCount++] = &m_headers[i];
    }

    m_queuedCount = 0;
    Device->Pause();

    // The handle is published last, so that Write never sees a half-ready
    // player.
    std::lock_guard<std::mutex> Lock(m_lock);
    m_current = nullptr;
    m_currentFill = 0;
    m_paused = true;
    m_waveOut = Device;
    return true;
}

void TAudioPlayer::Close()
{
    if (m_waveOut == nullptr)
        return;

    TWaveOutDevice* Device;
    {
        std::lock_guard<std::mutex> Lock(m_lock);
        Device = m_waveOut;
        m_waveOut = nullptr;
    }

    // The device gives every queued buffer back through the message thread,
    // which needs m_lock to take it: so no lock while waiting here.
    Device->Reset();
    while (m_queuedCount > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    for (TWaveHeader& Header : m_headers)
        Device->UnprepareHeader(&Header);
    Device->Close();
    std::free(m_buffers[0]);
    m_buffers.fill(nullptr);

    std::lock_guard<std::mutex> Lock(m_lock);
    m_freeCount = 0;
    m_current = nullptr;
    m_currentFill = 0;
}

bool TAudioPlayer::IsOpen()
{
    std::lock_guard<std::mutex> Lock(m_lock);
    return m_waveOut != nullptr;
}

void TAudioPlayer::Write(const float* Samples, uint32_t Count)
{
    std::lock_guard<std::mutex> Lock(m_lock);
    if (m_waveOut == nullptr)
        return;

    while (Count > 0)
    {
        if (m_current == nullptr)
        {
            // No free buffer: all eight are queued, the rest is dropped.
            if (m_freeCount == 0)
                return;
            // The most recently given back buffer is the one still in cache.
            m_current = m_freeHeaders[--m_freeCount];
            m_currentFill = 0;
        }

        uint32_t Room = m_bufferSamples - m_currentFill;
        if (Count < Room)
        {
            Store(Samples, Count);
            m_currentFill += Count;
            return;
        }

        Store(Samples, Room);
        // A refused buffer stays current with its fill unchanged, so the next
        // Write fills it again from the same place and offers it again.
        if (!m_waveOut->Write(m_current))
            return;
        if (++m_queuedCount >= int32_t(StartCount) && m_paused)
        {
            m_waveOut->Restart();
            m_paused = false;
        }
        m_current = nullptr;
        Samples += Room;
        Count -= Room;
    }
}

// Stores Count samples at m_currentFill of the current buffer.
void TAudioPlayer::Store(const float* Samples, uint32_t Count)
{
    auto* Data = static_cast<uint8_t*>(m_current->Data);
    if (m_floatFormat)
    {
        std::memcpy(Data + size_t(m_currentFill) * sizeof(float), Samples, Count * sizeof(float));
        return;
    }

    int16_t* Target = reinterpret_cast<int16_t*>(Data) + m_currentFill;
    for (uint32_t i = 0; i < Count; i++)
    {
        // Clipped first: an over-range sample must not wrap round into a
        // loud click of the opposite sign. Not-a-number becomes silence.
        float Sample = Samples[i];
        Sample = Sample == Sample ? Sample : 0.0f;
        Sample = Sample > 1.0f ? 1.0f : Sample;
        Sample = Sample < -1.0f ? -1.0f : Sample;
        Target[i] = int16_t(double(Sample) * 32767.0);
    }
}

void TAudioPlayer::ThreadProc()
{
    TMessage Message;
    while (m_messages.Get(Message))
    {
        if (Message.Id != WAVE_MESSAGE_DONE)
            continue;

        auto* Header = static_cast<TWaveHeader*>(Message.Param);
        Header->Flags = WAVE_HEADER_PREPARED;

        std::lock_guard<std::mutex> Lock(m_lock);
        m_freeHeaders[m_freeCount++] = Header;
        if (--m_queuedCount == 0 && !m_paused)
        {
            // Played dry: pause, so the next sound starts with a fresh
            // three-buffer lead.
            m_paused = true;
            if (m_waveOut != nullptr)
                m_waveOut->Pause();
        }
    }
}
