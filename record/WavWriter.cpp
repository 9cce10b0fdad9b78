/*
 * Writes WAV files with an auxi chunk: the header is built afresh from the current data size each
 * time, written first by Begin and overwritten at offset 0 by Update and Finish, while samples are
 * appended after it. Once the RIFF size passes the limit every later header is RF64, which fits
 * the same 252 bytes because the JUNK chunk holds the room that ds64 takes.
 */
#include "record/WavWriter.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace
{
// Writes fields little-endian at a running offset with no bounds check; MakeHeader fills exactly
// HeaderBytes.
class THeaderBuilder
{
public:
    explicit THeaderBuilder(uint8_t* Data) : m_data(Data) {}

    void Tag(const char* Text)
    {
        // Copies exactly four characters, without the terminator.
        std::memcpy(m_data + m_at, Text, 4);
        m_at += 4;
    }
    void U16(uint16_t Value)
    {
        for (int i = 0; i < 2; i++)
            m_data[m_at++] = static_cast<uint8_t>(Value >> (8 * i));
    }
    void U32(uint32_t Value)
    {
        for (int i = 0; i < 4; i++)
            m_data[m_at++] = static_cast<uint8_t>(Value >> (8 * i));
    }
    void U64(uint64_t Value)
    {
        for (int i = 0; i < 8; i++)
            m_data[m_at++] = static_cast<uint8_t>(Value >> (8 * i));
    }
    void Zeros(uint32_t Count)
    {
        std::memset(m_data + m_at, 0, Count);
        m_at += Count;
    }
    // A Windows SYSTEMTIME in UTC: year, month, day of week, day, hour,
    // minute, second, millisecond.
    void SystemTime(std::chrono::system_clock::time_point Time)
    {
        const auto Milliseconds =
            std::chrono::duration_cast<std::chrono::milliseconds>(Time.time_since_epoch())
                .count();
        const std::time_t Seconds = static_cast<std::time_t>(Milliseconds / 1000);
        std::tm Parts{};
        gmtime_r(&Seconds, &Parts);
        U16(static_cast<uint16_t>(Parts.tm_year + 1900));
        U16(static_cast<uint16_t>(Parts.tm_mon + 1));
        U16(static_cast<uint16_t>(Parts.tm_wday));
        U16(static_cast<uint16_t>(Parts.tm_mday));
        U16(static_cast<uint16_t>(Parts.tm_hour));
        U16(static_cast<uint16_t>(Parts.tm_min));
        U16(static_cast<uint16_t>(Parts.tm_sec));
        U16(static_cast<uint16_t>(Milliseconds % 1000));
    }
    uint32_t GetSize() const { return m_at; }

private:
    uint8_t* m_data;
    uint32_t m_at = 0;
};

uint32_t ToU32(int64_t Value)
{
    // The auxi field holds 32 bits: negative frequencies become 0 and larger ones 4294967295.
    return static_cast<uint32_t>(std::clamp<int64_t>(Value, 0, 0xFFFFFFFFll));
}
} // namespace

TWavWriter::TWavWriter(const TRecordingInfo& Info, std::string Path,
                       std::unique_ptr<TOutputFile> File)
    : m_info(Info), m_path(std::move(Path)), m_file(std::move(File))
{
}

std::array<uint8_t, TWavWriter::HeaderBytes> TWavWriter::MakeHeader(TTime Stop)
{
    // The header less the RIFF tag and its size field, plus the samples: 244 with no data yet.
    const uint64_t RiffSize = HeaderBytes - 8 + m_dataBytes;
    // m_rf64 is only ever set here, so once true every later header stays RF64.
    if (RiffSize > m_riffLimit)
        m_rf64 = true;
    const uint32_t Channels = m_info.GetChannelCount();
    const uint32_t FrameBytes = m_info.GetFrameBytes();

    std::array<uint8_t, HeaderBytes> Header;
    THeaderBuilder B(Header.data());
    B.Tag(m_rf64 ? "RF64" : "RIFF");
    B.U32(m_rf64 ? 0xFFFFFFFFu : static_cast<uint32_t>(RiffSize));
    B.Tag("WAVE");
    if (m_rf64)
    {
        B.Tag("ds64");
        // RIFF size, data size and frame count of 8 bytes each, plus the 4-byte table count.
        B.U32(28);
        B.U64(RiffSize);
        B.U64(m_dataBytes);
        B.U64(m_dataBytes / FrameBytes);
        B.U32(0); // no table of other chunk sizes
    }
    else
    {
        B.Tag("JUNK");
        B.U32(28);
        B.Zeros(28);
    }
    B.Tag("fmt ");
    B.U32(16);
    B.U16(1); // PCM
    B.U16(static_cast<uint16_t>(Channels));
    B.U32(m_info.SampleRate);
    // Byte rate, e.g. 2000000 I/Q frames a second of 4 bytes each give 8000000.
    B.U32(m_info.SampleRate * FrameBytes);
    B.U16(static_cast<uint16_t>(FrameBytes));
    B.U16(16);
    B.Tag("auxi");
    // Two 16-byte SYSTEMTIMEs, five 32-bit fields and the 112 zero bytes below.
    B.U32(164);
    B.SystemTime(m_info.Start);
    B.SystemTime(Stop);
    B.U32(ToU32(m_info.Frequency));
    B.U32(m_info.SampleRate);
    B.U32(0); // IF frequency
    B.U32(m_info.Bandwidth);
    B.U32(0); // I/Q offset
    B.Zeros(4 * 4 + 96);
    B.Tag("data");
    B.U32(m_rf64 ? 0xFFFFFFFFu : static_cast<uint32_t>(m_dataBytes));
    return Header;
}

int TWavWriter::Begin()
{
    // The first header has the start time as its stop time and sizes of zero.
    const auto Header = MakeHeader(m_info.Start);
    return m_file->Write(Header.data(), Header.size());
}

int TWavWriter::Write(const void* Data, size_t Bytes)
{
    size_t Written = 0;
    const int Result = m_file->Write(Data, Bytes, &Written);
    if (Result == 0)
    {
        m_dataBytes += Bytes;
        return 0;
    }
    // Keep whole frames only, so that the file stays aligned.
    const uint32_t FrameBytes = m_info.GetFrameBytes();
    m_dataBytes += Written / FrameBytes * FrameBytes;
    // The 252 header bytes come before the samples, so a partial frame is cut at HeaderBytes +
    // m_dataBytes.
    if (Written % FrameBytes != 0)
        m_file->Truncate(HeaderBytes + m_dataBytes);
    return Result;
}

int TWavWriter::Update(TTime Now)
{
    const auto Header = MakeHeader(Now);
    // Sizes and stop time reach the disk at each Update, so a file cut short keeps the values of
    // its last one.
    if (const int Result = m_file->WriteAt(0, Header.data(), Header.size()))
        return Result;
    return m_file->Sync();
}

int TWavWriter::Finish(TTime Now)
{
    return Update(Now);
}
