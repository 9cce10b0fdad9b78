/*
 * Records one file set per chosen stream: DDC1, DDC2 and audio. Start validates the request,
 * creates every file and buffer, then launches a writer thread. While armed, streaming threads
 * push samples into each stream's buffer, and the writer thread drains them into the writers and
 * refreshes headers twice a second. Stop disarms, waits out pushes in progress, flushes and joins.
 * A write failure instead disarms and finishes every file from the writer thread, leaving a
 * message for GetStatus.
 */
#include "record/Recorder.h"

#include "record/RecordingName.h"
#include "record/SigMFWriter.h"
#include "record/WavWriter.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>

namespace
{
// How long the writer thread sleeps between drains when nothing wakes it.
constexpr auto PollPeriod = std::chrono::milliseconds(20);
// Headers on the disk at least this often: a crash loses less than a second.
constexpr auto UpdatePeriod = std::chrono::milliseconds(500);
// A block holds about a tenth of a second, and never less than this.
constexpr uint32_t MinBlockFrames = 1024;

size_t GetStreamIndex(TRecordStream Stream)
{
    return static_cast<size_t>(Stream);
}

// Uses lstat, so a dangling symbolic link still counts as a taken name.
bool Exists(const std::string& Path)
{
    struct stat Info;
    return lstat(Path.c_str(), &Info) == 0;
}
} // namespace

TRecorder::TRecorder() : m_factory(&TOutputFile::Create)
{
}

TRecorder::~TRecorder()
{
    Stop();
}

std::unique_ptr<TRecordWriter> TRecorder::CreateWriter(const TRecordingInfo& Info,
                                                       const TRecordRequest& Request,
                                                       std::string* Error)
{
    const std::string Name = Request.Folder + "/" + MakeRecordingName(Info);
    const bool Wav = Request.Format == TRecordFormat::Wav;
    // Two recordings started in the same second get their own names.
    for (int Number = 1; Number < 100; Number++)
    {
        // Tries Name, then Name-2 through Name-99.
        const std::string Base = Number == 1 ? Name : Name + "-" + std::to_string(Number);
        const std::string Path = Base + (Wav ? ".wav" : ".sigmf-data");
        // A SigMF name is taken if either its data file or its meta file exists, since both share
        // Base.
        if (Exists(Path) || (!Wav && Exists(Base + ".sigmf-meta")))
            continue;
        std::string Reason;
        std::unique_ptr<TOutputFile> File = m_factory(Path, &Reason);
        if (!File)
        {
            *Error = "Cannot create the file \"" + Path + "\": " + Reason + ".";
            return nullptr;
        }
        std::unique_ptr<TRecordWriter> Writer;
        if (Wav)
            Writer = std::make_unique<TWavWriter>(Info, Path, std::move(File));
        else
            Writer = std::make_unique<TSigMFWriter>(Info, Base, std::move(File), m_factory);
        if (const int Result = Writer->Begin())
        {
            *Error = "Cannot write the file \"" + Path + "\": " + std::strerror(Result) + ".";
            // The writer is destroyed first, which closes the file, and then the partly written
            // files of this name are deleted.
            Writer.reset();
            std::remove(Path.c_str());
            if (!Wav)
                std::remove((Base + ".sigmf-meta").c_str());
            return nullptr;
        }
        return Writer;
    }
    *Error = "Cannot find a free file name for \"" + Name + "\".";
    return nullptr;
}

bool TRecorder::Start(const TRecordRequest& Request, std::string* Error)
{
    if (m_running)
    {
        *Error = "A recording is already running.";
        return false;
    }
    if (Request.Streams.empty())
    {
        *Error = "Nothing was chosen to record.";
        return false;
    }
    for (const TRecordingInfo& Info : Request.Streams)
    {
        // Active serves here only as a scratch mark to catch a stream that is asked for twice. It
        // is cleared again on both paths before anything else uses it.
        if (Info.SampleRate == 0 || m_streams[GetStreamIndex(Info.Stream)].Active)
        {
            *Error = "The recording request is not valid.";
            for (TStream& Stream : m_streams)
                Stream.Active = false;
            return false;
        }
        m_streams[GetStreamIndex(Info.Stream)].Active = true;
    }
    for (TStream& Stream : m_streams)
        Stream.Active = false;

    std::error_code Code;
    std::filesystem::create_directories(Request.Folder, Code);
    // is_directory also rejects a path that exists as something other than a folder.
    if (Code || !std::filesystem::is_directory(Request.Folder, Code))
    {
        *Error = "Cannot record into the folder \"" + Request.Folder +
                 "\": " + (Code ? Code.message() : std::string("Not a directory")) + ".";
        return false;
    }

    std::vector<std::string> Created;
    for (const TRecordingInfo& Info : Request.Streams)
    {
        TStream& Stream = m_streams[GetStreamIndex(Info.Stream)];
        Stream.Writer = CreateWriter(Info, Request, Error);
        if (!Stream.Writer)
        {
            // A failure undoes the whole start: writers already opened are closed and every file
            // already made is removed.
            for (TStream& Other : m_streams)
                Other.Writer.reset();
            for (const std::string& Path : Created)
                std::remove(Path.c_str());
            return false;
        }
        const std::string& Path = Stream.Writer->GetPath();
        Created.push_back(Path);
        if (Request.Format == TRecordFormat::SigMF)
            Created.push_back(Path.substr(0, Path.size() - 5) + "-meta");
        Stream.Info = Info;
    }
    // m_files lists only what the user opens, so the meta names are dropped once cleanup no longer
    // needs them.
    m_files = Created;
    if (Request.Format == TRecordFormat::SigMF)
        m_files.erase(std::remove_if(m_files.begin(), m_files.end(),
                                     [](const std::string& Path) {
                                         return Path.ends_with("-meta");
                                     }),
                      m_files.end());
    m_droppedAtStop = 0;

    for (const TRecordingInfo& Info : Request.Streams)
    {
        TStream& Stream = m_streams[GetStreamIndex(Info.Stream)];
        // At 48000 Hz a block is max(1024, 4800) = 4800 frames; at 5000 Hz it is 1024.
        const uint32_t BlockFrames = std::max(MinBlockFrames, Info.SampleRate / 10);
        // Enough blocks for m_bufferSeconds of samples, and never fewer than two. For example, 2 s
        // at 48000 Hz with 4800-frame blocks gives 20.
        const auto BlockCount = static_cast<uint32_t>(
            std::max(2.0, std::ceil(m_bufferSeconds * Info.SampleRate / BlockFrames)));
        Stream.Buffer.Allocate(BlockFrames, Info.GetChannelCount(), BlockCount);
        Stream.Active = true;
    }
    m_bytes.store(0);
    m_failed.store(false);
    m_message.clear();
    m_stopReason.clear();
    m_stopping = false;
    m_started = std::chrono::steady_clock::now();
    // The thread starts before m_armed is set, so pushes reach the buffers only once their reader
    // exists.
    m_running = true;
    m_writer = std::thread(&TRecorder::WriterProc, this);
    m_armed.store(true);
    return true;
}

void TRecorder::Stop(const std::string& Reason)
{
    if (!m_running)
        return;
    m_stopReason = Reason;
    // Disarming first stops new pushes. The wait then lets any push already past its check finish
    // before the buffers are flushed.
    m_armed.store(false);
    // The streaming threads are at most copying one block.
    while (m_inside.load() != 0)
        std::this_thread::yield();
    for (TStream& Stream : m_streams)
        if (Stream.Active)
            Stream.Buffer.Flush();
    {
        std::lock_guard<std::mutex> Lock(m_lock);
        // Set under the lock the writer thread waits with, so the wake-up cannot be missed.
        m_stopping = true;
    }
    m_wake.notify_one();
    m_writer.join();
    m_stopped = std::chrono::steady_clock::now();
    m_running = false;
    for (TStream& Stream : m_streams)
    {
        // Dropped counts are kept before each buffer is freed, so GetStatus still reports them
        // after the stop.
        m_droppedAtStop += Stream.Buffer.GetDroppedBlocks();
        Stream.Active = false;
        Stream.Writer.reset();
        Stream.Buffer.Allocate(0, 1, 0);
    }
}

TRecordStatus TRecorder::GetStatus() const
{
    TRecordStatus Status;
    // A failed recording reads as not recording even before Stop is called, because m_running
    // stays true until then.
    Status.Recording = m_running && !m_failed.load();
    const auto End = m_running ? std::chrono::steady_clock::now() : m_stopped;
    Status.Seconds = std::chrono::duration<double>(End - m_started).count();
    Status.Bytes = m_bytes.load(std::memory_order_relaxed);
    Status.DroppedBlocks = m_droppedAtStop;
    for (const TStream& Stream : m_streams)
        Status.DroppedBlocks += Stream.Buffer.GetDroppedBlocks();
    Status.Files = m_files;
    if (m_failed.load())
    {
        // The writer thread sets the message under m_lock, so it is read under m_lock too.
        std::lock_guard<std::mutex> Lock(m_lock);
        Status.Message = m_message;
    }
    else
    {
        Status.Message = m_stopReason;
    }
    return Status;
}

void TRecorder::PushDDC1(const void* Samples, uint32_t Count, uint32_t BitsPerSample)
{
    // The guard counts this thread in m_inside for the whole call, and Stop waits on that count.
    TPushGuard Guard(m_inside);
    TStream& Stream = m_streams[GetStreamIndex(TRecordStream::DDC1)];
    if (!m_armed.load() || !Stream.Active)
        return;
    // Count is in I/Q pairs, so the buffer gets twice as many values. The device's bit width picks
    // 16-bit or 32-bit integers.
    if (BitsPerSample == 16)
        Stream.Buffer.Append(static_cast<const int16_t*>(Samples), 2 * size_t(Count));
    else
        Stream.Buffer.Append(static_cast<const int32_t*>(Samples), 2 * size_t(Count));
}

void TRecorder::PushDDC2(uint32_t Channel, const float* Samples, uint32_t Count)
{
    TPushGuard Guard(m_inside);
    TStream& Stream = m_streams[GetStreamIndex(TRecordStream::DDC2)];
    // Only the channel named in the request is recorded; blocks from other channels are ignored.
    if (!m_armed.load() || !Stream.Active || Stream.Info.Channel != Channel)
        return;
    Stream.Buffer.Append(Samples, 2 * size_t(Count));
}

void TRecorder::PushAudio(uint32_t Channel, const float* Samples, uint32_t Count)
{
    TPushGuard Guard(m_inside);
    TStream& Stream = m_streams[GetStreamIndex(TRecordStream::Audio)];
    if (!m_armed.load() || !Stream.Active || Stream.Info.Channel != Channel)
        return;
    Stream.Buffer.Append(Samples, Count);
}

void TRecorder::WriterProc()
{
    auto LastUpdate = std::chrono::steady_clock::now();
    for (;;)
    {
        bool Stopping;
        {
            std::unique_lock<std::mutex> Lock(m_lock);
            // Wakes after at most 20 ms, or as soon as Stop sets m_stopping.
            m_wake.wait_for(Lock, PollPeriod, [this] { return m_stopping; });
            Stopping = m_stopping;
        }
        // After a stop is seen, the buffers are drained once more, so blocks flushed by Stop reach
        // the files before FinishAll.
        if (!Drain())
            return;
        if (Stopping)
        {
            FinishAll();
            return;
        }
        const auto Now = std::chrono::steady_clock::now();
        // Headers are refreshed every 500 ms, not on each 20 ms drain.
        if (Now - LastUpdate < UpdatePeriod)
            continue;
        LastUpdate = Now;
        for (TStream& Stream : m_streams)
        {
            if (!Stream.Active)
                continue;
            if (const int Result = Stream.Writer->Update(std::chrono::system_clock::now()))
            {
                Fail(Stream, Result);
                return;
            }
        }
    }
}

bool TRecorder::Drain()
{
    // One block of each stream in turn, so that a slow disk delays all alike.
    for (bool Any = true; Any;)
    {
        Any = false;
        for (TStream& Stream : m_streams)
        {
            if (!Stream.Active)
                continue;
            TStreamBuffer::TBlock* Block = Stream.Buffer.Take();
            if (!Block)
                continue;
            Any = true;
            if (Block->DroppedFrames > 0)
                Stream.Writer->MarkGap(Block->DroppedFrames);
            const uint64_t Before = Stream.Writer->GetDataBytes();
            // m_bytes grows by how far the writer's data count actually advanced, which after a
            // failed write may be less than the block.
            const int Result = Stream.Writer->Write(Block->Data.get(), Block->Values * 2u);
            m_bytes.fetch_add(Stream.Writer->GetDataBytes() - Before, std::memory_order_relaxed);
            Stream.Buffer.GiveBack(Block);
            if (Result != 0)
            {
                Fail(Stream, Result);
                return false;
            }
        }
    }
    return true;
}

void TRecorder::Fail(const TStream& Stream, int Error)
{
    std::string Message = "Recording stopped: ";
    // ENOSPC and EDQUOT both read as a full disk; any other code is shown with its strerror text.
    if (Error == ENOSPC || Error == EDQUOT)
        Message += "the disk is full.";
    else
        Message += std::string("writing failed (") + std::strerror(Error) + ").";
    Message += "\nThe file holds what was recorded until then:\n" + Stream.Writer->GetPath();
    {
        std::lock_guard<std::mutex> Lock(m_lock);
        m_message = Message;
    }
    // Disarmed so streaming threads stop appending. m_failed is set only after every file is
    // finished, so GetStatus shows the failure only once the headers are final.
    m_armed.store(false);
    FinishAll();
    m_failed.store(true);
}

void TRecorder::FinishAll()
{
    const auto Now = std::chrono::system_clock::now();
    for (TStream& Stream : m_streams)
        if (Stream.Active)
            Stream.Writer->Finish(Now);
}
