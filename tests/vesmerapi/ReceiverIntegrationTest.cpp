// The real library, loaded the way the program loads it, under the program's receiver
// model: the IF and DDC1 spectra read the scene's levels in dBm at the antenna.
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverCallback.h"
#include "tests/fakes/BuiltLibrary.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace
{

using namespace std::chrono_literals;

// 15 MHz in the IF spectrum of 16,384 points: levels of 6103.5 Hz, at level 2457.6.
constexpr size_t IFCarrierIndex = 2458;

class TListener : public TReceiverCallback
{
public:
    struct TSpectrum
    {
        std::vector<float> Levels;
        uint64_t Count = 0;           // spectra received
        std::vector<double> Carriers; // the carrier's power in each, newest last
    };

    void OnReceiverChange(TReceiverChange) override {}
    void OnChannelChange(uint32_t, TChannelChange) override {}
    void OnDDC1Spectrum(const float* Levels, uint32_t Count, double, double) override
    {
        Keep(Ddc1, Levels, Count);
    }
    void OnDDC2Spectrum(uint32_t, const float*, uint32_t, double, double) override {}
    void OnAudioSpectrum(uint32_t, const float*, uint32_t, uint32_t) override {}
    void OnIFSpectrum(const float* Levels, uint32_t Count, double, double) override
    {
        Keep(IF, Levels, Count);
    }
    void OnAudio(uint32_t, const float*, uint32_t) override {}

    // Waits for Fresh new spectra of both kinds, then returns copies.
    void Next(int Fresh, TSpectrum* Ddc1Copy, TSpectrum* IFCopy)
    {
        uint64_t Ddc1Start, IFStart;
        {
            std::lock_guard Guard(m_lock);
            Ddc1Start = Ddc1.Count;
            IFStart = IF.Count;
        }
        for (int Wait = 0; Wait < 400; ++Wait)
        {
            std::this_thread::sleep_for(50ms);
            std::lock_guard Guard(m_lock);
            if (Ddc1.Count >= Ddc1Start + Fresh && IF.Count >= IFStart + Fresh)
                break;
        }
        std::lock_guard Guard(m_lock);
        *Ddc1Copy = Ddc1;
        *IFCopy = IF;
    }

private:
    void Keep(TSpectrum& Spectrum, const float* Levels, uint32_t Count)
    {
        std::lock_guard Guard(m_lock);
        Spectrum.Levels.assign(Levels, Levels + Count);
        ++Spectrum.Count;
        const size_t Index = &Spectrum == &IF ? IFCarrierIndex : Count / 2;
        if (Index + 3 < Count)
            Spectrum.Carriers.push_back(
                std::pow(10.0, *std::max_element(Levels + Index - 3, Levels + Index + 4) / 10.0));
    }
    std::mutex m_lock;
    TSpectrum Ddc1, IF;
};

struct TReading
{
    double Carrier; // dBm
    double Floor;   // median level, dB
};

// The carrier's power averaged over the last Blocks spectra (the IF spectrum cannot
// part an AM carrier from its sidebands, so its reading follows the modulation), and
// the median level of the newest spectrum.
TReading Read(const TListener::TSpectrum& Spectrum, size_t Blocks)
{
    TReading Reading{};
    const size_t Count = std::min(Blocks, Spectrum.Carriers.size());
    double Power = 0.0;
    for (size_t Index = Spectrum.Carriers.size() - Count; Index < Spectrum.Carriers.size(); ++Index)
        Power += Spectrum.Carriers[Index];
    Reading.Carrier = 10.0 * std::log10(Power / Count);
    std::vector<float> Sorted = Spectrum.Levels;
    std::nth_element(Sorted.begin(), Sorted.begin() + Sorted.size() / 2, Sorted.end());
    Reading.Floor = Sorted[Sorted.size() / 2];
    return Reading;
}

} // namespace

TEST(ReceiverIntegration, SpectraReadTheCarrierThroughTheFrontEnd)
{
    ASSERT_EQ(UseBuiltReceiverLibrary(), "");
    const VesmerCreateInstanceFunction Create = pfnCreateInstance;

    IVesmerDeviceEnumerator* Enumerator = nullptr;
    ASSERT_NE(Create(VESMER_DEVICE_ENUMERATOR_INTERFACE, reinterpret_cast<void**>(&Enumerator)), 0);
    Enumerator->Enumerate();
    EXPECT_EQ(Enumerator->GetCount(), 0u);
    Enumerator->Release();
    void* Nothing = &Enumerator;
    EXPECT_EQ(Create(0x1234, &Nothing), 0);
    EXPECT_EQ(Nothing, nullptr);

    TListener Listener;
    // Its spectrum buffers are large: static storage, not the stack.
    alignas(TReceiver) static unsigned char Storage[sizeof(TReceiver)];
    auto* Receiver = new (Storage) TReceiver;
    ASSERT_TRUE(Receiver->Open(nullptr));
    Receiver->SetCallback(&Listener);
    Receiver->SetPower(true);

    // The DDC1 spectrum, centred on 15 MHz, in its finest resolution (61 Hz) parts the
    // carrier from its sidebands.
    Receiver->SetDDC1RBW(5);
    TListener::TSpectrum Ddc1, IF;
    auto ReadBoth = [&](TReading* Ddc1Reading, TReading* IFReading)
    {
        Listener.Next(25, &Ddc1, &IF);
        ASSERT_FALSE(Ddc1.Levels.empty());
        ASSERT_EQ(IF.Levels.size(), 8192u);
        *Ddc1Reading = Read(Ddc1, 1);
        *IFReading = Read(IF, 20);
    };
    TReading Ddc1Plain{}, IFPlain{};
    ReadBoth(&Ddc1Plain, &IFPlain);
    std::printf("DDC1 %.2f floor %.2f, IF %.2f floor %.2f\n", Ddc1Plain.Carrier, Ddc1Plain.Floor,
                IFPlain.Carrier, IFPlain.Floor);
    EXPECT_NEAR(Ddc1Plain.Carrier, -50.0, 2.0);
    EXPECT_NEAR(IFPlain.Carrier, -50.0, 2.0);

    Receiver->SetAttenuator(4); // 12 dB
    TReading Ddc1Attenuated{}, IFAttenuated{};
    ReadBoth(&Ddc1Attenuated, &IFAttenuated);
    std::printf("DDC1 %.2f floor %.2f, IF %.2f floor %.2f\n", Ddc1Attenuated.Carrier,
                Ddc1Attenuated.Floor, IFAttenuated.Carrier, IFAttenuated.Floor);
    EXPECT_NEAR(Ddc1Attenuated.Carrier, Ddc1Plain.Carrier, 1.0);
    EXPECT_NEAR(IFAttenuated.Carrier, IFPlain.Carrier, 1.0);
    EXPECT_GT(Ddc1Attenuated.Floor, Ddc1Plain.Floor + 8.0);

    Receiver->SetAttenuator(0);
    Receiver->SetPreamp(true);
    TReading Ddc1Preamp{}, IFPreamp{};
    ReadBoth(&Ddc1Preamp, &IFPreamp);
    std::printf("DDC1 %.2f floor %.2f, IF %.2f floor %.2f\n", Ddc1Preamp.Carrier, Ddc1Preamp.Floor,
                IFPreamp.Carrier, IFPreamp.Floor);
    EXPECT_NEAR(Ddc1Preamp.Carrier, Ddc1Plain.Carrier, 1.0);
    EXPECT_NEAR(IFPreamp.Carrier, IFPlain.Carrier, 1.0);
    EXPECT_LT(Ddc1Preamp.Floor, Ddc1Plain.Floor - 8.0);

    Receiver->~TReceiver(); // closes the device: no callback after this
}
