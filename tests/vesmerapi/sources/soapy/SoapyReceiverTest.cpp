// Radios behind SoapySDR, through the built library under the program's receiver model:
// the test's own tone module (tonegen) alone is what SoapySDR sees. The tone lands at its
// frequency in the DDC1 spectrum and as the expected audio tone in USB, in every native
// format and every DDC1 type, while retuning; the front end moves the device's gain
// elements; a slow reader loses samples and goes on; an unplugged device is a
// disconnected receiver; the receivers file's bad lines are passed over.
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverCallback.h"
#include "tests/fakes/BuiltLibrary.h"

#include <SoapySDR/Device.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <new>
#include <string>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;
using TClock = std::chrono::steady_clock;

constexpr int32_t Tone = 14100000;

// Every test sees the tone module alone (or, for the remote case, SoapySDR as the script
// that runs it has set it up), and a receivers file of its own.
class TSoapyReceiverTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_config = std::filesystem::temp_directory_path() /
                   ("soapy-receiver-test-" + std::to_string(getpid()));
        std::filesystem::create_directories(m_config / "vesmer-demo");
        if (std::getenv("VESMER_REMOTE_SERVER") == nullptr)
        {
            setenv("SOAPY_SDR_ROOT", (m_config / "no-root").c_str(), 1);
            setenv("SOAPY_SDR_PLUGIN_PATH", TONEGEN_MODULE_DIR, 1);
        }
        setenv("XDG_CONFIG_HOME", m_config.c_str(), 1);
        setenv("TONEGEN_DEVICES", "1", 1);
        setenv("TONEGEN_TONE", std::to_string(Tone).c_str(), 1);
        setenv("TONEGEN_FORMAT", "CS16", 1);
        setenv("TONEGEN_TUNING_STEP", "0", 1);
        setenv("TONEGEN_UNPLUG_FILE", (m_config / "unplugged").c_str(), 1);
        ASSERT_EQ(UseBuiltReceiverLibrary(), "");
    }
    void TearDown() override { std::filesystem::remove_all(m_config); }

    std::vector<VesmerDeviceInfo> Enumerate()
    {
        IVesmerDeviceEnumerator* Enumerator = nullptr;
        EXPECT_NE(pfnCreateInstance(VESMER_DEVICE_ENUMERATOR_INTERFACE,
                                    reinterpret_cast<void**>(&Enumerator)),
                  0);
        // A new enumerator has scanned.
        std::vector<VesmerDeviceInfo> Records(Enumerator->GetCount());
        for (uint32_t Index = 0; Index < Records.size(); ++Index)
            EXPECT_NE(Enumerator->GetDeviceInfo(Index, &Records[Index], sizeof(VesmerDeviceInfo)),
                      0);
        Enumerator->Release();
        return Records;
    }

    std::filesystem::path m_config;
};

class TListener : public TReceiverCallback
{
public:
    void OnReceiverChange(TReceiverChange) override {}
    void OnChannelChange(uint32_t, TChannelChange) override {}
    void OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width, double Offset) override
    {
        if (Stall.exchange(false))
            std::this_thread::sleep_for(400ms); // the reader's thread: the device overflows
        std::lock_guard Guard(m_lock);
        m_ddc1 = Peak(Levels, Count, Width, Offset);
        ++m_ddc1Count;
    }
    void OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count, double Width,
                        double Offset) override
    {
        if (Channel != 0)
            return;
        std::lock_guard Guard(m_lock);
        m_ddc2 = Peak(Levels, Count, Width, Offset);
        ++m_ddc2Count;
    }
    void OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                         uint32_t Width) override
    {
        if (Channel != 0)
            return;
        std::lock_guard Guard(m_lock);
        m_audio = Peak(Levels, Count, Width, 0.0);
        ++m_audioCount;
    }
    void OnIFSpectrum(const float*, uint32_t, double, double) override {}
    void OnAudio(uint32_t, const float*, uint32_t) override {}

    struct TPeak
    {
        double Frequency = 0.0; // from the lower band edge, Hz
        double BinWidth = 0.0;
        float Level = -1000.0f;
    };
    // The peaks of the spectra that come after this call (Fresh of each).
    void Wait(int Fresh, TPeak* Ddc1, TPeak* Ddc2, TPeak* Audio)
    {
        uint64_t Start1, Start2, Start3;
        {
            std::lock_guard Guard(m_lock);
            Start1 = m_ddc1Count;
            Start2 = m_ddc2Count;
            Start3 = m_audioCount;
        }
        for (auto Deadline = TClock::now() + 10s; TClock::now() < Deadline;)
        {
            std::this_thread::sleep_for(20ms);
            std::lock_guard Guard(m_lock);
            if (m_ddc1Count >= Start1 + Fresh && m_ddc2Count >= Start2 + Fresh &&
                m_audioCount >= Start3 + Fresh)
                break;
        }
        std::lock_guard Guard(m_lock);
        *Ddc1 = m_ddc1;
        *Ddc2 = m_ddc2;
        *Audio = m_audio;
    }
    std::atomic<bool> Stall{false};

private:
    static TPeak Peak(const float* Levels, uint32_t Count, double Width, double Offset)
    {
        const uint32_t Index =
            static_cast<uint32_t>(std::max_element(Levels, Levels + Count) - Levels);
        return {Offset + Index * Width / Count, Width / Count, Levels[Index]};
    }
    std::mutex m_lock;
    TPeak m_ddc1, m_ddc2, m_audio;
    uint64_t m_ddc1Count = 0, m_ddc2Count = 0, m_audioCount = 0;
};

// A receiver on the first record, powered, listening with the listener; closed and
// destroyed with the object.
class TOpenReceiver
{
public:
    TOpenReceiver(const VesmerDeviceInfo& Record, TListener& Listener)
    {
        Receiver = new (m_storage) TReceiver;
        Opened = Receiver->Open(&Record);
        if (!Opened)
            return;
        Receiver->SetCallback(&Listener);
        Receiver->SetPower(true);
    }
    ~TOpenReceiver() { Receiver->~TReceiver(); }
    TReceiver* Receiver;
    bool Opened = false;

private:
    alignas(TReceiver) static unsigned char m_storage[sizeof(TReceiver)];
};
alignas(TReceiver) unsigned char TOpenReceiver::m_storage[sizeof(TReceiver)];

// The tone, as every stage should show it with DDC1 at Centre, channel 0 tuned 1 kHz below
// it in USB.
void ExpectTone(TReceiver& Receiver, TListener& Listener, int32_t Centre, const std::string& What)
{
    SCOPED_TRACE(What);
    TListener::TPeak Ddc1, Ddc2, Audio;
    Listener.Wait(4, &Ddc1, &Ddc2, &Audio);
    TDDCInfo Info{};
    Receiver.GetDDC1TypeInfo(Receiver.GetDDC1Type(), &Info);
    const double Ddc1Tone = Centre - Info.Bandwidth / 2.0 + Ddc1.Frequency;
    EXPECT_NEAR(Ddc1Tone, Tone, Ddc1.BinWidth + 1.0) << "bin width " << Ddc1.BinWidth;
    EXPECT_NEAR(Audio.Frequency, 1000.0, Audio.BinWidth + 1.0);
    EXPECT_GT(Ddc2.Level, -200.0f);
}

} // namespace

TEST_F(TSoapyReceiverTest, DevicesAreListedAndTheReceiversFileIsReadSafely)
{
    setenv("TONEGEN_DEVICES", "2", 1);
    std::ofstream(m_config / "vesmer-demo" / "receivers.conf")
        << "# radios elsewhere\n\n"
        << "this is not an argument string\n"
        << "driver=nosuchradio\n"
        << "driver=remote,remote=tcp://127.0.0.1:9,remote:driver=tonegen\n"
        << "driver=tonegen,serial=TG0002\n"; // a device found already: listed once
    testing::internal::CaptureStderr();
    const auto Start = TClock::now();
    const std::vector<VesmerDeviceInfo> Records = Enumerate();
    const double Seconds = std::chrono::duration<double>(TClock::now() - Start).count();
    const std::string Errors = testing::internal::GetCapturedStderr();
    ASSERT_EQ(Records.size(), 2u);
    EXPECT_STREQ(Records[0].SerialNumber, "TG0001");
    EXPECT_STREQ(Records[1].SerialNumber, "TG0002");
    EXPECT_EQ(+Records[0].ChannelCount, 3u);
    EXPECT_LT(Seconds, 10.0);
    // One line for each bad line: lines 3, 4 and 5.
    for (const char* Line :
         {"receivers.conf:3: skipped", "receivers.conf:4: skipped", "receivers.conf:5: skipped"})
        EXPECT_NE(Errors.find(Line), std::string::npos) << Errors;
    EXPECT_EQ(std::count(Errors.begin(), Errors.end(), '\n'), 3) << Errors;
}

TEST_F(TSoapyReceiverTest, ToneLandsInEveryNativeFormatAndFollowsARetune)
{
    for (const char* Format : {"CS8", "CS16", "CF32"})
    {
        setenv("TONEGEN_FORMAT", Format, 1);
        const std::vector<VesmerDeviceInfo> Records = Enumerate();
        ASSERT_EQ(Records.size(), 1u);
        TListener Listener;
        TOpenReceiver Open(Records[0], Listener);
        ASSERT_TRUE(Open.Opened) << Format;
        TReceiver& Receiver = *Open.Receiver;
        Receiver.SetDemodulatorMode(0, VESMER_MODE_USB);
        Receiver.SetDDC1Frequency(14000000);
        Receiver.SetFrequency(0, Tone - 1000);
        ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(), Format);
        // Retuned while streaming: the tone moves with it.
        Receiver.SetDDC1Frequency(14300000);
        Receiver.SetFrequency(0, Tone - 1000);
        ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(),
                   std::string(Format) + " retuned");
        EXPECT_TRUE(Receiver.IsConnected());
    }
}

TEST_F(TSoapyReceiverTest, EveryDDC1TypeCarriesTheTone)
{
    const std::vector<VesmerDeviceInfo> Records = Enumerate();
    ASSERT_EQ(Records.size(), 1u);
    TListener Listener;
    TOpenReceiver Open(Records[0], Listener);
    ASSERT_TRUE(Open.Opened);
    TReceiver& Receiver = *Open.Receiver;
    ASSERT_GE(Receiver.GetDDC1TypeCount(), 1u);
    Receiver.SetDemodulatorMode(0, VESMER_MODE_USB);
    for (uint32_t Type = 0; Type < Receiver.GetDDC1TypeCount(); ++Type)
    {
        Receiver.SetDDC1Type(Type);
        TDDCInfo Info{};
        Receiver.GetDDC1TypeInfo(Type, &Info);
        Receiver.SetDDC1Frequency(Tone - static_cast<int32_t>(Info.Bandwidth / 4));
        Receiver.SetFrequency(0, Tone - 1000);
        ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(),
                   "type " + std::to_string(Type) + " at " + std::to_string(Info.SampleRate));
    }
}

// A synthesiser that only tunes in steps leaves the band off by the rest: the library
// keeps the centre asked for and moves the samples by the difference, so every stage
// still finds the tone where it is.
TEST_F(TSoapyReceiverTest, ATuningResidualIsCorrectedInTheChain)
{
    setenv("TONEGEN_TUNING_STEP", "25000", 1);
    const std::vector<VesmerDeviceInfo> Records = Enumerate();
    ASSERT_EQ(Records.size(), 1u);
    TListener Listener;
    TOpenReceiver Open(Records[0], Listener);
    ASSERT_TRUE(Open.Opened);
    TReceiver& Receiver = *Open.Receiver;
    SoapySDR::Device* Device = SoapySDR::Device::make("driver=tonegen,serial=TG0001");
    ASSERT_NE(Device, nullptr);
    Receiver.SetDemodulatorMode(0, VESMER_MODE_USB);
    for (const int32_t Centre : {14010000, 13987000})
    {
        Receiver.SetDDC1Frequency(Centre);
        Receiver.SetFrequency(0, Tone - 1000);
        ExpectTone(Receiver, Listener, Centre, "asked for " + std::to_string(Centre));
        EXPECT_EQ(Receiver.GetDDC1Frequency(), Centre);
        const double Tuned = Device->getFrequency(SOAPY_SDR_RX, 0);
        EXPECT_NE(Tuned, Centre);
        EXPECT_EQ(std::fmod(Tuned, 25000.0), 0.0);
    }
    SoapySDR::Device::unmake(Device);
}

// The program scans again (its "Try again") while a radio is open and streaming: the
// open radio is listed as before and goes on as it was.
TEST_F(TSoapyReceiverTest, ScanningAgainLeavesAnOpenRadioStreaming)
{
    const std::vector<VesmerDeviceInfo> Records = Enumerate();
    ASSERT_EQ(Records.size(), 1u);
    TListener Listener;
    TOpenReceiver Open(Records[0], Listener);
    ASSERT_TRUE(Open.Opened);
    TReceiver& Receiver = *Open.Receiver;
    Receiver.SetDemodulatorMode(0, VESMER_MODE_USB);
    Receiver.SetDDC1Frequency(14000000);
    Receiver.SetFrequency(0, Tone - 1000);
    ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(), "before the scan");
    for (int Scan = 0; Scan < 2; ++Scan)
    {
        const std::vector<VesmerDeviceInfo> Again = Enumerate();
        ASSERT_EQ(Again.size(), 1u);
        EXPECT_STREQ(Again[0].SerialNumber, Records[0].SerialNumber);
        EXPECT_EQ(std::memcmp(Again[0].Opaque, Records[0].Opaque, sizeof(Records[0].Opaque)), 0);
    }
    ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(), "after the scans");
    EXPECT_TRUE(Receiver.IsConnected());
}

TEST_F(TSoapyReceiverTest, FrontEndMovesTheGainElementsAndASlowReaderGoesOn)
{
    const std::vector<VesmerDeviceInfo> Records = Enumerate();
    ASSERT_EQ(Records.size(), 1u);
    TListener Listener;
    TOpenReceiver Open(Records[0], Listener);
    ASSERT_TRUE(Open.Opened);
    TReceiver& Receiver = *Open.Receiver;
    // The same device instance as the library's: SoapySDR shares it.
    SoapySDR::Device* Device = SoapySDR::Device::make("driver=tonegen,serial=TG0001");
    ASSERT_NE(Device, nullptr);
    struct TCase
    {
        uint32_t Attenuator; // index, 3 dB steps
        bool Preamp;
        double Lna, Amp, Vga;
    };
    // LNA 0-30 and VGA 0-20 share the gain from the middle of their ranges (25 dB),
    // LNA first; AMP (0/14) is the preamplifier.
    for (const TCase& Case : {TCase{0, false, 25, 0, 0}, TCase{7, false, 4, 0, 0},
                              TCase{0, true, 25, 14, 0}, TCase{2, true, 19, 14, 0}})
    {
        Receiver.SetAttenuator(Case.Attenuator);
        Receiver.SetPreamp(Case.Preamp);
        auto Gains = [&]
        {
            return std::vector<double>{Device->getGain(SOAPY_SDR_RX, 0, "LNA"),
                                       Device->getGain(SOAPY_SDR_RX, 0, "AMP"),
                                       Device->getGain(SOAPY_SDR_RX, 0, "VGA")};
        };
        const std::vector<double> Expected{Case.Lna, Case.Amp, Case.Vga};
        for (auto Deadline = TClock::now() + 3s; Gains() != Expected && TClock::now() < Deadline;)
            std::this_thread::sleep_for(20ms);
        EXPECT_EQ(Gains(), Expected)
            << "attenuator " << Case.Attenuator << " preamp " << Case.Preamp;
    }

    Receiver.SetDemodulatorMode(0, VESMER_MODE_USB);
    Receiver.SetDDC1Frequency(14000000);
    Receiver.SetFrequency(0, Tone - 1000);
    Listener.Stall = true;
    ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(), "after a stall");
    EXPECT_GE(std::stoi(Device->readSetting("overflows")), 1);
    EXPECT_TRUE(Receiver.IsConnected());
    SoapySDR::Device::unmake(Device);
}

TEST_F(TSoapyReceiverTest, AnUnpluggedDeviceIsADisconnectedReceiver)
{
    const std::vector<VesmerDeviceInfo> Records = Enumerate();
    ASSERT_EQ(Records.size(), 1u);
    TListener Listener;
    TOpenReceiver Open(Records[0], Listener);
    ASSERT_TRUE(Open.Opened);
    TListener::TPeak Ddc1, Ddc2, Audio;
    Listener.Wait(2, &Ddc1, &Ddc2, &Audio);
    ASSERT_TRUE(Open.Receiver->IsConnected());
    std::ofstream(m_config / "unplugged") << "";
    bool Connected = true;
    for (auto Deadline = TClock::now() + 5s; Connected && TClock::now() < Deadline;)
    {
        std::this_thread::sleep_for(50ms);
        Connected = Open.Receiver->IsConnected();
    }
    EXPECT_FALSE(Connected);
}

// The tone module behind SoapySDRServer on loopback, reached through the receivers file
// (remote-test.sh runs this case inside its namespace; elsewhere it is skipped).
TEST_F(TSoapyReceiverTest, RemoteRadioThroughTheReceiversFile)
{
    const char* Server = std::getenv("VESMER_REMOTE_SERVER");
    if (Server == nullptr)
        GTEST_SKIP() << "run by remote-test.sh";
    std::ofstream(m_config / "vesmer-demo" / "receivers.conf")
        << "driver=remote,remote=" << Server << ",remote:driver=tonegen\n";
    const std::vector<VesmerDeviceInfo> Records = Enumerate();
    ASSERT_EQ(Records.size(), 1u);
    EXPECT_STREQ(Records[0].SerialNumber, "TG0001");
    TListener Listener;
    TOpenReceiver Open(Records[0], Listener);
    ASSERT_TRUE(Open.Opened);
    TReceiver& Receiver = *Open.Receiver;
    Receiver.SetDemodulatorMode(0, VESMER_MODE_USB);
    Receiver.SetDDC1Frequency(14000000);
    Receiver.SetFrequency(0, Tone - 1000);
    ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(), "remote");
    Receiver.SetDDC1Frequency(14300000);
    Receiver.SetFrequency(0, Tone - 1000);
    ExpectTone(Receiver, Listener, Receiver.GetDDC1Frequency(), "remote, retuned");
    EXPECT_TRUE(Receiver.IsConnected());
}
