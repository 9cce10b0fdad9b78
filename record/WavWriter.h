#pragma once

#include "record/OutputFile.h"
#include "record/RecordWriter.h"
#include "record/RecordingInfo.h"

#include <array>
#include <memory>

// A WAV file of 16-bit PCM (I and Q as the two channels of an I/Q stream) with
// the auxi chunk that SDR programs read for start and stop time, centre
// frequency, sample rate and bandwidth. Its header, 252 bytes:
//
//      0  "RIFF" size "WAVE"        size = file size - 8
//     12  "JUNK" 28 <28 zero bytes> room for a ds64 chunk
//     48  "fmt " 16 <PCM, channels, rate, byte rate, block align, 16>
//     72  "auxi" 164 <start, stop (SYSTEMTIME, UTC), centre, rate, 0,
//                    bandwidth, 0, 4 x 0, 96 bytes of next file name>
//    244  "data" size <samples>
//
// Once the file would pass 4 GiB the header turns into RF64 in place: "RF64"
// for "RIFF", the JUNK chunk becomes "ds64" with the 64-bit RIFF and data
// sizes and the frame count, and both 32-bit sizes read 0xFFFFFFFF.
class TWavWriter final : public TRecordWriter
{
public:
    static constexpr uint32_t HeaderBytes = 252;
    static constexpr uint64_t RiffLimit = 0xFFFFFFFFull;

    TWavWriter(const TRecordingInfo& Info, std::string Path, std::unique_ptr<TOutputFile> File);

    int Begin() override;
    int Write(const void* Data, size_t Bytes) override;
    void MarkGap(uint64_t) override {}
    int Update(TTime Now) override;
    int Finish(TTime Now) override;
    uint64_t GetDataBytes() const override { return m_dataBytes; }
    const std::string& GetPath() const override { return m_path; }

    bool IsRF64() const { return m_rf64; }
    // The RIFF size above which the header turns into RF64; tests lower it.
    void SetRiffLimit(uint64_t Limit) { m_riffLimit = Limit; }

private:
    std::array<uint8_t, HeaderBytes> MakeHeader(TTime Stop);

    TRecordingInfo m_info;
    std::string m_path;
    std::unique_ptr<TOutputFile> m_file;
    uint64_t m_dataBytes = 0;
    uint64_t m_riffLimit = RiffLimit;
    bool m_rf64 = false;
};
