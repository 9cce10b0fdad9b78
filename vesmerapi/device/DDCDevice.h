// A receiver behind the device interface: the DDC1 source that its record names
// (SourceFactory::Open: the demo's simulated band, a radio, ...), the IF stream that goes with
// it, the front end and DDC settings, three channels with real demodulators (each a
// TDDCDeviceChannel, which keeps its settings).
//
// Threads: the operations are meant for one controlling thread (they are serialised by
// a lock all the same). Streams run on two threads of the device's own, one for the IF
// and one for DDC1 with the channels behind it (paced by the clock, or by the source's
// device when it is one); they take none of the device's locks,
// so no operation waits for a callback, except that stopping a stream (StopIF,
// StopDDC1, SetDDC1 while running, power off, Release) lets the callback in progress
// finish; after these return no callback of the stopped streams comes. A callback must
// therefore not call the device, nor wait for the thread that controls it.
#pragma once

#include "contract/VesmerAPI.h"
#include "vesmerapi/device/DDCDeviceChannel.h"
#include "vesmerapi/engine/FrontEnd.h"
#include "vesmerapi/engine/IFStream.h"
#include "vesmerapi/engine/StreamThread.h"

#include <atomic>
#include <memory>
#include <mutex>

class TDDCStream;

class TDDCDevice final : public IVesmerDevice
{
public:
    static constexpr uint32_t ChannelCount = 3;

    TDDCDevice();

    int32_t Reserved0() override { return 0; }
    void Release() override;
    int32_t Open(const VesmerDeviceInfo* Info) override;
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
    ~TDDCDevice(); // through Release

    bool IsChannelUsable(uint32_t Channel) const { return m_open && Channel < ChannelCount; }
    uint32_t GetDDC2Type() const;
    VesmerDDCInfo GetInfo(uint32_t Type) const;
    // Runs Operation on a channel under the lock: 1 when the channel is usable and the
    // operation succeeds.
    template <typename TOperation> int32_t OnChannel(uint32_t Channel, TOperation&& Operation);
    void SetBands(); // the bands of the current type to every channel
    int32_t ClampDDC1Frequency(int32_t Frequency) const;
    void SetDDC1FrequencyLocked(int32_t Frequency);
    void RetuneStreams();
    bool StartDDCThread();
    void StopDDCThread();
    void StopStreams();

    std::mutex m_lock; // serialises the operations; never taken by a streaming thread
    bool m_open = false;
    bool m_power = false;
    TFrontEnd m_frontEnd;
    uint32_t m_ddc1Type = 0;
    int32_t m_ddc1Frequency = 15000000;
    TDDCDeviceChannel m_channels[ChannelCount];
    uint32_t m_ddc1Samples = 0; // running DDC1 stream's block size, 0 = stopped
    // Each channel's running DDC2 and audio streams' block sizes, 0 = stopped.
    uint32_t m_ddc2Samples[ChannelCount] = {};
    uint32_t m_audioSamples[ChannelCount] = {};

    std::atomic<IVesmerDeviceCallback*> m_callback{nullptr};
    std::unique_ptr<TDDCStream> m_ddc;
    std::unique_ptr<TIFStream> m_if;
    TStreamThread m_ddcThread;
};
