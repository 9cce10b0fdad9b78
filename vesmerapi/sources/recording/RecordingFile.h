// An IQ recording opened for playing: WAV or RF64 (told by its first bytes), a SigMF
// pair (told by the name of either file), or a raw file of samples whose format, rate
// and frequency the user gives. Reads samples at any position as complex floats, full
// scale 1.
//
// Threads: Open belongs to one thread. Afterwards the Read with a scratch buffer may be
// called from any number of threads at once; the one without uses the object's own
// buffer and belongs to one thread at a time.
#pragma once

#include "vesmerapi/sources/recording/ByteSource.h"
#include "vesmerapi/sources/recording/RecordingHeader.h"

#include <complex>
#include <cstdint>
#include <string>
#include <vector>

// What the user says about a raw file.
struct TRawFormat
{
    TSampleFormat Format = TSampleFormat::I16;
    uint32_t SampleRate = 0;
    int64_t Frequency = 0;
};

class TRecordingFile
{
public:
    // Samples converted per Read call at most.
    static constexpr uint32_t MaxReadSamples = 1u << 16;

    TRecordingFile();
    TRecordingFile(const TRecordingFile&) = delete;
    TRecordingFile& operator=(const TRecordingFile&) = delete;

    // Raw null: the file must be WAV/RF64 or SigMF. False with a one-line Error.
    bool Open(const std::string& Path, const TRawFormat* Raw, std::string& Error);

    const TRecordingHeader& GetInfo() const { return m_info; }

    // Reads up to Count (at most MaxReadSamples) samples from sample Position; returns how
    // many were read, fewer at the end of the recording, 0 on a read error.
    uint32_t Read(uint64_t Position, std::complex<float>* Out, uint32_t Count);
    // The same with the caller's Scratch of at least ScratchBytes bytes.
    static constexpr size_t ScratchBytes = MaxReadSamples * 16;
    uint32_t Read(uint64_t Position, std::complex<float>* Out, uint32_t Count,
                  uint8_t* Scratch) const;

private:
    bool OpenSigMF(const std::string& MetaPath, const std::string& DataPath, std::string& Error);

    TFileByteSource m_data;
    TRecordingHeader m_info;
    std::vector<uint8_t> m_bytes;
};
