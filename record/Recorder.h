#pragma once

#include "record/OutputFile.h"
#include "record/RecordWriter.h"
#include "record/RecordingInfo.h"
#include "record/StreamBuffer.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

struct TRecordRequest
{
    std::string Folder;
    TRecordFormat Format = TRecordFormat::Wav;
    // At most one of each stream kind.
    std::vector<TRecordingInfo> Streams;
};

struct TRecordStatus
{
    bool Recording = false;
    double Seconds = 0.0;
    uint64_t Bytes = 0;
    uint64_t DroppedBlocks = 0;
    // Why the recording stopped by itself (a full disk, a failed write);
    // empty otherwise.
    std::string Message;
    // The files a user opens, one per stream.
    std::vector<std::string> Files;
};

// Records up to three streams at once. The library's threads hand their
// samples to Push...: these only convert and copy into blocks allocated by
// Start, and never wait. One writer thread owns the files: it writes the
// blocks, and brings the headers up to date on the disk twice a second, so
// that a recording cut short by a crash lacks at most the last second. When
// the disk cannot keep up, blocks are dropped and counted. A failed write
// ends the recording with a message and files that hold what was written.
//
// Start, Stop and GetStatus belong to one thread (the GUI).
class TRecorder
{
public:
    // Seconds of samples the blocks of each stream can hold while the disk is
    // busy.
    static constexpr double DefaultBufferSeconds = 2.0;

    TRecorder();
    ~TRecorder();
    TRecorder(const TRecorder&) = delete;
    TRecorder& operator=(const TRecorder&) = delete;

    // Creates the folder and the files and starts recording. False with Error
    // set when nothing could be started (no file is left behind then).
    bool Start(const TRecordRequest& Request, std::string* Error);
    // Writes what is buffered, completes the files and ends the writer.
    // Reason, when given, becomes the status message.
    void Stop(const std::string& Reason = std::string());
    TRecordStatus GetStatus() const;
    // Recording now: the user has not stopped it and nothing has failed.
    bool IsRecording() const { return m_armed.load(std::memory_order_relaxed); }

    // Streaming threads. Count is the number of I/Q pairs or audio samples.
    void PushDDC1(const void* Samples, uint32_t Count, uint32_t BitsPerSample);
    void PushDDC2(uint32_t Channel, const float* Samples, uint32_t Count);
    void PushAudio(uint32_t Channel, const float* Samples, uint32_t Count);

    // Test seams: how files are created, and the buffering.
    void SetFileFactory(TFileFactory Factory) { m_factory = std::move(Factory); }
    void SetBufferSeconds(double Seconds) { m_bufferSeconds = Seconds; }

private:
    struct TStream
    {
        bool Active = false;
        TRecordingInfo Info;
        TStreamBuffer Buffer;
        std::unique_ptr<TRecordWriter> Writer;
    };

    // Counts the streaming threads inside a Push, so that Stop knows when
    // they have all left.
    class TPushGuard
    {
    public:
        explicit TPushGuard(std::atomic<int>& Inside) : m_inside(Inside) { m_inside.fetch_add(1); }
        ~TPushGuard() { m_inside.fetch_sub(1); }

    private:
        std::atomic<int>& m_inside;
    };

    std::unique_ptr<TRecordWriter> CreateWriter(const TRecordingInfo& Info,
                                                const TRecordRequest& Request,
                                                std::string* Error);
    void WriterProc();
    // Writes every filled block; false after a failure.
    bool Drain();
    void Fail(const TStream& Stream, int Error);
    void FinishAll();

    TFileFactory m_factory;
    double m_bufferSeconds = DefaultBufferSeconds;
    std::array<TStream, 3> m_streams;
    std::atomic<bool> m_armed{false};
    std::atomic<int> m_inside{0};
    std::thread m_writer;
    mutable std::mutex m_lock; // guards m_stopping and m_message
    std::condition_variable m_wake;
    bool m_stopping = false;
    std::string m_message;
    std::string m_stopReason;
    std::atomic<bool> m_failed{false};
    std::atomic<uint64_t> m_bytes{0};
    std::chrono::steady_clock::time_point m_started;
    std::chrono::steady_clock::time_point m_stopped;
    bool m_running = false; // between Start and Stop, on the GUI thread
    std::vector<std::string> m_files;
    uint64_t m_droppedAtStop = 0;
};
