#pragma once

#include "contract/VesmerAPI.h"

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <vector>

// A recording stand-in for the receiver library's device. Every call is
// recorded in order as text, e.g. "SetAttenuator(21)" or
// "SetDemodulatorParam(0,1,3,4)", a call without arguments by its name alone;
// the answers come from the public fields,
// which a test sets before use. Setters store what they receive, so getters
// answer with the last value set, like a plain receiver.
//
// The object belongs to the test: Release only records and marks it.
class TFakeDevice : public IVesmerDevice
{
public:
    struct TChannel
    {
        int32_t DDC2Frequency = 0;
        int32_t DemodulatorFrequency = 0;
        uint32_t DemodulatorBandwidth = 10000;
        std::map<uint32_t, int32_t> Params;
        uint32_t AudioFilterLow = 300;
        uint32_t AudioFilterHigh = 3000;
        double Deemphasis = 0.0;
        uint32_t AudioFilterHighLimit = UINT32_MAX; // highest cut-off it accepts
        float SignalLevel = 0.0f;
        std::map<uint32_t, double> States; // by state code; ints are truncated
        double CurrentGain = 0.0;
    };

    TFakeDevice();

    // Hands this device out on the next CreateInstance with the device id.
    static void SetNext(TFakeDevice* Device);
    // Shaped like the library's CreateInstance, for pfnCreateInstance; it
    // also hands out the TFakeEnumerator set with TFakeEnumerator::SetNext.
    static int32_t CreateInstance(uint32_t InterfaceId, void** Interface);

    std::vector<std::string> GetCalls() const;
    // Forgets the calls recorded so far.
    void ClearCalls();
    // The recorded calls whose name is one of Names, in order.
    std::vector<std::string> GetCalls(const std::vector<std::string>& Names) const;

    // Answers and state.
    bool CreateResult = true;
    bool OpenResult = true;
    bool SetPowerResult = true;
    int32_t Connected = 1;
    VesmerDeviceInfo Info;
    int32_t Power = 0;
    // By type index, for DDC1 and DDC2 alike. By default type 0 is a 32 kHz
    // DDC2 (24 kHz wide), types 1 and 2 are DDC1 types of 2 and 4 MHz (1.6 and
    // 3.2 MHz wide).
    std::vector<VesmerDDCInfo> DDCTypes;
    uint32_t DDC1TypeCount = 3;
    uint32_t DDC1Type = 1;
    uint32_t DDC2Type = 0;
    // DDC2 type the device chooses after each SetDDC1; unchanged when absent.
    std::map<uint32_t, uint32_t> DDC2TypeForDDC1;
    int32_t DDC1Frequency = 10000000;
    std::vector<TChannel> Channels;
    // Value every correction table is filled with.
    float Compensation = 0.0f;
    // When set, gives entry Index of a table of Count corrections instead.
    std::function<float(uint32_t Index, uint32_t Count)> CompensationAt;
    // Runs inside SetFrequency; by default it does nothing but record.
    std::function<void(uint32_t Channel, int32_t Frequency)> OnSetFrequency;

    IVesmerDeviceCallback* Callback = nullptr;
    bool Released = false;

    // Sets the channel count in Info and sizes Channels to match.
    void SetChannelCount(uint32_t Count);

    int32_t Reserved0() override { return 0; }
    void Release() override;
    int32_t Open(const VesmerDeviceInfo* Requested) override;
    int32_t Reserved3() override { return 0; }
    int32_t Reserved4() override { return 0; }
    int32_t IsConnected() override;
    int32_t SetCallback(IVesmerDeviceCallback* Callback) override;
    int32_t Reserved7() override { return 0; }
    int32_t GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size) override;
    int32_t SetPower(int32_t Power) override;
    int32_t GetPower(int32_t* Power) override;
    int32_t SetAttenuator(uint32_t Attenuation) override;
    int32_t Reserved12() override { return 0; }
    int32_t Reserved13() override { return 0; }
    int32_t Reserved14() override { return 0; }
    int32_t Reserved15() override { return 0; }
    int32_t Reserved16() override { return 0; }
    int32_t SetPreselectors(uint32_t Low, uint32_t High) override;
    int32_t Reserved18() override { return 0; }
    int32_t SetPreamp(int32_t Preamp) override;
    int32_t Reserved20() override { return 0; }
    int32_t Reserved21() override { return 0; }
    int32_t Reserved22() override { return 0; }
    int32_t Reserved23() override { return 0; }
    int32_t Reserved24() override { return 0; }
    int32_t Reserved25() override { return 0; }
    int32_t Reserved26() override { return 0; }
    int32_t Reserved27() override { return 0; }
    int32_t Reserved28() override { return 0; }
    int32_t StartIF(uint32_t Period) override;
    int32_t StopIF() override;
    int32_t GetDDCInfo(uint32_t Type, VesmerDDCInfo* Info) override;
    int32_t GetDDC1Count(uint32_t* Count) override;
    int32_t SetDDC1(uint32_t Type) override;
    int32_t GetDDC1(uint32_t* Type, VesmerDDCInfo* Info) override;
    int32_t StartDDC1(uint32_t SamplesPerBuffer) override;
    int32_t StopDDC1() override;
    int32_t Reserved37() override { return 0; }
    int32_t Reserved38() override { return 0; }
    int32_t Reserved39() override { return 0; }
    int32_t SetDDC1Frequency(int32_t Frequency) override;
    int32_t GetDDC1Frequency(int32_t* Frequency) override;
    int32_t GetDDC2(uint32_t* Type, VesmerDDCInfo* Info) override;
    int32_t StartDDC2(uint32_t Channel, uint32_t SamplesPerBuffer) override;
    int32_t Reserved44() override { return 0; }
    int32_t SetDDC2Frequency(uint32_t Channel, int32_t Frequency) override;
    int32_t GetDDC2Frequency(uint32_t Channel, int32_t* Frequency) override;
    int32_t Reserved47() override { return 0; }
    int32_t Reserved48() override { return 0; }
    int32_t Reserved49() override { return 0; }
    int32_t Reserved50() override { return 0; }
    int32_t Reserved51() override { return 0; }
    int32_t GetSignalLevel(uint32_t Channel, float* Peak, float* RMS) override;
    int32_t SetAGCEnabled(uint32_t Channel, int32_t Enabled) override;
    int32_t Reserved54() override { return 0; }
    int32_t SetAGCParams(uint32_t Channel, double AttackTime, double DecayTime,
                         double ReferenceLevel) override;
    int32_t Reserved56() override { return 0; }
    int32_t Reserved57() override { return 0; }
    int32_t Reserved58() override { return 0; }
    int32_t SetGain(uint32_t Channel, double Gain) override;
    int32_t Reserved60() override { return 0; }
    int32_t GetCurrentGain(uint32_t Channel, double* Gain) override;
    int32_t Reserved62() override { return 0; }
    int32_t Reserved63() override { return 0; }
    int32_t Reserved64() override { return 0; }
    int32_t Reserved65() override { return 0; }
    int32_t Reserved66() override { return 0; }
    int32_t Reserved67() override { return 0; }
    int32_t Reserved68() override { return 0; }
    int32_t Reserved69() override { return 0; }
    int32_t SetDemodulatorMode(uint32_t Channel, uint32_t Mode) override;
    int32_t Reserved71() override { return 0; }
    int32_t SetDemodulatorFrequency(uint32_t Channel, int32_t Frequency) override;
    int32_t GetDemodulatorFrequency(uint32_t Channel, int32_t* Frequency) override;
    int32_t SetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t Bandwidth) override;
    int32_t GetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t* Bandwidth) override;
    int32_t Reserved76() override { return 0; }
    int32_t Reserved77() override { return 0; }
    int32_t Reserved78() override { return 0; }
    int32_t Reserved79() override { return 0; }
    int32_t SetDemodulatorParam(uint32_t Channel, uint32_t Code, const void* Value,
                                uint32_t Size) override;
    int32_t GetDemodulatorParam(uint32_t Channel, uint32_t Code, void* Value,
                                uint32_t Size) override;
    int32_t GetDemodulatorState(uint32_t Channel, uint32_t Code, void* Value,
                                uint32_t Size) override;
    int32_t StartAudio(uint32_t Channel, uint32_t SamplesPerBuffer) override;
    int32_t Reserved84() override { return 0; }
    int32_t Reserved85() override { return 0; }
    int32_t Reserved86() override { return 0; }
    int32_t Reserved87() override { return 0; }
    int32_t SetAudioFilterEnabled(uint32_t Channel, int32_t Enabled) override;
    int32_t Reserved89() override { return 0; }
    int32_t SetAudioFilterParams(uint32_t Channel, uint32_t Low, uint32_t High,
                                 double Deemphasis) override;
    int32_t GetAudioFilterParams(uint32_t Channel, uint32_t* Low, uint32_t* High,
                                 double* Deemphasis) override;
    int32_t Reserved92() override { return 0; }
    int32_t Reserved93() override { return 0; }
    int32_t Reserved94() override { return 0; }
    int32_t Reserved95() override { return 0; }
    int32_t Reserved96() override { return 0; }
    int32_t Reserved97() override { return 0; }
    int32_t GetSpectrumCompensation(int64_t Centre, uint32_t Width, float* Table,
                                    uint32_t Count) override;
    int32_t SetFrequency(uint32_t Channel, int32_t Frequency) override;

private:
    template <typename... TArgs> void Record(const char* Name, TArgs... Args);
    TChannel& GetChannel(uint32_t Channel);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};
