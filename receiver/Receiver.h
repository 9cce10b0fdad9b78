#pragma once

#include "contract/VesmerAPI.h"
#include "receiver/DDCInfo.h"
#include "receiver/ReceiverCallback.h"
#include "receiver/ReceiverChannel.h"
#include "receiver/ReceiverInfo.h"
#include "receiver/ResolutionLadder.h"
#include "receiver/SpectrumTap.h"
#include "record/Recorder.h"

#include <wx/string.h>
#include <wx/thread.h>

#include <atomic>
#include <cstdint>

// Largest IF transform.
constexpr uint32_t MaxIFFFTSize = IFLadder.GetLargestSize();
// Largest DDC1 transform.
constexpr uint32_t MaxDDC1FFTSize = StreamLadder.GetLargestSize();

// The program's model of one opened receiver: it owns the device, keeps a copy
// of every setting it has sent, clamps every request (requests are never
// refused) and reports every change to its one listener. It also receives the
// library's sample streams and turns them into spectra and audio.
//
// All public operations run on the user-interface thread; the stream callbacks
// run on the library's threads. A change notification raises m_busy, during
// which setters called by the listener do not act again (some only repeat
// their change code so the listener shows the stored value).
class TReceiver final : public IVesmerDeviceCallback
{
public:
    TReceiver();
    ~TReceiver();
    TReceiver(const TReceiver&) = delete;
    TReceiver& operator=(const TReceiver&) = delete;

    // Info: the enumerator's record, or null for the demo receiver.
    bool Open(const VesmerDeviceInfo* Info);
    void Close();

    void SetCallback(TReceiverCallback* Callback);
    const VesmerDeviceInfo& GetDeviceInfo() const { return m_deviceInfo; }
    // The same record as the views see it.
    TReceiverInfo GetReceiverInfo() const;
    bool IsConnected();

    // Power.
    void SetPower(bool Power);
    bool IsPowered() const { return m_power; }
    // Re-reads the device's power state; notices a receiver that switched
    // itself off.
    bool CheckPower();
    uint16_t GetADCLevel() const { return m_adcLevel.load(std::memory_order_relaxed); }

    // Front end.
    void SetAttenuator(uint32_t Index);
    uint32_t GetAttenuator() const { return m_attenuator; }
    void SetPreamp(bool Preamp);
    bool GetPreamp() const { return m_preamp; }
    void SetPreselectors(uint32_t Low, uint32_t High);
    void GetPreselectors(uint32_t* Low, uint32_t* High) const;
    static uint32_t GetPreselectorLow(uint32_t Index);
    static uint32_t GetPreselectorHigh(uint32_t Index);

    // IF spectrum.
    void SetIFRBW(uint32_t Index);
    uint32_t GetIFRBW() const { return m_ifRBW; }
    void GetIFRBWs(double* RBWs) const;

    // DDC1.
    uint32_t GetDDC1TypeCount() const { return m_ddc1TypeCount; }
    void GetDDC1TypeInfo(uint32_t Type, TDDCInfo* Info);
    TDDCInfo* GetDDC1Info(TDDCInfo* Info) const;
    TDDCInfo* GetDDC2Info(TDDCInfo* Info) const;
    void SetDDC1Type(uint32_t Type);
    uint32_t GetDDC1Type() const { return m_ddc1Type; }
    void SetDDC1RBW(uint32_t Index);
    uint32_t GetDDC1RBW() const { return m_ddc1RBW; }
    void GetDDC1RBWs(double* RBWs) const;
    void SetDDC1Frequency(int32_t Frequency);
    int32_t GetDDC1Frequency() const { return m_ddc1Frequency; }

    // Channels: Channel is below GetDeviceInfo().ChannelCount.
    uint32_t GetChannelCount() const { return m_channels ? m_deviceInfo.ChannelCount : 0; }
    void SetActiveChannel(uint32_t Channel);
    uint32_t GetActiveChannel() const { return m_activeChannel; }

    void SetDDC2Frequency(uint32_t Channel, int32_t Frequency);
    int32_t GetDDC2Frequency(uint32_t Channel) const;
    int32_t GetDDC2AbsoluteFrequency(uint32_t Channel) const;
    void SetFrequency(uint32_t Channel, int32_t Frequency);
    int32_t GetFrequency(uint32_t Channel) const;
    void SetDemodulatorOffset(uint32_t Channel, int32_t Offset);
    int32_t GetDemodulatorOffset(uint32_t Channel) const;
    void SetDemodulatorBandwidth(uint32_t Channel, uint32_t Bandwidth);
    uint32_t GetDemodulatorBandwidth(uint32_t Channel) const;
    void GetDemodulatorOffsetRange(uint32_t Channel, int32_t* Min, int32_t* Max) const;
    void GetDemodulatorBandwidthRange(uint32_t Channel, uint32_t* Min, uint32_t* Max) const;

    void SetDemodulatorMode(uint32_t Channel, uint32_t Mode);
    // Code, when given, receives the library's demodulator code. What a mode
    // means is in the mode table (DemodulatorModes.h).
    uint32_t GetDemodulatorMode(uint32_t Channel, uint32_t* Code = nullptr) const;
    static uint32_t GetDemodulatorModeCount();
    // Empty beyond the last mode.
    static wxString GetDemodulatorModeName(uint32_t Mode);
    void SetAMSSideband(uint32_t Channel, int32_t Sideband);
    int32_t GetAMSSideband(uint32_t Channel) const;
    void SetDSBSideband(uint32_t Channel, int32_t Sideband);
    int32_t GetDSBSideband(uint32_t Channel) const;
    void SetISBSideband(uint32_t Channel, int32_t Sideband);
    int32_t GetISBSideband(uint32_t Channel) const;
    void SetCWTone(uint32_t Channel, int32_t Tone);
    int32_t GetCWTone(uint32_t Channel) const;

    void SetDDC2RBW(uint32_t Channel, uint32_t Index);
    uint32_t GetDDC2RBW(uint32_t Channel) const;
    void GetDDC2RBWs(uint32_t Channel, double* RBWs) const;
    void SetAudioRBW(uint32_t Channel, uint32_t Index);
    uint32_t GetAudioRBW(uint32_t Channel) const;
    void GetAudioRBWs(uint32_t Channel, double* RBWs) const;

    void SetVolume(uint32_t Channel, uint32_t Volume);
    uint32_t GetVolume(uint32_t Channel) const;
    void SetMute(uint32_t Channel, bool Mute);
    bool IsMuted(uint32_t Channel) const;
    void SetSquelched(uint32_t Channel, bool Squelched);
    void EnableAudioFilter(uint32_t Channel, bool Enable);
    bool IsAudioFilterEnabled(uint32_t Channel) const;
    void SetAudioFilter(uint32_t Channel, uint32_t Low, uint32_t High, double Deemphasis);
    void GetAudioFilter(uint32_t Channel, uint32_t* Low, uint32_t* High, double* Deemphasis) const;
    void SetAGC(uint32_t Channel, uint32_t AGC);
    uint32_t GetAGC(uint32_t Channel) const;
    void SetGain(uint32_t Channel, int32_t Gain);
    int32_t GetGain(uint32_t Channel) const;

    // Measurements, read from the device on every call.
    float GetSignalLevel(uint32_t Channel);
    int32_t GetTuneError(uint32_t Channel);
    double GetAMDepth(uint32_t Channel);
    int32_t GetFMDeviation(uint32_t Channel);
    bool IsAMSLocked(uint32_t Channel);
    bool IsDSBLocked(uint32_t Channel);
    double GetCurrentGain(uint32_t Channel);

    // Recording of the DDC1 band and the active channel's DDC2 band and audio
    // (as the sound card gets it), into Folder. The channel stays the one that
    // was active at the start. A change of the DDC1 type ends the recording.
    bool StartRecording(bool DDC1, bool DDC2, bool Audio, TRecordFormat Format,
                        const std::string& Folder, std::string* Error);
    void StopRecording();
    TRecordStatus GetRecordingStatus() const { return m_recorder.GetStatus(); }
    // For tests: the recorder itself, to set its seams.
    TRecorder& GetRecorder() { return m_recorder; }

    // Stream callbacks, on the library's threads.
    void IFCallback(IVesmerDevice* Device, const int16_t* Samples, uint32_t SampleCount,
                    uint16_t Peak, uint32_t Reserved) override;
    void DDC1StreamCallback(IVesmerDevice* Device, const void* Samples, uint32_t SampleCount,
                            uint32_t BitsPerSample) override;
    int32_t IgnoredCallbackA(IVesmerDevice* Device, uint32_t Reserved1, uint32_t Reserved2,
                             uint32_t Reserved3) override;
    void DDC2StreamCallback(IVesmerDevice* Device, uint32_t Channel, const float* Samples,
                            uint32_t SampleCount) override;
    void IgnoredCallbackB(IVesmerDevice* Device, uint32_t Reserved1, uint32_t Reserved2,
                          uint32_t Reserved3, uint32_t Reserved4, uint32_t Reserved5,
                          uint32_t Reserved6) override;
    void AudioStreamCallback(IVesmerDevice* Device, uint32_t Channel, const float* Reserved,
                             float* Samples, uint32_t SampleCount) override;
    int32_t IgnoredCallbackC(IVesmerDevice* Device, uint32_t Reserved1, uint32_t Reserved2,
                             uint32_t Reserved3) override;

private:
    void NotifyChange(TReceiverChange Code);
    void NotifyChannelChange(uint32_t Channel, TChannelChange Code);

    void ApplyPower();
    void StartDDC1();
    void StartDDC2(uint32_t Channel);
    void StartAudio(uint32_t Channel);
    void InitChannel(uint32_t Channel);

    void UpdateCompensation();
    void ApplyDDC1Type();
    void ApplyDDC2Type();
    void ReadDDCInfo(uint32_t Type, VesmerDDCInfo& Info);
    void ApplyDDC1Frequency(bool ToDevice);
    void ApplyDDC2Frequency(uint32_t Channel);
    void UpdateDDC2Centre(uint32_t Channel);
    void ApplyDemodulatorOffset(uint32_t Channel);
    void ApplyDemodulatorBandwidth(uint32_t Channel);
    void ApplyDemodulatorMode(uint32_t Channel);
    void ApplyAGC(uint32_t Channel);
    void UpdateVolumeGain(uint32_t Channel);
    void SetChannelFlag(uint32_t Channel, uint32_t Flag, bool Set);
    void SetDemodulatorParam(uint32_t Channel, uint32_t Code, int32_t TReceiverChannel::*Member,
                             int32_t Value, TChannelChange ChangeCode);
    // Half the room DDC2 has to move inside DDC1; unsigned as the device
    // reports the bandwidths.
    uint32_t GetDDC2Half() const;
    void ClampDDC2Frequency(uint32_t Channel);

    // Whether the listener would show a spectrum of the stream now (always without one).
    bool IsSpectrumWanted(TSpectrumStream Stream, uint32_t Channel) const;
    void SetupIFSpectrum();
    void SetupDDC1Spectrum();
    void SetupDDC2Spectrum(uint32_t Channel);
    void SetupAudioSpectrum(uint32_t Channel);
    void UpdateIFCompensation();
    void UpdateDDC1Compensation();
    void UpdateDDC2Compensation(uint32_t Channel);

    IVesmerDevice* m_device;
    // Written on the user-interface thread, read by the stream callbacks.
    std::atomic<TReceiverCallback*> m_callback;
    int32_t m_busy;
    VesmerDeviceInfo m_deviceInfo;
    bool m_power;
    uint32_t m_attenuator;
    bool m_preamp;
    TReceiverChannel* m_channels;
    uint32_t m_activeChannel;
    uint32_t m_ifRBW;
    TSpectrumTap m_ifTap;
    // Written by the IF callback, read by the user-interface thread.
    std::atomic<uint16_t> m_adcLevel;
    uint32_t m_ddc1Type;
    VesmerDDCInfo m_ddc1Info;
    uint32_t m_ddc1TypeCount;
    int32_t m_ddc1Frequency;
    uint32_t m_ddc1RBW;
    TSpectrumTap m_ddc1Tap;
    uint32_t m_ddc1BufferSamples;
    uint32_t m_ddc2Type;
    VesmerDDCInfo m_ddc2Info;
    uint32_t m_preselectorLow;
    uint32_t m_preselectorHigh;
    // Takes the raw stream blocks while recording.
    TRecorder m_recorder;
};
