/*
 * Walks the chunk list of a RIFF, RF64 or BW64 WAVE file through a TByteSource and fills a
 * TRecordingHeader for a two-channel IQ recording. The loop reads each 8-byte chunk header and
 * resolves an RF64 data size through the ds64 chunk, which must come first. It takes the format
 * from fmt, the position and size from the first data chunk, and the time and frequency from auxi,
 * then steps over the padded body. After the walk the channel count, sample encoding, block size
 * and rate are checked in turn, and each failure goes through Fail to a one-line Error.
 */
#include "vesmerapi/sources/recording/WavHeader.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace
{

constexpr uint16_t FormatPCM = 1;
constexpr uint16_t FormatFloat = 3;
constexpr uint16_t FormatExtensible = 0xFFFE;
constexpr uint32_t Unknown32 = 0xFFFFFFFFu; // an RF64 size that lives in ds64
constexpr uint32_t MinAuxiSize = 36;        // start and stop time, then the centre frequency

// Reads little-endian, so the bytes 0x34, 0x12 give 0x1234; Get32 and Get64 are built from it the
// same way.
uint16_t Get16(const uint8_t* Bytes)
{
    return static_cast<uint16_t>(Bytes[0] | Bytes[1] << 8);
}

uint32_t Get32(const uint8_t* Bytes)
{
    return static_cast<uint32_t>(Get16(Bytes)) | static_cast<uint32_t>(Get16(Bytes + 2)) << 16;
}

uint64_t Get64(const uint8_t* Bytes)
{
    return static_cast<uint64_t>(Get32(Bytes)) | static_cast<uint64_t>(Get32(Bytes + 4)) << 32;
}

// Bytes outside printable ASCII become '?', so an error that names a damaged chunk id stays one
// readable line.
std::string ChunkName(const uint8_t* Id)
{
    std::string Name;
    for (int Index = 0; Index < 4; ++Index)
        Name += Id[Index] >= 0x20 && Id[Index] < 0x7F ? static_cast<char>(Id[Index]) : '?';
    return Name;
}

// A Windows SYSTEMTIME: year, month, day of week, day, hour, minute, second, millisecond.
std::string ReadSystemTime(const uint8_t* Bytes)
{
    // The day of week at byte 4 is skipped. A field out of range gives an empty string instead of
    // an invalid timestamp, and 60 seconds is allowed for a leap second.
    const unsigned Year = Get16(Bytes), Month = Get16(Bytes + 2), Day = Get16(Bytes + 6);
    const unsigned Hour = Get16(Bytes + 8), Minute = Get16(Bytes + 10);
    const unsigned Second = Get16(Bytes + 12), Milli = Get16(Bytes + 14);
    if (Year < 1980 || Year > 9999 || Month < 1 || Month > 12 || Day < 1 || Day > 31 || Hour > 23 ||
        Minute > 59 || Second > 60 || Milli > 999)
        return {};
    char Text[40];
    std::snprintf(Text, sizeof(Text), "%04u-%02u-%02uT%02u:%02u:%02u.%03uZ", Year, Month, Day, Hour,
                  Minute, Second, Milli);
    return Text;
}

bool Fail(std::string& Error, const char* Format, ...) __attribute__((format(printf, 2, 3)));
// The message is cut at 255 characters. Returning false lets callers write return Fail(...).
bool Fail(std::string& Error, const char* Format, ...)
{
    char Text[256];
    va_list Arguments;
    va_start(Arguments, Format);
    std::vsnprintf(Text, sizeof(Text), Format, Arguments);
    va_end(Arguments);
    Error = Text;
    return false;
}

} // namespace

bool IsWavFile(const TByteSource& Source)
{
    uint8_t Head[12];
    if (!Source.Read(0, Head, sizeof(Head)))
        return false;
    return (!std::memcmp(Head, "RIFF", 4) || !std::memcmp(Head, "RF64", 4) ||
            !std::memcmp(Head, "BW64", 4)) &&
           !std::memcmp(Head + 8, "WAVE", 4);
}

bool ReadWavHeader(const TByteSource& Source, TRecordingHeader& Info, std::string& Error)
{
    const uint64_t FileSize = Source.GetSize();
    uint8_t Head[12];
    if (!Source.Read(0, Head, sizeof(Head)))
        return Fail(Error, "The file is too short for a WAV header");
    const bool Is64 = !std::memcmp(Head, "RF64", 4) || !std::memcmp(Head, "BW64", 4);
    if ((!Is64 && std::memcmp(Head, "RIFF", 4)) || std::memcmp(Head + 8, "WAVE", 4))
        return Fail(Error, "The file is not a WAV file (no RIFF/RF64 WAVE header)");

    bool HaveFormat = false, HaveData = false, HaveDs64 = false;
    uint16_t Tag = 0, Channels = 0, BlockAlign = 0, Bits = 0;
    uint32_t Rate = 0;
    uint64_t Ds64DataSize = 0, DataOffset = 0, DataSize = 0;
    uint64_t Offset = 12;
    // Offset never passes FileSize, because of the break at the end of the loop, so this
    // difference cannot wrap. Fewer than 8 bytes left means there is no further chunk header.
    while (FileSize - Offset >= 8)
    {
        uint8_t Header[8];
        if (!Source.Read(Offset, Header, sizeof(Header)))
            return Fail(Error, "The file cannot be read at byte %llu",
                        static_cast<unsigned long long>(Offset));
        const uint64_t Body = Offset + 8;
        uint64_t Size = Get32(Header + 4);
        const bool IsData = !std::memcmp(Header, "data", 4);
        // Only the data chunk takes its size from ds64; every other chunk keeps its 32-bit size.
        if (IsData && Is64 && Size == Unknown32)
        {
            if (!HaveDs64)
                return Fail(Error, "The RF64 file has no ds64 chunk before its data");
            Size = Ds64DataSize;
        }
        // Body is at most FileSize here, since at least 8 bytes remained past Offset.
        if (Size > FileSize - Body)
        {
            if (HaveFormat && HaveData)
                break; // what follows the samples was cut off; the samples are whole
            if (!IsData)
                return Fail(Error,
                            "The '%s' chunk at byte %llu claims %llu bytes, past the end of "
                            "the file",
                            ChunkName(Header).c_str(), static_cast<unsigned long long>(Offset),
                            static_cast<unsigned long long>(Size));
            return Fail(Error,
                        "The data chunk claims %llu bytes but the file holds only %llu after it",
                        static_cast<unsigned long long>(Size),
                        static_cast<unsigned long long>(FileSize - Body));
        }
        if (!std::memcmp(Header, "ds64", 4))
        {
            // ds64 is accepted only as the first chunk of an RF64 or BW64 file, directly after the
            // 12-byte RIFF header.
            if (!Is64 || Offset != 12)
                return Fail(Error, "A ds64 chunk stands where it does not belong");
            uint8_t Ds64[28];
            if (Size < sizeof(Ds64) || !Source.Read(Body, Ds64, sizeof(Ds64)))
                return Fail(Error, "The ds64 chunk is too short");
            // Only the first 28 bytes of the chunk are read, and the 64-bit data size is taken
            // from byte 8 of the body.
            Ds64DataSize = Get64(Ds64 + 8);
            HaveDs64 = true;
        }
        else if (Is64 && !HaveDs64)
            return Fail(Error, "The RF64 file does not start with a ds64 chunk");
        else if (!std::memcmp(Header, "fmt ", 4))
        {
            uint8_t Format[40] = {};
            // Only the 16 basic bytes are read unless the chunk holds 40, the size of the
            // extensible form. Format starts zeroed, so bytes that were not read count as 0.
            if (Size < 16 || !Source.Read(Body, Format, Size < 40 ? 16 : 40))
                return Fail(Error, "The format chunk is too short");
            Tag = Get16(Format);
            Channels = Get16(Format + 2);
            Rate = Get32(Format + 4);
            BlockAlign = Get16(Format + 12);
            Bits = Get16(Format + 14);
            if (Tag == FormatExtensible)
            {
                if (Size < 40)
                    return Fail(Error, "The extensible format chunk is too short");
                Tag = Get16(Format + 24); // the first two bytes of the sub-format GUID
            }
            HaveFormat = true;
        }
        else if (IsData)
        {
            // Only the first data chunk counts, and any later one is stepped over.
            if (!HaveData)
            {
                DataOffset = Body;
                DataSize = Size;
                HaveData = true;
            }
        }
        else if (!std::memcmp(Header, "auxi", 4) && Size >= MinAuxiSize)
        {
            uint8_t Auxi[MinAuxiSize];
            // An auxi chunk that cannot be read is skipped without an error, and the header then
            // has no time or frequency from it.
            if (Source.Read(Body, Auxi, sizeof(Auxi)))
            {
                Info.StartTime = ReadSystemTime(Auxi);
                Info.Frequency = Get32(Auxi + 32);
                Info.HasFrequency = true;
            }
        }
        // Chunk bodies are padded to an even length, so a 5-byte body puts the next header 6 bytes
        // further on.
        Offset = Body + Size + (Size & 1);
        if (Offset > FileSize)
            break; // a missing pad byte at the very end
    }
    if (!HaveFormat)
        return Fail(Error, "The WAV file has no format chunk");
    if (!HaveData)
        return Fail(Error, "The WAV file has no data chunk");
    if (Channels != 2)
        return Fail(Error, "The WAV file has %u channel(s); an IQ recording has two (I and Q)",
                    Channels);
    if (Tag == FormatPCM && Bits == 8)
        Info.Format = TSampleFormat::U8;
    else if (Tag == FormatPCM && Bits == 16)
        Info.Format = TSampleFormat::I16;
    else if (Tag == FormatPCM && Bits == 32)
        Info.Format = TSampleFormat::I32;
    else if (Tag == FormatFloat && Bits == 32)
        Info.Format = TSampleFormat::F32;
    else if (Tag == FormatFloat && Bits == 64)
        Info.Format = TSampleFormat::F64;
    else
        return Fail(Error, "Samples of format %u with %u bits are not supported", Tag, Bits);
    if (BlockAlign != 2 * GetComponentBytes(Info.Format))
        return Fail(Error, "The block size of %u bytes does not fit two %u-bit channels",
                    BlockAlign, Bits);
    if (!CheckSampleRate(Rate, Error))
        return false;
    Info.SampleRate = Rate;
    Info.DataOffset = DataOffset;
    // A trailing partial frame is dropped: 10 data bytes at 4 bytes per frame give 2 samples.
    Info.SampleCount = DataSize / BlockAlign;
    if (Info.SampleCount == 0)
        return Fail(Error, "The recording holds no samples");
    return true;
}
