// The recording formats as files on the disk, read back by other programs
// where they apply: Python's wave module, sox, a JSON parser.
#include "record/RecordingName.h"
#include "record/SigMFWriter.h"
#include "record/WavWriter.h"
#include "tests/record/RecordFiles.h"

#include <sstream>
#include <fcntl.h>
#include <unistd.h>

namespace
{
using namespace std::chrono;

// 2026-12-15 10:05:53.250 UTC, a Tuesday.
const system_clock::time_point StartTime = system_clock::time_point(seconds(1797329153)) +
                                           milliseconds(250);

TRecordingInfo MakeInfo(TRecordStream Stream, uint32_t Rate)
{
    TRecordingInfo Info;
    Info.Stream = Stream;
    Info.Channel = 1;
    Info.SampleRate = Rate;
    // Four fifths of the rate, for example 4,000,000 Hz for 5,000,000 Hz.
    Info.Bandwidth = Rate * 4 / 5;
    Info.Frequency = 15000000;
    Info.Start = StartTime;
    // The quotes make the SigMF writer escape them in its JSON.
    Info.Hardware = "Demo \"receiver\" 1";
    return Info;
}

// Frame i holds i and -i (I/Q) or i alone, wrapping at 16 bits.
std::vector<int16_t> MakeRamp(uint32_t Frames, uint32_t Channels, uint32_t First = 0)
{
    std::vector<int16_t> Values;
    // Values wrap through the int16_t cast, so long ramps stay valid samples.
    for (uint32_t i = First; i < First + Frames; i++)
    {
        Values.push_back(static_cast<int16_t>(i));
        if (Channels == 2)
            Values.push_back(static_cast<int16_t>(-static_cast<int32_t>(i)));
    }
    return Values;
}

// Reports the file as Python's wave module sees it, with a checksum of the
// frames and the first frame's values.
const char* WaveScript = R"(
import sys, wave, struct
w = wave.open(sys.argv[1], 'rb')
n = w.getnframes()
data = w.readframes(n)
values = struct.unpack('<%dh' % (len(data) // 2), data)
print(w.getnchannels(), w.getsampwidth(), w.getframerate(), n, sum(values), values[:2])
)";

struct TWavCase
{
    TRecordStream Stream;
    uint32_t Rate;
    uint32_t Channels;
};

class WavFormatTest : public testing::TestWithParam<TWavCase>
{
};

TEST_P(WavFormatTest, HeaderAgreesWithWaveModuleSoxAndTheAuxiLayout)
{
    const TWavCase Case = GetParam();
    TTestFolder Folder;
    const std::string Path = Folder.GetPath() + "/a.wav";
    const TRecordingInfo Info = MakeInfo(Case.Stream, Case.Rate);
    std::string Error;
    TWavWriter Writer(Info, Path, TOutputFile::Create(Path, &Error));
    ASSERT_EQ(Writer.Begin(), 0);
    const uint32_t Frames = 10000;
    // Starting at 1, the first frame is (1, -1) for I/Q or 1 then 2 for audio, which the expected
    // Python tuple checks.
    const std::vector<int16_t> Values = MakeRamp(Frames, Case.Channels, 1);
    // The size is given in bytes, two per value.
    ASSERT_EQ(Writer.Write(Values.data(), Values.size() * 2), 0);
    ASSERT_EQ(Writer.Finish(StartTime + seconds(61) + milliseconds(5)), 0);

    const std::vector<uint8_t> Bytes = ReadBytes(Path);
    ASSERT_EQ(Bytes.size(), TWavWriter::HeaderBytes + Values.size() * 2);
    EXPECT_EQ(TagAt(Bytes, 0), "RIFF");
    // The RIFF size counts everything after its own eight bytes.
    EXPECT_EQ(U32At(Bytes, 4), Bytes.size() - 8);
    // This JUNK chunk holds the place that becomes ds64 once the file passes the RIFF limit.
    EXPECT_EQ(TagAt(Bytes, 12), "JUNK");
    EXPECT_EQ(TagAt(Bytes, 72), "auxi");
    // An auxi body of 164 bytes starting at 80 ends at 244, where the data chunk begins.
    EXPECT_EQ(U32At(Bytes, 76), 164u);
    // Start: 2026-12-15 (Tuesday = 2) 10:05:53.250; stop a minute later.
    const uint16_t Start[] = {2026, 12, 2, 15, 10, 5, 53, 250};
    const uint16_t Stop[] = {2026, 12, 2, 15, 10, 6, 54, 255};
    for (int i = 0; i < 8; i++)
    {
        EXPECT_EQ(U16At(Bytes, 80 + 2 * i), Start[i]) << "start field " << i;
        EXPECT_EQ(U16At(Bytes, 96 + 2 * i), Stop[i]) << "stop field " << i;
    }
    EXPECT_EQ(U32At(Bytes, 112), 15000000u); // centre frequency
    EXPECT_EQ(U32At(Bytes, 116), Case.Rate);
    EXPECT_EQ(U32At(Bytes, 124), Info.Bandwidth);
    EXPECT_EQ(TagAt(Bytes, 244), "data");
    EXPECT_EQ(U32At(Bytes, 248), Values.size() * 2);

    long long Sum = 0;
    for (int16_t Value : Values)
        Sum += Value;
    std::ostringstream Expected;
    Expected << Case.Channels << " 2 " << Case.Rate << " " << Frames << " " << Sum << " "
             << (Case.Channels == 2 ? "(1, -1)" : "(1, 2)") << "\n";
    // The sum of the values serves as a checksum of the frames as Python reads them.
    EXPECT_EQ(RunPython(WaveScript, Path), Expected.str());

    const std::string Sox = RunCommand("sox --i '" + Path + "' 2>&1");
    EXPECT_NE(Sox.find("Channels       : " + std::to_string(Case.Channels)), std::string::npos)
        << Sox;
    // sox shows rates of a million and more in exponent form.
    std::ostringstream Rate;
    Rate << "Sample Rate    : " << (Case.Rate >= 1000000 ? "5e+06" : std::to_string(Case.Rate));
    EXPECT_NE(Sox.find(Rate.str()), std::string::npos) << Sox;
    EXPECT_NE(Sox.find("Precision      : 16-bit"), std::string::npos) << Sox;
    // sox counts samples per channel, so this is the frame count.
    EXPECT_NE(Sox.find("= " + std::to_string(Frames) + " samples"), std::string::npos) << Sox;
}

INSTANTIATE_TEST_SUITE_P(Streams, WavFormatTest,
                         testing::Values(TWavCase{TRecordStream::DDC1, 5000000, 2},
                                         TWavCase{TRecordStream::Audio, 48000, 1}));

TEST(WavWriterTest, AFileNeverFinishedIsReadableUpToItsLastUpdate)
{
    TTestFolder Folder;
    const std::string Path = Folder.GetPath() + "/cut.wav";
    std::string Error;
    {
        TWavWriter Writer(MakeInfo(TRecordStream::DDC2, 100000), Path,
                          TOutputFile::Create(Path, &Error));
        ASSERT_EQ(Writer.Begin(), 0);
        const std::vector<int16_t> Values = MakeRamp(3000, 2);
        ASSERT_EQ(Writer.Write(Values.data(), Values.size() * 2), 0);
        // Update writes the sizes of the 3000 frames into the header.
        ASSERT_EQ(Writer.Update(StartTime + seconds(1)), 0);
        // More samples after the last update, then the program dies.
        ASSERT_EQ(Writer.Write(Values.data(), 400 * 4), 0);
    }
    const std::string Output = RunPython(WaveScript, Path);
    // The first space found from position 13 on ends the frame count, so only channels, width,
    // rate and frames are compared.
    EXPECT_EQ(Output.substr(0, Output.find(' ', 13)), "2 2 100000 3000") << Output;
}

// Turns writes of one marked buffer into holes, so that a file past 4 GiB
// costs almost no disk.
class TSparseFile : public TOutputFile
{
public:
    TSparseFile(int Descriptor, const void* Hole) : TOutputFile(Descriptor), m_hole(Hole) {}

    int Write(const void* Data, size_t Size, size_t* Written) override
    {
        // Only the pointer is compared: the marked buffer's contents are never read.
        if (Data != m_hole)
            return TOutputFile::Write(Data, Size, Written);
        // Seeking past the end leaves a hole that the writes after it turn into file length.
        if (lseek(GetDescriptor(), static_cast<off_t>(Size), SEEK_CUR) < 0)
            return errno;
        if (Written)
            *Written = Size;
        return 0;
    }

private:
    const void* m_hole;
};

TEST(WavWriterTest, PastFourGiBTheHeaderTurnsIntoRF64AndTheEndReadsBack)
{
    TTestFolder Folder;
    const std::string Path = Folder.GetPath() + "/long.wav";
    const int Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    ASSERT_GE(Descriptor, 0);
    const char Hole = 0;
    TWavWriter Writer(MakeInfo(TRecordStream::DDC1, 5000000), Path,
                      std::make_unique<TSparseFile>(Descriptor, &Hole));
    ASSERT_EQ(Writer.Begin(), 0);
    const std::vector<int16_t> Head = MakeRamp(1000, 2);
    ASSERT_EQ(Writer.Write(Head.data(), Head.size() * 2), 0);
    // 4 GiB in four holes: just below the limit after the first three.
    const uint64_t Quarter = 1ull << 30;
    for (int i = 0; i < 3; i++)
        ASSERT_EQ(Writer.Write(&Hole, Quarter), 0);
    ASSERT_EQ(Writer.Update(StartTime), 0);
    // Still RIFF after the Update, because the data so far is under the limit.
    EXPECT_FALSE(Writer.IsRF64());
    ASSERT_EQ(Writer.Write(&Hole, Quarter), 0);
    const std::vector<int16_t> Tail = MakeRamp(5000, 2, 7);
    ASSERT_EQ(Writer.Write(Tail.data(), Tail.size() * 2), 0);
    ASSERT_EQ(Writer.Finish(StartTime + seconds(215)), 0);
    EXPECT_TRUE(Writer.IsRF64());

    const uint64_t DataBytes = Head.size() * 2 + 4 * Quarter + Tail.size() * 2;
    const uint64_t FileBytes = TWavWriter::HeaderBytes + DataBytes;
    ASSERT_EQ(std::filesystem::file_size(Path), FileBytes);
    const std::vector<uint8_t> Header = ReadBytes(Path, 0, TWavWriter::HeaderBytes);
    EXPECT_EQ(TagAt(Header, 0), "RF64");
    // The 32-bit sizes hold 0xFFFFFFFF and the real sizes move into ds64: 28 bytes holding the
    // RIFF size, the data size and the frame count.
    EXPECT_EQ(U32At(Header, 4), 0xFFFFFFFFu);
    EXPECT_EQ(TagAt(Header, 12), "ds64");
    EXPECT_EQ(U32At(Header, 16), 28u);
    EXPECT_EQ(U64At(Header, 20), FileBytes - 8);
    EXPECT_EQ(U64At(Header, 28), DataBytes);
    // Two channels of 2 bytes make 4 bytes a frame.
    EXPECT_EQ(U64At(Header, 36), DataBytes / 4); // frames
    EXPECT_EQ(TagAt(Header, 244), "data");
    EXPECT_EQ(U32At(Header, 248), 0xFFFFFFFFu);

    // The last frames, found through the ds64 sizes alone.
    const std::vector<uint8_t> End =
        ReadBytes(Path, TWavWriter::HeaderBytes + U64At(Header, 28) - Tail.size() * 2);
    ASSERT_EQ(End.size(), Tail.size() * 2);
    for (size_t i = 0; i < Tail.size(); i++)
        ASSERT_EQ(static_cast<int16_t>(U16At(End, 2 * i)), Tail[i]) << "value " << i;

}

TEST(WavWriterTest, SoxReadsTheRF64Form)
{
    // sox reads a whole RF64 file to count its frames: a small one, with the
    // limit lowered, turned into RF64 in the middle of the recording.
    TTestFolder Folder;
    const std::string Path = Folder.GetPath() + "/rf64.wav";
    std::string Error;
    TWavWriter Writer(MakeInfo(TRecordStream::DDC2, 100000), Path,
                      TOutputFile::Create(Path, &Error));
    // 20000 frames of 4 bytes are 80000 bytes, under this limit at the Update; the second write
    // reaches 160000 and passes it.
    Writer.SetRiffLimit(100000);
    ASSERT_EQ(Writer.Begin(), 0);
    const std::vector<int16_t> Values = MakeRamp(20000, 2);
    ASSERT_EQ(Writer.Write(Values.data(), Values.size() * 2), 0);
    ASSERT_EQ(Writer.Update(StartTime), 0);
    ASSERT_EQ(Writer.Write(Values.data(), Values.size() * 2), 0);
    ASSERT_EQ(Writer.Finish(StartTime), 0);
    ASSERT_TRUE(Writer.IsRF64());
    const std::string Sox = RunCommand("sox --i '" + Path + "' 2>&1");
    EXPECT_NE(Sox.find("Channels       : 2"), std::string::npos) << Sox;
    // Two writes of 20000 frames.
    EXPECT_NE(Sox.find("= 40000 samples"), std::string::npos) << Sox;
}

// The metadata as a SigMF reader checks it: JSON, the required keys, and a
// data file whose size is a whole number of samples.
const char* SigMFScript = R"(
import sys, json, os
base = sys.argv[1]
meta = json.load(open(base + '.sigmf-meta'))
g = meta['global']
size = os.path.getsize(base + '.sigmf-data')
print(g['core:datatype'], g['core:sample_rate'], g['core:version'], g['core:hw'])
for c in meta['captures']:
    print(c['core:sample_start'], c.get('core:frequency'), c['core:datetime'])
print(size, meta['annotations'])
)";

TEST(SigMFWriterTest, MetadataIsValidJsonAndEachGapStartsACapture)
{
    TTestFolder Folder;
    const std::string Base = Folder.GetPath() + "/iq";
    std::string Error;
    TSigMFWriter Writer(MakeInfo(TRecordStream::DDC1, 2000000), Base,
                        TOutputFile::Create(Base + ".sigmf-data", &Error), &TOutputFile::Create);
    ASSERT_EQ(Writer.Begin(), 0);
    const std::vector<int16_t> Values = MakeRamp(1000, 2);
    ASSERT_EQ(Writer.Write(Values.data(), Values.size() * 2), 0);
    // 2000 samples (1 ms) lost after the first 1000.
    Writer.MarkGap(2000);
    ASSERT_EQ(Writer.Write(Values.data(), Values.size() * 2), 0);
    ASSERT_EQ(Writer.Finish(StartTime), 0);

    // The second capture starts at file sample 1000, since the lost samples are not in the file,
    // and its time is 3000 samples at 2 MS/s, 1.5 ms, after the start, shown to the millisecond;
    // 8000 bytes are 2000 frames of 4 bytes.
    EXPECT_EQ(RunPython(SigMFScript, Base),
              "ci16_le 2000000 1.0.0 Demo \"receiver\" 1\n"
              "0 15000000 2026-12-15T10:05:53.250Z\n"
              "1000 15000000 2026-12-15T10:05:53.251Z\n"
              "8000 []\n");
    // No temporary metadata file is left behind after Finish.
    EXPECT_FALSE(std::filesystem::exists(Base + ".sigmf-meta.new"));
}

TEST(SigMFWriterTest, AudioIsRealWithoutAFrequency)
{
    TTestFolder Folder;
    const std::string Base = Folder.GetPath() + "/af";
    std::string Error;
    TSigMFWriter Writer(MakeInfo(TRecordStream::Audio, 48000), Base,
                        TOutputFile::Create(Base + ".sigmf-data", &Error), &TOutputFile::Create);
    ASSERT_EQ(Writer.Begin(), 0);
    // Audio is real 16-bit with no frequency key; Begin alone has written the metadata, and the
    // data file is still empty.
    EXPECT_EQ(RunPython(SigMFScript, Base), "ri16_le 48000 1.0.0 Demo \"receiver\" 1\n"
                                            "0 None 2026-12-15T10:05:53.250Z\n"
                                            "0 []\n");
}

TEST(RecordingNameTest, NamesCarryTimeFrequencyAndStream)
{
    TRecordingInfo Info = MakeInfo(TRecordStream::DDC1, 5000000);
    // Time in UTC, frequency in Hz and stream; channel 1 appears as RX2 on DDC2 and audio names,
    // while DDC1 names carry no channel.
    EXPECT_EQ(MakeRecordingName(Info), "vesmer-demo_20261215_100553Z_15000000Hz_DDC1");
    Info.Stream = TRecordStream::DDC2;
    Info.Frequency = 15001000;
    EXPECT_EQ(MakeRecordingName(Info), "vesmer-demo_20261215_100553Z_15001000Hz_DDC2-RX2");
    Info.Stream = TRecordStream::Audio;
    EXPECT_EQ(MakeRecordingName(Info), "vesmer-demo_20261215_100553Z_15001000Hz_Audio-RX2");
}
} // namespace
