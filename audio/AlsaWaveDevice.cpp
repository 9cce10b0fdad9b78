#include "audio/AlsaWaveDevice.h"

#include "audio/MessageQueue.h"

#include <alsa/asoundlib.h>
#include <cerrno>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{

// ALSA's own buffer, asked for explicitly: sound servers otherwise pick long
// ones. It adds to the player's three-buffer lead, so it is kept short, but it
// still holds several periods of a sound server (about 21 ms each).
constexpr unsigned AlsaBufferMicroseconds = 80000;
constexpr unsigned AlsaPeriodMicroseconds = 20000;

// Waiting for room is done in slices, so a lost wake-up costs no more than
// this. A stream that takes nothing (a sound server holding it) is waited for:
// the player goes quiet meanwhile and nobody else waits on this thread.
constexpr int PollMilliseconds = 500;
// Error reports from poll() in a row, without progress, after which the
// stream is given up.
constexpr unsigned PollErrorLimit = 4;

// Failures in a row, each one recovered, after which the stream is given up.
constexpr unsigned RecoveryLimit = 3;

bool GetAlsaFormat(const TWaveFormat& Format, snd_pcm_format_t& AlsaFormat)
{
    if (Format.Channels == 0 || Format.SamplesPerSec == 0 ||
        Format.BlockAlign != Format.Channels * Format.BitsPerSample / 8)
        return false;
    if (Format.FormatTag == WAVE_FORMAT_IEEE_FLOAT && Format.BitsPerSample == 32)
        AlsaFormat = SND_PCM_FORMAT_FLOAT_LE;
    else if (Format.FormatTag == WAVE_FORMAT_PCM && Format.BitsPerSample == 16)
        AlsaFormat = SND_PCM_FORMAT_S16_LE;
    else
        return false;
    return true;
}

bool SetParameters(snd_pcm_t* Pcm, const TWaveFormat& Format, snd_pcm_format_t AlsaFormat)
{
    snd_pcm_hw_params_t* Hardware;
    snd_pcm_hw_params_alloca(&Hardware);
    if (snd_pcm_hw_params_any(Pcm, Hardware) < 0 ||
        snd_pcm_hw_params_set_access(Pcm, Hardware, SND_PCM_ACCESS_RW_INTERLEAVED) < 0 ||
        snd_pcm_hw_params_set_format(Pcm, Hardware, AlsaFormat) < 0 ||
        snd_pcm_hw_params_set_channels(Pcm, Hardware, Format.Channels) < 0 ||
        snd_pcm_hw_params_set_rate_resample(Pcm, Hardware, 1) < 0 ||
        snd_pcm_hw_params_set_rate(Pcm, Hardware, Format.SamplesPerSec, 0) < 0)
        return false;
    unsigned BufferTime = AlsaBufferMicroseconds;
    unsigned PeriodTime = AlsaPeriodMicroseconds;
    snd_pcm_hw_params_set_buffer_time_near(Pcm, Hardware, &BufferTime, nullptr);
    snd_pcm_hw_params_set_period_time_near(Pcm, Hardware, &PeriodTime, nullptr);
    if (snd_pcm_hw_params(Pcm, Hardware) < 0)
        return false;

    snd_pcm_uframes_t BufferSize;
    snd_pcm_uframes_t PeriodSize;
    if (snd_pcm_get_params(Pcm, &BufferSize, &PeriodSize) < 0)
        return false;
    snd_pcm_sw_params_t* Software;
    snd_pcm_sw_params_alloca(&Software);
    // Start once half of ALSA's buffer is filled: the player only restarts
    // with three buffers in hand, so this is reached at once.
    return snd_pcm_sw_params_current(Pcm, Software) >= 0 &&
           snd_pcm_sw_params_set_start_threshold(Pcm, Software, BufferSize / 2) >= 0 &&
           snd_pcm_sw_params_set_avail_min(Pcm, Software, PeriodSize) >= 0 &&
           snd_pcm_sw_params(Pcm, Software) >= 0;
}

} // namespace

TAlsaWaveDevice* TAlsaWaveDevice::Open(const char* Name, const TWaveFormat& Format,
                                       TMessageQueue* Queue)
{
    snd_pcm_format_t AlsaFormat;
    if (Queue == nullptr || !GetAlsaFormat(Format, AlsaFormat))
        return nullptr;

    snd_pcm_t* Pcm;
    if (snd_pcm_open(&Pcm, Name, SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    int WakeFd = -1;
    if (SetParameters(Pcm, Format, AlsaFormat))
        WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (WakeFd < 0)
    {
        snd_pcm_close(Pcm);
        return nullptr;
    }
    return new TAlsaWaveDevice(Pcm, Format.BlockAlign, Queue, WakeFd);
}

TAlsaWaveDevice::TAlsaWaveDevice(snd_pcm_t* Pcm, uint32_t FrameBytes, TMessageQueue* Queue,
                                 int WakeFd)
    : m_pcm(Pcm), m_frameBytes(FrameBytes), m_queue(Queue), m_wakeFd(WakeFd)
{
    int PcmFds = snd_pcm_poll_descriptors_count(m_pcm);
    m_pollFds.resize(size_t(PcmFds > 0 ? PcmFds : 0) + 1);
    if (PcmFds > 0)
        snd_pcm_poll_descriptors(m_pcm, m_pollFds.data(), unsigned(PcmFds));
    m_pollFds.back() = pollfd{m_wakeFd, POLLIN, 0};
    m_thread = std::thread(&TAlsaWaveDevice::PlaybackProc, this);
}

TAlsaWaveDevice::~TAlsaWaveDevice()
{
    snd_pcm_close(m_pcm);
    close(m_wakeFd);
}

bool TAlsaWaveDevice::PrepareHeader(TWaveHeader* Header)
{
    if (Header == nullptr || Header->Data == nullptr || Header->Length == 0 ||
        Header->Length % m_frameBytes != 0)
        return false;
    std::lock_guard<std::mutex> Lock(m_mutex);
    Header->Flags |= WAVE_HEADER_PREPARED;
    return true;
}

bool TAlsaWaveDevice::UnprepareHeader(TWaveHeader* Header)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    if (Header->Flags & WAVE_HEADER_QUEUED)
        return false;
    Header->Flags &= ~WAVE_HEADER_PREPARED;
    return true;
}

bool TAlsaWaveDevice::Write(TWaveHeader* Header)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    if (m_failed || !(Header->Flags & WAVE_HEADER_PREPARED) || (Header->Flags & WAVE_HEADER_QUEUED))
        return false;
    Header->Flags = (Header->Flags & ~WAVE_HEADER_DONE) | WAVE_HEADER_QUEUED;
    Header->Next = nullptr;
    if (m_last != nullptr)
        m_last->Next = Header;
    else
        m_first = Header;
    m_last = Header;
    m_changed.notify_all();
    return true;
}

bool TAlsaWaveDevice::Pause()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_held = true;
    Wake();
    return true;
}

bool TAlsaWaveDevice::Restart()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_held = false;
    m_changed.notify_all();
    return true;
}

bool TAlsaWaveDevice::Reset()
{
    std::unique_lock<std::mutex> Lock(m_mutex);
    m_resetting = true;
    Wake();
    m_changed.wait(Lock, [this] { return !m_busy; });

    // The playback thread is parked, so the stream and the buffers are ours.
    snd_pcm_drop(m_pcm);
    m_failed = snd_pcm_prepare(m_pcm) < 0;
    GiveBackAll();
    m_resetting = false;
    m_changed.notify_all();
    return true;
}

void TAlsaWaveDevice::Close()
{
    {
        std::lock_guard<std::mutex> Lock(m_mutex);
        m_quit = true;
        Wake();
        m_changed.notify_all();
    }
    m_thread.join();
    {
        // Nothing may stay lent out: the owner waits for every buffer.
        std::lock_guard<std::mutex> Lock(m_mutex);
        GiveBackAll();
    }
    delete this;
}

void TAlsaWaveDevice::PlaybackProc()
{
    std::unique_lock<std::mutex> Lock(m_mutex);
    for (;;)
    {
        m_changed.wait(
            Lock, [this]
            { return m_quit || (!m_resetting && !m_held && !m_failed && m_first != nullptr); });
        if (m_quit)
            return;

        TWaveHeader* Header = m_first;
        uint32_t Offset = m_firstOffset;
        m_busy = true;
        Lock.unlock();
        TPlayResult Result = Play(Header, Offset);
        Lock.lock();
        m_busy = false;
        m_changed.notify_all();

        // A reset gives the buffer back itself, from the start.
        if (m_resetting)
            continue;
        m_firstOffset = Offset;
        if (Result == TPlayResult::Failed)
            m_failed = true;
        else if (Result == TPlayResult::Played)
        {
            m_first = Header->Next;
            if (m_first == nullptr)
                m_last = nullptr;
            m_firstOffset = 0;
            GiveBack(Header);
        }
    }
}

// Feeds the rest of a buffer to ALSA from Offset (bytes), which it advances.
TAlsaWaveDevice::TPlayResult TAlsaWaveDevice::Play(const TWaveHeader* Header, uint32_t& Offset)
{
    const auto* Data = static_cast<const uint8_t*>(Header->Data);
    unsigned Failures = 0;
    unsigned PollErrors = 0;
    while (Offset < Header->Length)
    {
        if (IsInterrupted())
            return TPlayResult::Interrupted;

        snd_pcm_uframes_t Frames = (Header->Length - Offset) / m_frameBytes;
        snd_pcm_sframes_t Written = snd_pcm_writei(m_pcm, Data + Offset, Frames);
        if (Written > 0)
        {
            Offset += uint32_t(Written) * m_frameBytes;
            Failures = 0;
            PollErrors = 0;
        }
        else if (Written == -EAGAIN || Written == 0)
        {
            if (!WaitForRoom() && ++PollErrors >= PollErrorLimit)
                return TPlayResult::Failed;
        }
        else
        {
            // Under-runs (the player paused when it ran dry), suspends and
            // interrupted calls are recovered; an unplugged device is not.
            if (++Failures > RecoveryLimit || snd_pcm_recover(m_pcm, int(Written), 1) < 0)
                return TPlayResult::Failed;
        }
    }
    return TPlayResult::Played;
}

bool TAlsaWaveDevice::IsInterrupted()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_held || m_resetting || m_quit;
}

// Waits until ALSA may have room, someone wakes the thread or the slice is
// over. False when the stream reports an error instead.
bool TAlsaWaveDevice::WaitForRoom()
{
    int Ready = poll(m_pollFds.data(), nfds_t(m_pollFds.size()), PollMilliseconds);
    if (Ready < 0)
        return errno == EINTR;
    if (Ready == 0)
        return true;
    if (m_pollFds.back().revents & POLLIN)
    {
        uint64_t Count;
        ssize_t Drained = read(m_wakeFd, &Count, sizeof(Count));
        (void)Drained;
        return true;
    }
    unsigned short Events = 0;
    if (snd_pcm_poll_descriptors_revents(m_pcm, m_pollFds.data(), unsigned(m_pollFds.size() - 1),
                                         &Events) < 0)
        return false;
    return (Events & (POLLERR | POLLNVAL | POLLHUP)) == 0;
}

void TAlsaWaveDevice::Wake()
{
    uint64_t One = 1;
    ssize_t Written = write(m_wakeFd, &One, sizeof(One));
    (void)Written;
}

void TAlsaWaveDevice::GiveBackAll()
{
    while (m_first != nullptr)
    {
        TWaveHeader* Header = m_first;
        m_first = Header->Next;
        GiveBack(Header);
    }
    m_last = nullptr;
    m_firstOffset = 0;
}

void TAlsaWaveDevice::GiveBack(TWaveHeader* Header)
{
    Header->Next = nullptr;
    Header->Flags = (Header->Flags & ~WAVE_HEADER_QUEUED) | WAVE_HEADER_DONE;
    m_queue->Post(WAVE_MESSAGE_DONE, Header);
}
