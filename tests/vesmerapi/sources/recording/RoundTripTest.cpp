// A recording of the demo receiver played back as the receiver, with the built library
// under the program's receiver model: ten seconds of the DDC1 band around the 15 MHz AM
// station, as WAV and as SigMF, come back with the carrier at the level it had live and
// the station's 1 kHz tone in the audio.
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "receiver/RecordingReceiver.h"
#include "tests/fakes/BuiltLibrary.h"
#include "tests/fakes/RecordingListener.h"
#include "tests/vesmerapi/SignalMeasure.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <dlfcn.h>
#include <filesystem>
#include <mutex>
#include <new>
#include <thread>
#include <unistd.h>

namespace
{

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// Keeps the audio of the active channel as well, from when it is asked to.
class TAudioListener : public TRecordingListener
{
public:
    void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) override
    {
        TRecordingListener::OnAudio(Channel, Samples, Count);
        std::lock_guard Guard(m_lock);
        if (m_keeping && Channel == 0)
            m_audio.insert(m_audio.end(), Samples, Samples + Count);
    }
    void KeepAudio()
    {
        std::lock_guard Guard(m_lock);
        m_audio.clear();
        m_keeping = true;
    }
    std::vector<float> GetAudio()
    {
        std::lock_guard Guard(m_lock);
        return m_audio;
    }

private:
    std::mutex m_lock;
    bool m_keeping = false;
    std::vector<float> m_audio;
};

struct TListening
{
    double Carrier; // dBm, the DDC1 spectrum's centre averaged over spectra
    double Tone;    // 1 kHz share of the audio power
};

// What the receiver shows and plays now: the carrier at the DDC1 band's centre in its
// finest spectrum (61 Hz, apart from the 1 kHz sidebands), averaged over the spectra of
// Seconds, and the tone in the audio of the same time.
TListening Listen(TReceiver& Receiver, TAudioListener& Listener, double Seconds)
{
    Receiver.SetDDC1RBW(5);
    std::this_thread::sleep_for(500ms);
    Listener.KeepAudio();
    double Power = 0.0;
    int Spectra = 0;
    uint32_t Last = Listener.GetDDC1Spectrum().Blocks;
    for (const auto End = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
         std::chrono::steady_clock::now() < End; std::this_thread::sleep_for(20ms))
    {
        const auto Spectrum = Listener.GetDDC1Spectrum();
        if (Spectrum.Blocks == Last || Spectrum.Levels.empty())
            continue;
        Last = Spectrum.Blocks;
        const size_t Centre = Spectrum.Levels.size() / 2;
        float Peak = -1000.0f;
        for (size_t Index = Centre - 3; Index <= Centre + 3; ++Index)
            Peak = std::max(Peak, Spectrum.Levels[Index]);
        Power += std::pow(10.0, Peak / 10.0);
        Spectra++;
    }
    return {Spectra ? 10.0 * std::log10(Power / Spectra) : -1000.0,
            Measure::ToneShare(Listener.GetAudio())};
}

class RoundTrip : public testing::TestWithParam<TRecordFormat>
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(UseBuiltReceiverLibrary(), "");
        void* Library = dlopen(VESMER_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(Library, nullptr);
        pfnOpenRecording =
            reinterpret_cast<VesmerOpenRecordingFunction>(dlsym(Library, "OpenRecording"));
        ASSERT_NE(pfnOpenRecording, nullptr);
        m_folder = fs::temp_directory_path() / ("vesmer-round-trip-" + std::to_string(getpid()));
        fs::remove_all(m_folder);
    }
    void TearDown() override { fs::remove_all(m_folder); }

    fs::path m_folder;
    // The receiver's spectrum buffers are large: static storage, not the stack.
    alignas(TReceiver) static inline unsigned char m_storage[sizeof(TReceiver)];
};

} // namespace

TEST_P(RoundTrip, CarrierAndToneComeBackAsTheyWere)
{
    // Live: the demo receiver as it starts, on its 15 MHz AM station.
    TAudioListener LiveListener;
    auto* Live = new (m_storage) TReceiver;
    ASSERT_TRUE(Live->Open(nullptr));
    Live->SetCallback(&LiveListener);
    Live->SetPower(true);
    ASSERT_EQ(Live->GetFrequency(0), 15000000);
    const TListening Before = Listen(*Live, LiveListener, 3.0);

    std::string Error;
    ASSERT_TRUE(Live->StartRecording(true, false, false, GetParam(), m_folder.string(), &Error))
        << Error;
    // Ten seconds of the stream, however slowly a sanitizer lets it run.
    for (const auto Give = std::chrono::steady_clock::now() + 120s;
         Live->GetRecordingStatus().Recording && Live->GetRecordingStatus().Seconds < 10.0 &&
         std::chrono::steady_clock::now() < Give;)
        std::this_thread::sleep_for(50ms);
    const TRecordStatus Status = Live->GetRecordingStatus();
    Live->StopRecording();
    Live->~TReceiver();
    ASSERT_TRUE(Status.Message.empty()) << Status.Message;
    ASSERT_EQ(Status.Files.size(), 1u);

    // Played back, from a point past the start.
    TRecordingReceiver Opened;
    ASSERT_TRUE(OpenRecordingReceiver(Status.Files[0], nullptr, Opened, Error)) << Error;
    uint64_t Length = 0;
    uint32_t Rate = 0;
    Opened.Playback->GetLength(Length, Rate);
    EXPECT_GT(static_cast<double>(Length) / Rate, 5.0);
    TAudioListener PlayedListener;
    Opened.Receiver->SetCallback(&PlayedListener);
    Opened.Receiver->SetPower(true);
    EXPECT_STREQ(Opened.Receiver->GetDeviceInfo().SerialNumber, "FILE");
    EXPECT_EQ(Opened.Receiver->GetDDC1Frequency(), 15000000);
    EXPECT_EQ(Opened.Receiver->GetFrequency(0), 15000000);
    const TListening After = Listen(*Opened.Receiver, PlayedListener, 3.0);
    delete Opened.Receiver;
    Opened.Playback.reset();

    // Blocks the writer dropped (a slow disk, a sanitizer's pace) only shorten the file.
    std::printf("%s: carrier %.2f dBm live, %.2f dBm played; 1 kHz share %.3f live, %.3f "
                "played; %llu blocks dropped\n",
                GetParam() == TRecordFormat::Wav ? "WAV" : "SigMF", Before.Carrier, After.Carrier,
                Before.Tone, After.Tone, static_cast<unsigned long long>(Status.DroppedBlocks));
    EXPECT_NEAR(After.Carrier, Before.Carrier, 0.5);
    EXPECT_GT(Before.Tone, 0.5);
    EXPECT_GT(After.Tone, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Formats, RoundTrip,
                         testing::Values(TRecordFormat::Wav, TRecordFormat::SigMF),
                         [](const testing::TestParamInfo<TRecordFormat>& Info)
                         { return Info.param == TRecordFormat::Wav ? "WAV" : "SigMF"; });
