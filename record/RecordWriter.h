#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

// One recording's files in one format. The writer thread alone uses it.
// Operations return 0 or the errno value of a failure; after a failure the
// files hold every whole sample frame that reached the disk, with headers that
// say so.
class TRecordWriter
{
public:
    using TTime = std::chrono::system_clock::time_point;

    virtual ~TRecordWriter() = default;
    // Writes the headers of an empty recording.
    virtual int Begin() = 0;
    // Appends whole sample frames.
    virtual int Write(const void* Data, size_t Bytes) = 0;
    // DroppedFrames frames were lost just before what is written next.
    virtual void MarkGap(uint64_t DroppedFrames) = 0;
    // Brings the size fields and the stop time up to date and puts them on
    // the disk.
    virtual int Update(TTime Now) = 0;
    virtual int Finish(TTime Now) = 0;
    virtual uint64_t GetDataBytes() const = 0;
    // The file a user opens: the WAV file, or the SigMF data file.
    virtual const std::string& GetPath() const = 0;
};
