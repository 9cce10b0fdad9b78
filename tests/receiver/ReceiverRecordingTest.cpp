// Recordings made by the receiver model on the real library: the files hold
// what the streams delivered.
#include "receiver/Receiver.h"
#include "receiver/ReceiverCallback.h"
#include "record/WavWriter.h"
#include "tests/fakes/BuiltLibrary.h"
#include "tests/record/RecordFiles.h"

#include <gtest/gtest.h>

#include <cmath>
#include <mutex>
#include <new>
#include <thread>

namespace
{
using namespace std::chrono_literals;

class TListener : public TReceiverCallback
{
public:
    void OnReceiverChange(TReceiverChange) override {}
    void OnChannelChange(uint32_t, TChannelChange) override {}
    void OnDDC1Spectrum(const float* Levels, uint32_t Count, double, double) override
    {
        std::lock_guard Guard(m_lock);
        if (Ddc1Power.size() != Count)
            Ddc1Power.assign(Count, 0.0);
        for (uint32_t i = 0; i < Count; i++)
            Ddc1Power[i] += std::pow(10.0, Levels[i] / 10.0);
    }
    void OnDDC2Spectrum(uint32_t, const float*, uint32_t, double, double) override {}
    void OnAudioSpectrum(uint32_t, const float*, uint32_t, uint32_t) override {}
    void OnIFSpectrum(const float*, uint32_t, double, double) override {}
    void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) override
    {
        std::lock_guard Guard(m_lock);
        if (Channel == 0)
            Audio.insert(Audio.end(), Samples, Samples + Count);
    }

    std::mutex m_lock;
    std::vector<double> Ddc1Power; // summed power of each DDC1 spectrum level
    std::vector<float> Audio;      // channel 0 as the sound card gets it
};

class ReceiverRecordingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(UseBuiltReceiverLibrary(), "");
        m_receiver = new (m_storage) TReceiver;
        ASSERT_TRUE(m_receiver->Open(nullptr));
        m_receiver->SetCallback(&m_listener);
        m_receiver->SetPower(true);
    }
    void TearDown() override
    {
        if (m_receiver)
            m_receiver->~TReceiver();
    }

    // Records until the writer has Bytes of samples: the streams run slower
    // than real time on a loaded machine or under a sanitizer.
    std::string Record(bool DDC1, bool Audio, uint64_t Bytes)
    {
        std::string Error;
        EXPECT_TRUE(m_receiver->StartRecording(DDC1, false, Audio, TRecordFormat::Wav,
                                               m_folder.GetPath(), &Error))
            << Error;
        const auto Until = std::chrono::steady_clock::now() + 60s;
        while (m_receiver->GetRecordingStatus().Bytes < Bytes &&
               std::chrono::steady_clock::now() < Until)
            std::this_thread::sleep_for(20ms);
        m_receiver->StopRecording();
        const TRecordStatus Status = m_receiver->GetRecordingStatus();
        EXPECT_GE(Status.Bytes, Bytes);
        EXPECT_EQ(Status.DroppedBlocks, 0u);
        return Status.Files.empty() ? std::string() : Status.Files[0];
    }

    // Its spectrum buffers are large: static storage, not the stack.
    alignas(TReceiver) static inline unsigned char m_storage[sizeof(TReceiver)];
    TReceiver* m_receiver = nullptr;
    TListener m_listener;
    TTestFolder m_folder;
};

TEST_F(ReceiverRecordingTest, AnAudioRecordingHoldsTheSamplesTheSoundCardGot)
{
    std::this_thread::sleep_for(300ms);
    // 1.5 s of 16-bit audio at 48 kHz.
    const std::string Path = Record(false, true, 144000);
    std::this_thread::sleep_for(200ms);
    m_receiver->SetCallback(nullptr);

    std::vector<int16_t> Sent;
    {
        std::lock_guard Guard(m_listener.m_lock);
        for (float Sample : m_listener.Audio)
            Sent.push_back(static_cast<int16_t>(
                std::lrint(std::clamp(Sample * 32768.0f, -32768.0f, 32767.0f))));
    }
    const std::vector<uint8_t> Bytes = ReadBytes(Path);
    ASSERT_GT(Bytes.size(), TWavWriter::HeaderBytes);
    std::vector<int16_t> Recorded;
    for (size_t At = TWavWriter::HeaderBytes; At + 1 < Bytes.size(); At += 2)
        Recorded.push_back(static_cast<int16_t>(U16At(Bytes, At)));
    // About 1.5 s at 48 kHz, and not silence (the 1 kHz tone).
    ASSERT_GT(Recorded.size(), 48000u);
    double Power = 0.0;
    for (int16_t Value : Recorded)
        Power += double(Value) * Value;
    EXPECT_GT(std::sqrt(Power / Recorded.size()), 300.0);

    // The recording is one unbroken stretch of what was sent.
    const auto Start =
        std::search(Sent.begin(), Sent.end(), Recorded.begin(), Recorded.begin() + 2000);
    ASSERT_NE(Start, Sent.end());
    ASSERT_GE(Sent.end() - Start, static_cast<ptrdiff_t>(Recorded.size()));
    EXPECT_TRUE(std::equal(Recorded.begin(), Recorded.end(), Start));
}

// The spectrum of the recorded band, averaged over many blocks: for each of
// two stations the frequency of the strongest level within 20 kHz of it and
// that level in dB. Blocks of 16,384 samples (8.2 ms, 122 Hz bins) span
// several periods of the stations' modulation and part the carriers from
// their sidebands, so the level is the carrier's wherever a block starts.
const char* StationScript = R"(
import sys, wave, struct
import numpy as np
path = sys.argv[1]
raw = open(path, 'rb').read()
centre, rate = struct.unpack('<2I', raw[112:120])
w = wave.open(path, 'rb')
x = np.frombuffer(w.readframes(w.getnframes()), dtype='<i2').astype(np.float64)
iq = (x[0::2] + 1j * x[1::2]) / 32768.0
n = 16384
window = np.blackman(n)
power = np.zeros(n)
for b in range(len(iq) // n):
    power += np.abs(np.fft.fftshift(np.fft.fft(iq[b*n:(b+1)*n] * window))) ** 2
freqs = centre + (np.arange(n) - n // 2) * rate / n
for station in (15000000, 15400000):
    near = np.abs(freqs - station) <= 20000
    k = np.argmax(np.where(near, power, 0))
    print(freqs[k], 10 * np.log10(power[k]))
)";

TEST_F(ReceiverRecordingTest, ADDC1RecordingHoldsTheStationsAtTheirFrequenciesAndLevels)
{
    // The 15 MHz station (-50 dBm) 200 kHz below the centre, a -45 dBm one
    // 200 kHz above: I and Q in the wrong order would swap them.
    m_receiver->SetDDC1Frequency(15200000);
    // The program's spectrum gets the same 16,384-point blocks as the script.
    // At 1024 points a block is shorter than a period of the modulation, and
    // when the stream's block length is a whole number of periods every
    // spectrum catches the same moment of it: the carrier level then depends
    // on where the blocks fall, which differs with the machine's speed.
    m_receiver->SetDDC1RBW(4);
    std::this_thread::sleep_for(300ms);
    {
        std::lock_guard Guard(m_listener.m_lock);
        m_listener.Ddc1Power.clear();
    }
    // 1.2 s of 16-bit I/Q at 2 MS/s.
    const std::string Path = Record(true, false, 9600000);
    std::vector<double> Power;
    {
        std::lock_guard Guard(m_listener.m_lock);
        Power = m_listener.Ddc1Power;
    }
    // The program's own DDC1 spectrum of the same time: the 13,109 levels of
    // 122.0703125 Hz that cover the 1.6 MHz band, from level 1638 of 16,384 on.
    ASSERT_EQ(Power.size(), 13109u);
    auto ShownLevel = [&](double Station)
    {
        double Best = 0.0;
        for (size_t i = 0; i < Power.size(); i++)
            if (std::abs(15200000.0 + (1638.0 + i - 8192.0) * 122.0703125 - Station) <= 20000)
                Best = std::max(Best, Power[i]);
        return 10 * std::log10(Best);
    };
    const double ShownDifference = ShownLevel(15400000) - ShownLevel(15000000);

    double Frequency[2] = {}, Level[2] = {};
    const std::string Output = RunPython(StationScript, Path);
    ASSERT_EQ(std::sscanf(Output.c_str(), "%lf %lf %lf %lf", &Frequency[0], &Level[0],
                          &Frequency[1], &Level[1]),
              4)
        << Output;
    std::printf("recorded: %.0f Hz at %.1f dB, %.0f Hz at %.1f dB; shown 5 dB as %.2f dB\n",
                Frequency[0], Level[0], Frequency[1], Level[1], ShownDifference);
    EXPECT_NEAR(Frequency[0], 15000000.0, 122.0703125);
    EXPECT_NEAR(Frequency[1], 15400000.0, 122.0703125);
    EXPECT_NEAR(Level[1] - Level[0], ShownDifference, 0.5);
    EXPECT_NEAR(Level[1] - Level[0], 5.0, 1.0);
}
} // namespace
