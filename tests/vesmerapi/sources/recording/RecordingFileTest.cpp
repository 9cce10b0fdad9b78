/*
 * Tests that a recording reader turns WAV, SigMF and raw sample files into complex samples scaled
 * to full scale one, reports the sample count and centre frequency each format carries, and
 * refuses files that hold no recording with a reason. Each test writes its files into a fresh
 * temporary folder, opens them with TRecordingFile::Open, then checks GetInfo and what Read copies
 * from a given sample index. Open's second argument stays null except for raw files, where it
 * supplies the format, rate and frequency.
 */
#include "vesmerapi/sources/recording/RecordingFile.h"
#include "tests/vesmerapi/sources/recording/WavBytes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <sys/stat.h>

namespace
{

class RecordingFileTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // mkdtemp replaces the XXXXXX in place, so Template then holds the new folder's path; each
        // test gets its own folder, removed in TearDown.
        char Template[] = "/tmp/recording-test-XXXXXX";
        ASSERT_NE(mkdtemp(Template), nullptr);
        m_folder = Template;
    }
    void TearDown() override { std::filesystem::remove_all(m_folder); }

    std::string Write(const std::string& Name, const void* Data, size_t Size)
    {
        const std::string Path = m_folder + "/" + Name;
        std::ofstream(Path, std::ios::binary).write(static_cast<const char*>(Data), Size);
        return Path;
    }
    std::string Write(const std::string& Name, const std::string& Text)
    {
        return Write(Name, Text.data(), Text.size());
    }

    std::string m_folder;
};

} // namespace

TEST_F(RecordingFileTest, ConvertsEachFormatToFullScaleOne)
{
    // Expected values: 0x4000 is 16384/32768 = 0.5, 0x8000 reads as -32768 and so -1.0, and 0x7FFF
    // is 32767/32768, just under 1.0; the data chunk's 8 bytes hold two complex samples, and the
    // Auxi value comes back as the frequency.
    TWavBytes File = TWavBytes().Riff().Format(1, 2, 48000, 16).Auxi(15000000).Text("data").U32(8);
    File.U16(0x4000).U16(0x8000).U16(0x7FFF).U16(0);
    const std::string Path = Write("a.wav", File.Bytes.data(), File.Bytes.size());
    TRecordingFile Recording;
    std::string Error;
    ASSERT_TRUE(Recording.Open(Path, nullptr, Error)) << Error;
    EXPECT_EQ(Recording.GetInfo().SampleCount, 2u);
    EXPECT_EQ(Recording.GetInfo().Frequency, 15000000);
    std::complex<float> Out[4];
    // Asking for four returns only the two the file has; from index 1 one remains, and at index 2
    // none.
    ASSERT_EQ(Recording.Read(0, Out, 4), 2u);
    EXPECT_FLOAT_EQ(Out[0].real(), 0.5f);
    EXPECT_FLOAT_EQ(Out[0].imag(), -1.0f);
    EXPECT_NEAR(Out[1].real(), 1.0f, 1e-4);
    EXPECT_EQ(Recording.Read(1, Out, 4), 1u);
    EXPECT_NEAR(Out[0].real(), 1.0f, 1e-4);
    EXPECT_EQ(Recording.Read(2, Out, 4), 0u);
}

TEST_F(RecordingFileTest, OpensASigMFPairByEitherFile)
{
    const uint8_t Samples[] = {0, 255, 128, 128, 255, 0}; // cu8: three pairs
    Write("band.sigmf-data", Samples, sizeof(Samples));
    const std::string Meta =
        Write("band.sigmf-meta",
              R"({"global":{"core:datatype":"cu8","core:sample_rate":250000,"core:version":"1.0.0"},
            "captures":[{"core:sample_start":1,"core:frequency":7000000}],"annotations":[]})");
    for (const char* Name : {"band.sigmf-meta", "band.sigmf-data"})
    {
        SCOPED_TRACE(Name);
        TRecordingFile Recording;
        std::string Error;
        ASSERT_TRUE(Recording.Open(m_folder + "/" + Name, nullptr, Error)) << Error;
        EXPECT_EQ(Recording.GetInfo().SampleCount, 2u); // one skipped by sample_start
        EXPECT_EQ(Recording.GetInfo().Frequency, 7000000);
        std::complex<float> Out[2];
        ASSERT_EQ(Recording.Read(0, Out, 2), 2u);
        // Each byte maps as (value - 127.5) / 128: 128 gives 0.5/128, 255 gives 127.5/128 and 0
        // gives -127.5/128.
        EXPECT_NEAR(Out[0].real(), 0.5f / 128, 1e-6);
        EXPECT_NEAR(Out[1].real(), 127.5f / 128, 1e-6);
        EXPECT_NEAR(Out[1].imag(), -127.5f / 128, 1e-6);
    }
}

TEST_F(RecordingFileTest, RawFileTakesWhatTheUserSays)
{
    const float Samples[] = {0.25f, -0.25f, std::numeric_limits<float>::quiet_NaN(),
                             std::numeric_limits<float>::infinity(), 1.0f}; // last half pair
    const std::string Path = Write("band.cf32", Samples, sizeof(Samples));
    const TRawFormat Raw{TSampleFormat::F32, 1000000, 3500000};
    TRecordingFile Recording;
    std::string Error;
    ASSERT_TRUE(Recording.Open(Path, &Raw, Error)) << Error;
    // Five floats make two complex pairs; the odd last value is not counted.
    EXPECT_EQ(Recording.GetInfo().SampleCount, 2u);
    EXPECT_EQ(Recording.GetInfo().Frequency, 3500000);
    std::complex<float> Out[2];
    ASSERT_EQ(Recording.Read(0, Out, 2), 2u);
    EXPECT_EQ(Out[0], std::complex<float>(0.25f, -0.25f));
    EXPECT_EQ(Out[1], std::complex<float>(0.0f, 0.0f)); // NaN and infinity silenced

    // A zero sample rate is refused, even by an object that has already opened this same file.
    const TRawFormat NoRate{TSampleFormat::F32, 0, 3500000};
    EXPECT_FALSE(Recording.Open(Path, &NoRate, Error));
}

TEST_F(RecordingFileTest, RefusesWhatIsNotARecording)
{
    // The same metadata serves a meta file with no data file beside it and a pair whose data file
    // is empty.
    const std::string Pair = R"({"global":{"core:datatype":"ci16_le","core:sample_rate":48000}})";
    Write("lonely.sigmf-meta", Pair);
    Write("empty.sigmf-meta", Pair);
    Write("empty.sigmf-data", "");
    Write("text.wav", "hello, this is not a recording at all");
    // A named pipe under a .wav name must be refused as not a regular file.
    mkfifo((m_folder + "/fifo.wav").c_str(), 0600);
    const struct
    {
        const char* Name;
        const char* ErrorPart;
    } Cases[] = {
        {"missing.wav", "No such file"},
        {"lonely.sigmf-data", "No such file"},
        {"lonely.sigmf-meta", "No such file"},
        {"empty.sigmf-data", "no samples"},
        {"text.wav", "neither a WAV"},
        {"fifo.wav", "not a regular file"},
        {"", "not a regular file"}, // the folder itself
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TRecordingFile Recording;
        std::string Error;
        EXPECT_FALSE(Recording.Open(m_folder + "/" + Case.Name, nullptr, Error));
        EXPECT_NE(Error.find(Case.ErrorPart), std::string::npos) << Error;
    }
}
