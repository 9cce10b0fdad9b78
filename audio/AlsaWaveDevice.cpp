#include "audio/AlsaWaveDevice.h"

#include "audio/MessageQueue.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <alsa/asoundlib.h>
#include <cerrno>
#include <chrono>
#include <sys/eventfd.h>
#include <unistd.h>

namespace
{

// ALSA's own buffer, asked for explicitly: sound servers otherwise pick long
// ones. It adds to the player's three-buffer lead, so it is kept short, but it
// still holds several periods of a sound server (about 21 ms each).
constexpr unsigned AlsaBufferMicroseconds = 80000;
constexpr unsigned AlsaPeriodMicroseconds = 20000;

// Waiting is done in slices, so a lost wake-up costs no more than this. A
// stream that takes nothing (a sound server holding it) is waited for: the
// player goes quiet meanwhile and nobody else waits on this thread.
constexpr int PollMilliseconds = 500;
// Error reports from poll() in a row, without progress, after which the
// stream is given up.
constexpr unsigned PollErrorLimit = 4;

// Failures in a row, each one recovered, after which the stream is given up.
constexpr unsigned RecoveryLimit = 3;

// Waits between tries to open a failed stream again: the first is short, so
// that a restarted sound server is heard again soon; later ones are longer,
// so that a device gone for good costs little.
constexpr int FirstReopenMilliseconds = 200;
constexpr int LastReopenMilliseconds = 1000;

// Devices that wait for their first open; the line on stderr is written when
// the first of them starts waiting.
std::atomic<unsigned> WaitingDevices{0};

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

    bool Refused = false;
    snd_pcm_t* Pcm = OpenPcm(Name, Format, AlsaFormat, Refused);
    if (Refused)
        return nullptr;
    int WakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (WakeFd < 0)
    {
        if (Pcm != nullptr)
            snd_pcm_close(Pcm);
        return nullptr;
    }
    return new TAlsaWaveDevice(Name, Format, AlsaFormat, Pcm, Queue, WakeFd);
}

snd_pcm_t* TAlsaWaveDevice::OpenPcm(const std::string& Name, const TWaveFormat& Format,
                                    int AlsaFormat, bool& Refused)
{
    Refused = false;
    snd_pcm_t* Pcm;
    if (snd_pcm_open(&Pcm, Name.c_str(), SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0)
        return nullptr;
    if (!SetParameters(Pcm, Format, snd_pcm_format_t(AlsaFormat)))
    {
        snd_pcm_close(Pcm);
        Refused = true;
        return nullptr;
    }
    return Pcm;
}

TAlsaWaveDevice::TAlsaWaveDevice(const char* Name, const TWaveFormat& Format, int AlsaFormat,
                                 snd_pcm_t* Pcm, TMessageQueue* Queue, int WakeFd)
    : m_name(Name), m_format(Format), m_alsaFormat(AlsaFormat), m_frameBytes(Format.BlockAlign),
      m_queue(Queue), m_wakeFd(WakeFd)
{
    SetPcm(Pcm);
    if (Pcm == nullptr)
    {
        // Not there yet: the playback thread opens it as it opens a failed one.
        m_failed = true;
        m_waiting = true;
        if (WaitingDevices++ == 0)
            std::fputs("Sound is waiting for a device (no sound server or card yet); it starts "
                       "as soon as one is there.\n",
                       stderr);
    }
    m_thread = std::thread(&TAlsaWaveDevice::PlaybackProc, this);
}

TAlsaWaveDevice::~TAlsaWaveDevice()
{
    StopWaiting();
    if (m_pcm != nullptr)
        snd_pcm_close(m_pcm);
    close(m_wakeFd);
}

// Takes Pcm (which may be null) as the stream and polls its descriptors
// together with the wake-up descriptor.
void TAlsaWaveDevice::SetPcm(snd_pcm_t* Pcm)
{
    m_pcm = Pcm;
    int PcmFds = Pcm != nullptr ? snd_pcm_poll_descriptors_count(Pcm) : 0;
    m_pollFds.resize(size_t(PcmFds > 0 ? PcmFds : 0) + 1);
    if (PcmFds > 0)
        snd_pcm_poll_descriptors(Pcm, m_pollFds.data(), unsigned(PcmFds));
    m_pollFds.back() = pollfd{m_wakeFd, POLLIN, 0};
    m_failures = 0;
    m_pollErrors = 0;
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
    if (m_feed == nullptr)
    {
        m_feed = Header;
        m_feedOffset = 0;
        // With nothing left to feed, the playback thread waits on its wake-up
        // descriptor for as long as ALSA still holds sound: fed only then,
        // this buffer would come after ALSA had run dry.
        Wake();
    }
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
    Wake();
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
    // A stream that is gone stays failed; the thread goes on opening it again.
    if (m_pcm != nullptr)
    {
        snd_pcm_drop(m_pcm);
        if (snd_pcm_prepare(m_pcm) < 0)
            m_failed = true;
    }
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
        m_changed.wait(Lock,
                       [this]
                       {
                           return m_quit || (!m_resetting && (m_failed || m_first != m_feed ||
                                                              (!m_held && m_feed != nullptr)));
                       });
        if (m_quit)
            return;
        if (m_failed)
        {
            Reopen(Lock);
            continue;
        }

        // Feed the next buffer unless held; either way follow what is heard
        // of the buffers ALSA already has.
        const TWaveHeader* Feed = m_held ? nullptr : m_feed;
        uint32_t Offset = m_feedOffset;
        uint64_t Written = m_written;
        uint64_t NextEnd = m_first != m_feed ? m_firstStart + GetFrames(m_first) : Written;
        uint64_t Played = 0;
        m_busy = true;
        Lock.unlock();
        TStepResult Result = Step(Feed, Offset, Written, NextEnd, Played);
        Lock.lock();
        m_busy = false;
        m_changed.notify_all();

        // A reset gives every buffer back itself and starts the count afresh.
        if (m_resetting)
            continue;
        if (Result == TStepResult::Failed)
        {
            // What was queued cannot be played in time any more.
            m_failed = true;
            GiveBackAll();
            continue;
        }
        m_written = Written;
        if (Feed != nullptr)
        {
            m_feedOffset = Offset;
            if (Offset == Feed->Length)
            {
                m_feed = Feed->Next;
                m_feedOffset = 0;
            }
        }
        GiveBackPlayed(Played);
    }
}

// One step of playing, without the lock: feeds ALSA what it takes of Feed
// from Offset (bytes, advanced) or waits for room, or, with nothing to feed,
// waits until the buffer ending at frame NextEnd may have been heard. Then
// reads how many of the Written frames (advanced) have been Played.
TAlsaWaveDevice::TStepResult TAlsaWaveDevice::Step(const TWaveHeader* Feed, uint32_t& Offset,
                                                   uint64_t& Written, uint64_t NextEnd,
                                                   uint64_t& Played)
{
    if (Feed != nullptr)
    {
        const auto* Data = static_cast<const uint8_t*>(Feed->Data);
        snd_pcm_uframes_t Frames = (Feed->Length - Offset) / m_frameBytes;
        snd_pcm_sframes_t Taken = snd_pcm_writei(m_pcm, Data + Offset, Frames);
        if (Taken > 0)
        {
            Offset += uint32_t(Taken) * m_frameBytes;
            Written += uint64_t(Taken);
            m_failures = 0;
            m_pollErrors = 0;
        }
        else if (Taken == -EAGAIN || Taken == 0)
        {
            if (WaitForRoom(GetWaitMilliseconds(Written, NextEnd)))
                m_pollErrors = 0;
            else if (++m_pollErrors >= PollErrorLimit)
                return TStepResult::Failed;
        }
        else
        {
            // Under-runs (the player paused when it ran dry), suspends and
            // interrupted calls are recovered; an unplugged device is not.
            if (++m_failures > RecoveryLimit || snd_pcm_recover(m_pcm, int(Taken), 1) < 0)
                return TStepResult::Failed;
        }
    }
    else
    {
        // Nothing more to feed: a stream that has not reached its start
        // threshold would hold the last sound back for good.
        if (snd_pcm_state(m_pcm) == SND_PCM_STATE_PREPARED && snd_pcm_start(m_pcm) < 0)
            return TStepResult::Failed;
        WaitForWake(GetWaitMilliseconds(Written, NextEnd));
    }

    snd_pcm_sframes_t Delay = GetDelay();
    Played = Written > uint64_t(Delay) ? Written - uint64_t(Delay) : 0;
    return TStepResult::Progress;
}

// Frames that ALSA and the server behind it hold and have not played. A
// stream that has under-run holds nothing any more, whatever its delay says
// (a sound server's plugin goes on reporting the last one).
long TAlsaWaveDevice::GetDelay()
{
    snd_pcm_sframes_t Delay = 0;
    if (snd_pcm_state(m_pcm) != SND_PCM_STATE_RUNNING &&
        snd_pcm_state(m_pcm) != SND_PCM_STATE_PREPARED)
        return 0;
    if (snd_pcm_delay(m_pcm, &Delay) < 0 || Delay < 0)
        return 0;
    return Delay;
}

// How long to wait until the buffer ending at frame NextEnd, out of Written,
// may have been heard: never long, so that Pause and new buffers are seen.
int TAlsaWaveDevice::GetWaitMilliseconds(uint64_t Written, uint64_t NextEnd)
{
    snd_pcm_sframes_t Delay = GetDelay();
    if (Delay <= 0)
        return 1;
    uint64_t After = Written > NextEnd ? Written - NextEnd : 0;
    if (uint64_t(Delay) <= After)
        return 1;
    uint64_t Frames = uint64_t(Delay) - After;
    int Milliseconds = int(Frames * 1000 / m_format.SamplesPerSec) + 1;
    return std::clamp(Milliseconds, 1, PollMilliseconds);
}

// Waits until ALSA may have room, someone wakes the thread or the time is
// over. False when the stream reports an error instead.
bool TAlsaWaveDevice::WaitForRoom(int Milliseconds)
{
    int Ready = poll(m_pollFds.data(), nfds_t(m_pollFds.size()), Milliseconds);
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

// Waits on the wake-up descriptor alone, for at most Milliseconds.
void TAlsaWaveDevice::WaitForWake(int Milliseconds)
{
    pollfd Wake{m_wakeFd, POLLIN, 0};
    if (poll(&Wake, 1, Milliseconds) > 0)
    {
        uint64_t Count;
        ssize_t Drained = read(m_wakeFd, &Count, sizeof(Count));
        (void)Drained;
    }
}

// Opens the failed stream again, after a back-off that Reset, Close or a
// quit cut short. Called and returns with Lock held.
void TAlsaWaveDevice::Reopen(std::unique_lock<std::mutex>& Lock)
{
    int BackOff = FirstReopenMilliseconds;
    while (m_failed && !m_quit)
    {
        m_changed.wait_for(Lock, std::chrono::milliseconds(BackOff),
                           [this] { return m_quit || m_resetting; });
        if (m_quit || m_resetting)
            return;

        m_busy = true;
        Lock.unlock();
        if (m_pcm != nullptr)
            snd_pcm_close(m_pcm);
        bool Refused;
        SetPcm(OpenPcm(m_name, m_format, m_alsaFormat, Refused));
        Lock.lock();
        m_busy = false;
        m_changed.notify_all();
        if (m_pcm != nullptr)
        {
            m_written = 0;
            m_firstStart = 0;
            m_failed = false;
            StopWaiting();
        }
        BackOff = std::min(2 * BackOff, LastReopenMilliseconds);
    }
}

void TAlsaWaveDevice::StopWaiting()
{
    if (m_waiting)
        --WaitingDevices;
    m_waiting = false;
}

void TAlsaWaveDevice::Wake()
{
    uint64_t One = 1;
    ssize_t Written = write(m_wakeFd, &One, sizeof(One));
    (void)Written;
}

// Gives back, in order, every buffer that ALSA has taken whole and whose end
// lies within the first Played frames.
void TAlsaWaveDevice::GiveBackPlayed(uint64_t Played)
{
    while (m_first != m_feed && m_firstStart + GetFrames(m_first) <= Played)
    {
        TWaveHeader* Header = m_first;
        m_firstStart += GetFrames(Header);
        m_first = Header->Next;
        if (m_first == nullptr)
            m_last = nullptr;
        GiveBack(Header);
    }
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
    m_feed = nullptr;
    m_feedOffset = 0;
    m_written = 0;
    m_firstStart = 0;
}

void TAlsaWaveDevice::GiveBack(TWaveHeader* Header)
{
    Header->Next = nullptr;
    Header->Flags = (Header->Flags & ~WAVE_HEADER_QUEUED) | WAVE_HEADER_DONE;
    m_queue->Post(WAVE_MESSAGE_DONE, Header);
}
