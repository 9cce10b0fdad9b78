/*
 * Tests IsWavFile and ReadWavHeader on WAV and RF64 files built byte by byte with TWavBytes and
 * read through a TMemoryByteSource. Good files must yield the expected sample format, rate and
 * count of I/Q pairs, and show whether an auxi chunk gave a frequency and start time. Broken files
 * must fail with an error containing an expected fragment.
 */
#include "vesmerapi/sources/recording/WavHeader.h"
#include "tests/vesmerapi/sources/recording/WavBytes.h"

#include <gtest/gtest.h>

namespace
{

// SampleCount counts complex pairs, not bytes. For example, 40 data bytes of 2-channel 16-bit
// audio give 40 / 4 = 10 pairs.
struct TGoodCase
{
    const char* Name;
    TWavBytes File;
    TSampleFormat Format;
    uint32_t Rate;
    uint64_t SampleCount;
    bool HasFrequency;
};

struct TBadCase
{
    const char* Name;
    TWavBytes File;
    const char* ErrorPart; // a piece of the message the user sees
};

// The ds64 chunk holds a 28-byte body: RIFF size 0, data size DataSize, sample count 0 and table
// length 0. The data chunk's own size field is 0xFFFFFFFF, so the true size can only come from
// ds64. Present is how many sample bytes are actually written: Rf64(12, 12) gives 12 / 4 = 3
// pairs.
TWavBytes Rf64(uint64_t DataSize, uint32_t Present)
{
    TWavBytes File;
    File.Riff("RF64").Text("ds64").U32(28).U64(0).U64(DataSize).U64(0).U32(0);
    File.Format(1, 2, 2000000, 16).Auxi(7100000).Data(0xFFFFFFFFu, Present);
    return File;
}

} // namespace

TEST(WavHeader, ReadsTheFormatsOfIQRecordings)
{
    // A LIST chunk of odd size 3 is followed by one pad byte, 4 bytes in all; reading fmt one byte
    // early would fail. Ten data bytes hold two full 4-byte pairs, and the last 2 bytes are
    // dropped. An auxi chunk after the data is still found, so the scan goes on past the samples.
    const TGoodCase Cases[] = {
        {"16-bit with auxi",
         TWavBytes().Riff().Format(1, 2, 192000, 16).Auxi(15000000).Data(40, 40),
         TSampleFormat::I16, 192000, 10, true},
        {"8-bit unsigned", TWavBytes().Riff().Format(1, 2, 48000, 8).Data(6, 6), TSampleFormat::U8,
         48000, 3, false},
        {"32-bit float", TWavBytes().Riff().Format(3, 2, 2000000, 32).Data(16, 16),
         TSampleFormat::F32, 2000000, 2, false},
        {"auxi after the samples",
         TWavBytes().Riff().Format(1, 2, 96000, 16).Data(8, 8).Auxi(7000000), TSampleFormat::I16,
         96000, 2, true},
        {"unknown chunk skipped, odd size padded",
         TWavBytes().Riff().Text("LIST").U32(3).Zeros(4).Format(1, 2, 96000, 16).Data(8, 8),
         TSampleFormat::I16, 96000, 2, false},
        {"partial last pair dropped", TWavBytes().Riff().Format(1, 2, 96000, 16).Data(10, 10),
         TSampleFormat::I16, 96000, 2, false},
        {"RF64: size from ds64", Rf64(12, 12), TSampleFormat::I16, 2000000, 3, true},
        // A writer stopped before it brought its sizes up to date: what the sizes cover opens.
        {"cut off after the samples",
         TWavBytes().Riff().Format(1, 2, 96000, 16).Data(8, 8).Text("auxi").U32(164).Zeros(20),
         TSampleFormat::I16, 96000, 2, false},
    };
    for (const TGoodCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TMemoryByteSource Source(Case.File.Bytes.data(), Case.File.Bytes.size());
        TRecordingHeader Info;
        std::string Error;
        ASSERT_TRUE(IsWavFile(Source));
        ASSERT_TRUE(ReadWavHeader(Source, Info, Error)) << Error;
        EXPECT_EQ(Info.Format, Case.Format);
        EXPECT_EQ(Info.SampleRate, Case.Rate);
        EXPECT_EQ(Info.SampleCount, Case.SampleCount);
        EXPECT_EQ(Info.HasFrequency, Case.HasFrequency);
        // The expected text is the auxi start SYSTEMTIME written by TWavBytes::Auxi, with its
        // millisecond field of 250 shown as ".250".
        if (Case.HasFrequency)
        {
            EXPECT_EQ(Info.StartTime, "2026-12-15T10:20:30.250Z");
        }
    }
}

TEST(WavHeader, AuxiGivesTheCentreFrequencyAndDataTheOffset)
{
    const TWavBytes File = TWavBytes().Riff().Format(1, 2, 192000, 16).Auxi(15000000).Data(8, 8);
    TMemoryByteSource Source(File.Bytes.data(), File.Bytes.size());
    TRecordingHeader Info;
    std::string Error;
    ASSERT_TRUE(ReadWavHeader(Source, Info, Error)) << Error;
    EXPECT_EQ(Info.Frequency, 15000000);
    // The data chunk is the last one and holds 8 bytes, so its first sample byte sits 8 bytes
    // before the end of the file.
    EXPECT_EQ(Info.DataOffset, File.Bytes.size() - 8);
}

TEST(WavHeader, RefusesBrokenFilesWithAClearMessage)
{
    // The "format chunk cut" case declares 16 bytes but only 2 follow. The LIST case declares a
    // size that runs far beyond the file, and the message names that chunk. In "wrong block size",
    // 3 replaces the 2 * 16 / 8 = 4 that the channels and bits imply. A 4000000000 Hz rate is
    // refused as out of range.
    const TBadCase Cases[] = {
        {"empty", TWavBytes(), "too short"},
        {"truncated header", TWavBytes().Text("RIFF").U32(0), "too short"},
        {"not WAV", TWavBytes().Text("RIFF").U32(0).Text("AVI ").Zeros(20), "not a WAV"},
        {"format chunk cut", TWavBytes().Riff().Text("fmt ").U32(16).U16(1), "past the end"},
        {"format chunk too short", TWavBytes().Riff().Text("fmt ").U32(8).Zeros(8).Data(4, 4),
         "too short"},
        {"no format", TWavBytes().Riff().Data(4, 4), "no format chunk"},
        {"no data", TWavBytes().Riff().Format(1, 2, 48000, 16), "no data chunk"},
        {"data past the end", TWavBytes().Riff().Format(1, 2, 48000, 16).Data(4000, 40),
         "holds only 40"},
        {"chunk before data past the end",
         TWavBytes().Riff().Text("LIST").U32(0x7FFFFFF0).Format(1, 2, 48000, 16).Data(4, 4),
         "'LIST' chunk"},
        {"zero rate", TWavBytes().Riff().Format(1, 2, 0, 16).Data(4, 4), "not a positive"},
        {"absurd rate", TWavBytes().Riff().Format(1, 2, 4000000000u, 16).Data(4, 4), "outside"},
        {"mono", TWavBytes().Riff().Format(1, 1, 48000, 16).Data(4, 4), "1 channel"},
        {"24-bit", TWavBytes().Riff().Format(1, 2, 48000, 24).Data(6, 6), "not supported"},
        {"compressed", TWavBytes().Riff().Format(2, 2, 48000, 4).Data(4, 4), "not supported"},
        {"wrong block size",
         TWavBytes()
             .Riff()
             .Text("fmt ")
             .U32(16)
             .U16(1)
             .U16(2)
             .U32(48000)
             .U32(0)
             .U16(3)
             .U16(16)
             .Data(4, 4),
         "block size"},
        {"no samples", TWavBytes().Riff().Format(1, 2, 48000, 16).Data(0, 0), "no samples"},
        {"RF64: huge ds64 size", Rf64(0xFFFFFFFFFFFFull, 12), "holds only 12"},
        {"RF64 without ds64", TWavBytes().Riff("RF64").Format(1, 2, 48000, 16).Data(4, 4), "ds64"},
        {"RF64: ds64 cut", TWavBytes().Riff("RF64").Text("ds64").U32(28).Zeros(10), "past the end"},
    };
    for (const TBadCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TMemoryByteSource Source(Case.File.Bytes.data(), Case.File.Bytes.size());
        TRecordingHeader Info;
        std::string Error;
        // After a failed read, only the result and the message are checked, not what was left in
        // Info.
        EXPECT_FALSE(ReadWavHeader(Source, Info, Error));
        EXPECT_NE(Error.find(Case.ErrorPart), std::string::npos) << Error;
    }
}
