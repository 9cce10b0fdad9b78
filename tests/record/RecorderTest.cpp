// The recorder's threads: a disk that falls behind, a disk that fills, a
// folder that cannot be made, a program killed while it records.
#include "record/Recorder.h"
#include "record/WavWriter.h"
#include "tests/record/RecordFiles.h"

#include <condition_variable>
#include <csignal>
#include <sys/wait.h>
#include <thread>

namespace
{
using namespace std::chrono_literals;

constexpr uint32_t AudioRate = 48000;
constexpr uint32_t AudioBlock = AudioRate / 10; // the recorder's block for this rate

TRecordRequest MakeRequest(const std::string& Folder, TRecordStream Stream, uint32_t Rate)
{
    TRecordingInfo Info;
    Info.Stream = Stream;
    Info.SampleRate = Rate;
    Info.Bandwidth = Rate * 4 / 5;
    Info.Frequency = 15000000;
    Info.Start = std::chrono::system_clock::now();
    Info.Hardware = "test";
    TRecordRequest Request;
    Request.Folder = Folder;
    Request.Streams.push_back(Info);
    return Request;
}

// Audio sample i as a float that converts to exactly i modulo 20000.
float RampValue(uint64_t i)
{
    return static_cast<float>(i % 20000) / 32768.0f;
}

// The frames of a WAV file that its header owns, as 16-bit values.
std::vector<int16_t> ReadWavData(const std::string& Path)
{
    const std::vector<uint8_t> Bytes = ReadBytes(Path);
    std::vector<int16_t> Values;
    if (Bytes.size() < TWavWriter::HeaderBytes)
        return Values;
    const uint32_t Size = U32At(Bytes, TWavWriter::HeaderBytes - 4);
    for (size_t At = TWavWriter::HeaderBytes;
         At + 1 < Bytes.size() && At < TWavWriter::HeaderBytes + Size; At += 2)
        Values.push_back(static_cast<int16_t>(U16At(Bytes, At)));
    return Values;
}

TRecordStatus WaitForEnd(const TRecorder& Recorder)
{
    for (int i = 0; i < 500 && Recorder.GetStatus().Recording; i++)
        std::this_thread::sleep_for(10ms);
    return Recorder.GetStatus();
}

// A disk whose data writes wait until the test lets them through.
class TGatedFile : public TOutputFile
{
public:
    TGatedFile(int Descriptor, std::mutex& Lock, std::condition_variable& Wake, bool& Open)
        : TOutputFile(Descriptor), m_lock(Lock), m_wake(Wake), m_open(Open)
    {
    }

    int Write(const void* Data, size_t Size, size_t* Written) override
    {
        if (m_headerWritten)
        {
            std::unique_lock<std::mutex> Lock(m_lock);
            m_wake.wait(Lock, [this] { return m_open; });
        }
        m_headerWritten = true;
        return TOutputFile::Write(Data, Size, Written);
    }

private:
    std::mutex& m_lock;
    std::condition_variable& m_wake;
    bool& m_open;
    bool m_headerWritten = false;
};

TEST(RecorderTest, ASlowDiskCostsCountedBlocksAndNeverHoldsUpTheStream)
{
    TTestFolder Folder;
    std::mutex Lock;
    std::condition_variable Wake;
    bool Open = false;
    TRecorder Recorder;
    Recorder.SetBufferSeconds(0.5); // five blocks
    Recorder.SetFileFactory([&](const std::string& Path, std::string*) {
        const int Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return std::make_unique<TGatedFile>(Descriptor, Lock, Wake, Open);
    });
    std::string Error;
    ASSERT_TRUE(
        Recorder.Start(MakeRequest(Folder.GetPath(), TRecordStream::Audio, AudioRate), &Error))
        << Error;

    // Thirty blocks while the disk takes none: every push returns (a stream
    // that waited for the disk would hang here).
    const uint32_t Blocks = 30;
    std::vector<float> Chunk(480);
    for (uint64_t Sample = 0; Sample < Blocks * AudioBlock; Sample += Chunk.size())
    {
        for (size_t i = 0; i < Chunk.size(); i++)
            Chunk[i] = RampValue(Sample + i);
        Recorder.PushAudio(0, Chunk.data(), static_cast<uint32_t>(Chunk.size()));
    }
    // Five blocks are held: four handed to the writer, one being filled.
    EXPECT_EQ(Recorder.GetStatus().DroppedBlocks, Blocks - 4);
    {
        std::lock_guard<std::mutex> Guard(Lock);
        Open = true;
    }
    Wake.notify_all();
    Recorder.Stop();

    const TRecordStatus Status = Recorder.GetStatus();
    EXPECT_EQ(Status.DroppedBlocks, Blocks - 4);
    EXPECT_TRUE(Status.Message.empty()) << Status.Message;
    ASSERT_EQ(Status.Files.size(), 1u);
    const std::vector<int16_t> Values = ReadWavData(Status.Files[0]);
    // What reached the disk is the first four blocks, whole and in order.
    ASSERT_EQ(Values.size(), 4 * AudioBlock);
    for (uint32_t i = 0; i < Values.size(); i++)
        ASSERT_EQ(Values[i], static_cast<int16_t>(i % 20000)) << "sample " << i;
}

// A disk that takes Room bytes and then is full.
class TFullFile : public TOutputFile
{
public:
    TFullFile(int Descriptor, size_t Room) : TOutputFile(Descriptor), m_room(Room) {}

    int Write(const void* Data, size_t Size, size_t* Written) override
    {
        const size_t Take = std::min(Size, m_room);
        size_t Done = 0;
        const int Result = TOutputFile::Write(Data, Take, &Done);
        m_room -= Done;
        if (Written)
            *Written = Done;
        return Result != 0 ? Result : Take < Size ? ENOSPC : 0;
    }

private:
    size_t m_room;
};

TEST(RecorderTest, AFullDiskStopsTheRecordingWithAMessageAndAValidFile)
{
    TTestFolder Folder;
    TRecorder Recorder;
    // Room for the header and 1000 I/Q frames and half a frame more.
    Recorder.SetFileFactory([](const std::string& Path, std::string*) {
        const int Descriptor = open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        return std::make_unique<TFullFile>(Descriptor, TWavWriter::HeaderBytes + 4 * 1000 + 2);
    });
    std::string Error;
    ASSERT_TRUE(
        Recorder.Start(MakeRequest(Folder.GetPath(), TRecordStream::DDC1, 100000), &Error))
        << Error;
    std::vector<int16_t> Samples(2 * 10000, 7);
    for (int i = 0; i < 3; i++)
        Recorder.PushDDC1(Samples.data(), 10000, 16);

    const TRecordStatus Status = WaitForEnd(Recorder);
    EXPECT_FALSE(Status.Recording);
    EXPECT_NE(Status.Message.find("the disk is full"), std::string::npos) << Status.Message;
    EXPECT_FALSE(Recorder.IsRecording());
    Recorder.Stop();
    ASSERT_EQ(Status.Files.size(), 1u);
    EXPECT_NE(Status.Message.find(Status.Files[0]), std::string::npos);
    // The half frame is cut off; the header owns exactly what is there.
    EXPECT_EQ(std::filesystem::file_size(Status.Files[0]), TWavWriter::HeaderBytes + 4000);
    EXPECT_EQ(ReadWavData(Status.Files[0]).size(), 2000u);
}

TEST(RecorderTest, AFolderThatCannotBeMadeIsReportedAndLeavesNoFile)
{
    TTestFolder Folder;
    const std::string File = Folder.GetPath() + "/plain-file";
    std::ofstream(File) << "x";
    TRecorder Recorder;
    std::string Error;
    EXPECT_FALSE(Recorder.Start(MakeRequest(File + "/recordings", TRecordStream::Audio, AudioRate),
                                &Error));
    EXPECT_NE(Error.find("Cannot record into the folder \"" + File + "/recordings\""),
              std::string::npos)
        << Error;
    EXPECT_FALSE(Recorder.IsRecording());

    // A file that cannot be created: nothing of the request stays behind.
    Recorder.SetFileFactory([](const std::string& Path, std::string* Reason) {
        if (Path.find("Audio") != std::string::npos)
        {
            *Reason = "Permission denied";
            return std::unique_ptr<TOutputFile>();
        }
        return TOutputFile::Create(Path, Reason);
    });
    TRecordRequest Request = MakeRequest(Folder.GetPath(), TRecordStream::DDC1, 100000);
    Request.Streams.push_back(MakeRequest("", TRecordStream::Audio, AudioRate).Streams[0]);
    EXPECT_FALSE(Recorder.Start(Request, &Error));
    EXPECT_NE(Error.find("Permission denied"), std::string::npos) << Error;
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.GetPath()),
                            std::filesystem::directory_iterator()),
              1);
}

TEST(RecorderTest, AProgramKilledWhileRecordingLeavesAReadableFile)
{
    TTestFolder Folder;
    const pid_t Child = fork();
    ASSERT_GE(Child, 0);
    if (Child == 0)
    {
        // The recording program: audio in real time until it is killed.
        TRecorder Recorder;
        std::string Error;
        if (!Recorder.Start(MakeRequest(Folder.GetPath(), TRecordStream::Audio, AudioRate),
                            &Error))
            _exit(1);
        std::vector<float> Chunk(480);
        for (uint64_t Sample = 0;; Sample += Chunk.size())
        {
            for (size_t i = 0; i < Chunk.size(); i++)
                Chunk[i] = RampValue(Sample + i);
            Recorder.PushAudio(0, Chunk.data(), static_cast<uint32_t>(Chunk.size()));
            std::this_thread::sleep_for(10ms);
        }
    }
    // Kill it once it has recorded for about two seconds.
    std::string Path;
    for (int i = 0; i < 1000 && Path.empty(); i++)
    {
        std::this_thread::sleep_for(10ms);
        for (const auto& Entry : std::filesystem::directory_iterator(Folder.GetPath()))
            Path = Entry.path();
    }
    ASSERT_FALSE(Path.empty());
    for (int i = 0; i < 1000 && std::filesystem::file_size(Path) < 2 * 2 * AudioRate; i++)
        std::this_thread::sleep_for(10ms);
    kill(Child, SIGKILL);
    int ChildStatus = 0;
    waitpid(Child, &ChildStatus, 0);
    ASSERT_TRUE(WIFSIGNALED(ChildStatus));

    const std::vector<int16_t> Values = ReadWavData(Path);
    const uint64_t FileValues = (std::filesystem::file_size(Path) - TWavWriter::HeaderBytes) / 2;
    EXPECT_GT(Values.size(), 0u);
    // The header owns all but at most the last second, and what it owns is
    // the stream as it came.
    EXPECT_LT(FileValues - Values.size(), AudioRate);
    for (uint32_t i = 0; i < Values.size(); i++)
        ASSERT_EQ(Values[i], static_cast<int16_t>(i % 20000)) << "sample " << i;
}
} // namespace
