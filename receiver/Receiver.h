#pragma once

#include "contract/VesmerAPI.h"
#include "receiver/DDCInfo.h"
#include "receiver/DemodulatorModes.h"
#include "receiver/Preselectors.h"
#include "receiver/ReceiverCallback.h"
#include "receiver/ReceiverChannel.h"
#include "receiver/ReceiverInfo.h"
#include "receiver/ReceiverSpectra.h"
#include "receiver/ResolutionLadder.h"
#include "receiver/StreamRates.h"
#include "record/Recorder.h"

#include <wx/string.h>

#include <atomic>
#include <cstdint>
#include <memory>

// The program's model of one opened receiver: it owns the device, keeps a copy
// of every setting it has sent, clamps every request (requests are never
// refused) and reports every change to its one listener. It also receives the
// library's sample streams and turns them into spectra and audio.
//
// It keeps the life cycle, power, the front end and DDC1 itself; each channel
// is a TReceiverChannel, to which every channel operation is handed, and the
// spectra go to the listener through TReceiverSpectra.
//
// All public operations run on the user-interface thread; the stream callbacks
// run on the library's threads. A change notification raises m_busy, during
// which setters called by the listener do not act again (some only repeat
// their change code so the listener shows the stored value).
class TReceiver final : public IVesmerDeviceCallback, private TChannelHost
{
public:
    TReceiver();
    ~TReceiver();
    TReceiver(const TReceiver&) = delete;
    TReceiver& operator=(const TReceiver&) = delete;

    // Info: the enumerator's record, or null for the demo receiver.
    bool Open(const VesmerDeviceInfo* Info);
    void Close();

    void SetCallback(TReceiverCallback* Callback)
    {
        m_callback.store(Callback, std::memory_order_release);
    }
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
    void GetPreselectors(uint32_t* Low, uint32_t* High) const
    {
        *Low = m_preselectorLow;
        *High = m_preselectorHigh;
    }
    // The edges of the preselector tables (Preselectors.h), in Hz.
    static uint32_t GetPreselectorLow(uint32_t Index) { return GetPreselectorLowEdge(Index); }
    static uint32_t GetPreselectorHigh(uint32_t Index) { return GetPreselectorHighEdge(Index); }

    // IF spectrum.
    void SetIFRBW(uint32_t Index);
    uint32_t GetIFRBW() const { return m_ifRBW; }
    void GetIFRBWs(double* RBWs) const { IFLadder.GetRBWs(IFSampleRate, RBWs); }

    // DDC1.
    uint32_t GetDDC1TypeCount() const { return m_ddc1TypeCount; }
    void GetDDC1TypeInfo(uint32_t Type, TDDCInfo* Info);
    TDDCInfo* GetDDC1Info(TDDCInfo* Info) const;
    TDDCInfo* GetDDC2Info(TDDCInfo* Info) const;
    void SetDDC1Type(uint32_t Type);
    uint32_t GetDDC1Type() const { return m_ddc1Type; }
    void SetDDC1RBW(uint32_t Index);
    uint32_t GetDDC1RBW() const { return m_ddc1RBW; }
    void GetDDC1RBWs(double* RBWs) const { StreamLadder.GetRBWs(m_ddc1Info.SampleRate, RBWs); }
    void SetDDC1Frequency(int32_t Frequency);
    int32_t GetDDC1Frequency() const { return m_ddc1Frequency; }

    // Channels: Channel is below GetDeviceInfo().ChannelCount. Each operation is
    // the channel's own (TReceiverChannel).
    uint32_t GetChannelCount() const { return m_channels ? m_deviceInfo.ChannelCount : 0; }
    void SetActiveChannel(uint32_t Channel);
    uint32_t GetActiveChannel() const { return m_activeChannel; }

    void SetDDC2Frequency(uint32_t Channel, int32_t Frequency)
    {
        m_channels[Channel].SetDDC2Frequency(Frequency);
    }
    int32_t GetDDC2Frequency(uint32_t Channel) const
    {
        return m_channels[Channel].GetDDC2Frequency();
    }
    int32_t GetDDC2AbsoluteFrequency(uint32_t Channel) const
    {
        return m_channels[Channel].GetDDC2AbsoluteFrequency();
    }
    void SetFrequency(uint32_t Channel, int32_t Frequency)
    {
        m_channels[Channel].SetFrequency(Frequency);
    }
    int32_t GetFrequency(uint32_t Channel) const { return m_channels[Channel].GetFrequency(); }
    void SetDemodulatorOffset(uint32_t Channel, int32_t Offset)
    {
        m_channels[Channel].SetDemodulatorOffset(Offset);
    }
    int32_t GetDemodulatorOffset(uint32_t Channel) const
    {
        return m_channels[Channel].GetDemodulatorOffset();
    }
    void SetDemodulatorBandwidth(uint32_t Channel, uint32_t Bandwidth)
    {
        m_channels[Channel].SetDemodulatorBandwidth(Bandwidth);
    }
    uint32_t GetDemodulatorBandwidth(uint32_t Channel) const
    {
        return m_channels[Channel].GetDemodulatorBandwidth();
    }
    void GetDemodulatorOffsetRange(uint32_t Channel, int32_t* Min, int32_t* Max) const
    {
        m_channels[Channel].GetDemodulatorOffsetRange(Min, Max);
    }
    void GetDemodulatorBandwidthRange(uint32_t Channel, uint32_t* Min, uint32_t* Max) const
    {
        m_channels[Channel].GetDemodulatorBandwidthRange(Min, Max);
    }

    void SetDemodulatorMode(uint32_t Channel, uint32_t Mode)
    {
        m_channels[Channel].SetDemodulatorMode(Mode);
    }
    // Code, when given, receives the library's demodulator code. What a mode
    // means is in the mode table (DemodulatorModes.h).
    uint32_t GetDemodulatorMode(uint32_t Channel, uint32_t* Code = nullptr) const
    {
        return m_channels[Channel].GetDemodulatorMode(Code);
    }
    static uint32_t GetDemodulatorModeCount() { return ::GetDemodulatorModeCount(); }
    // Empty beyond the last mode.
    static wxString GetDemodulatorModeName(uint32_t Mode);
    // The sideband and CW-tone setters do nothing on a receiver that is not open.
    void SetAMSSideband(uint32_t Channel, int32_t Sideband)
    {
        if (m_channels)
            m_channels[Channel].SetAMSSideband(Sideband);
    }
    int32_t GetAMSSideband(uint32_t Channel) const { return m_channels[Channel].GetAMSSideband(); }
    void SetDSBSideband(uint32_t Channel, int32_t Sideband)
    {
        if (m_channels)
            m_channels[Channel].SetDSBSideband(Sideband);
    }
    int32_t GetDSBSideband(uint32_t Channel) const { return m_channels[Channel].GetDSBSideband(); }
    void SetISBSideband(uint32_t Channel, int32_t Sideband)
    {
        if (m_channels)
            m_channels[Channel].SetISBSideband(Sideband);
    }
    int32_t GetISBSideband(uint32_t Channel) const { return m_channels[Channel].GetISBSideband(); }
    void SetCWTone(uint32_t Channel, int32_t Tone)
    {
        if (m_channels)
            m_channels[Channel].SetCWTone(Tone);
    }
    int32_t GetCWTone(uint32_t Channel) const { return m_channels[Channel].GetCWTone(); }

    void SetDDC2RBW(uint32_t Channel, uint32_t Index) { m_channels[Channel].SetDDC2RBW(Index); }
    uint32_t GetDDC2RBW(uint32_t Channel) const { return m_channels[Channel].GetDDC2RBW(); }
    // Every channel offers the same list.
    void GetDDC2RBWs(uint32_t, double* RBWs) const
    {
        StreamLadder.GetRBWs(m_ddc2Info.SampleRate, RBWs);
    }
    void SetAudioRBW(uint32_t Channel, uint32_t Index) { m_channels[Channel].SetAudioRBW(Index); }
    uint32_t GetAudioRBW(uint32_t Channel) const { return m_channels[Channel].GetAudioRBW(); }
    void GetAudioRBWs(uint32_t, double* RBWs) const { StreamLadder.GetRBWs(AudioSampleRate, RBWs); }

    void SetVolume(uint32_t Channel, uint32_t Volume)
    {
        m_channels[Channel].GetAudio().SetVolume(Volume);
    }
    uint32_t GetVolume(uint32_t Channel) const
    {
        return m_channels[Channel].GetAudio().GetVolume();
    }
    // Mute and squelch do nothing on a receiver that is not open.
    void SetMute(uint32_t Channel, bool Mute)
    {
        if (m_channels)
            m_channels[Channel].GetAudio().SetMute(Mute);
    }
    bool IsMuted(uint32_t Channel) const { return m_channels[Channel].GetAudio().IsMuted(); }
    void SetSquelched(uint32_t Channel, bool Squelched)
    {
        if (m_channels)
            m_channels[Channel].GetAudio().SetSquelched(Squelched);
    }
    void EnableAudioFilter(uint32_t Channel, bool Enable)
    {
        m_channels[Channel].GetAudio().EnableAudioFilter(Enable);
    }
    bool IsAudioFilterEnabled(uint32_t Channel) const
    {
        return m_channels[Channel].GetAudio().IsAudioFilterEnabled();
    }
    void SetAudioFilter(uint32_t Channel, uint32_t Low, uint32_t High, double Deemphasis)
    {
        m_channels[Channel].GetAudio().SetAudioFilter(Low, High, Deemphasis);
    }
    void GetAudioFilter(uint32_t Channel, uint32_t* Low, uint32_t* High, double* Deemphasis) const
    {
        m_channels[Channel].GetAudio().GetAudioFilter(Low, High, Deemphasis);
    }
    void SetAGC(uint32_t Channel, uint32_t AGC) { m_channels[Channel].GetAudio().SetAGC(AGC); }
    uint32_t GetAGC(uint32_t Channel) const { return m_channels[Channel].GetAudio().GetAGC(); }
    void SetGain(uint32_t Channel, int32_t Gain) { m_channels[Channel].GetAudio().SetGain(Gain); }
    int32_t GetGain(uint32_t Channel) const { return m_channels[Channel].GetAudio().GetGain(); }

    // Measurements, read from the device on every call.
    float GetSignalLevel(uint32_t Channel) { return m_channels[Channel].GetSignalLevel(); }
    int32_t GetTuneError(uint32_t Channel) { return m_channels[Channel].GetTuneError(); }
    double GetAMDepth(uint32_t Channel) { return m_channels[Channel].GetAMDepth(); }
    int32_t GetFMDeviation(uint32_t Channel) { return m_channels[Channel].GetFMDeviation(); }
    bool IsAMSLocked(uint32_t Channel) { return m_channels[Channel].IsAMSLocked(); }
    bool IsDSBLocked(uint32_t Channel) { return m_channels[Channel].IsDSBLocked(); }
    double GetCurrentGain(uint32_t Channel)
    {
        return m_channels[Channel].GetAudio().GetCurrentGain();
    }

    // Recording of the DDC1 band and the active channel's DDC2 band and audio
    // (as the sound card gets it), into Folder. The channel stays the one that
    // was active at the start. A change of the DDC1 type ends the recording.
    bool StartRecording(bool DDC1, bool DDC2, bool Audio, TRecordFormat Format,
                        const std::string& Folder, std::string* Error);
    void StopRecording() { m_recorder.Stop(); }
    TRecordStatus GetRecordingStatus() const { return m_recorder.GetStatus(); }
    // For tests: the recorder itself, to set its seams.
    TRecorder& GetRecorder() { return m_recorder; }

    // Stream callbacks, on the library's threads.
    void IFCallback(IVesmerDevice* Device, const int16_t* Samples, uint32_t SampleCount,
                    uint16_t Peak, uint32_t Reserved) override;
    void DDC1StreamCallback(IVesmerDevice* Device, const void* Samples, uint32_t SampleCount,
                            uint32_t BitsPerSample) override;
    int32_t IgnoredCallbackA(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }
    void DDC2StreamCallback(IVesmerDevice* Device, uint32_t Channel, const float* Samples,
                            uint32_t SampleCount) override;
    void IgnoredCallbackB(IVesmerDevice*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t) override
    {
    }
    void AudioStreamCallback(IVesmerDevice* Device, uint32_t Channel, const float* Reserved,
                             float* Samples, uint32_t SampleCount) override;
    int32_t IgnoredCallbackC(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }

private:
    // TChannelHost: what the channels ask of their receiver.
    bool IsBusy() const override { return m_busy != 0; }
    bool IsStreaming() const override { return m_power; }
    void NotifyChannelChange(uint32_t Channel, TChannelChange Code) override;
    int32_t GetDDC1Centre() const override { return m_ddc1Frequency; }
    const VesmerDDCInfo& GetDDC1Band() const override { return m_ddc1Info; }
    const VesmerDDCInfo& GetDDC2Band() const override { return m_ddc2Info; }
    bool ReadDDC1Centre() override;
    void FollowDDC1Centre() override { ApplyDDC1Frequency(false); }

    void NotifyChange(TReceiverChange Code);

    void ApplyPower();
    void StartDDC1();
    void StartChannelStreams();

    void UpdateCompensation();
    void ApplyDDC1Type();
    void ApplyDDC2Type();
    void ReadDDCInfo(uint32_t Type, VesmerDDCInfo& Info);
    void ApplyDDC1Frequency(bool ToDevice);

    IVesmerDevice* m_device;
    // Written on the user-interface thread, read by the stream callbacks.
    std::atomic<TReceiverCallback*> m_callback;
    // The spectra's way from the streams to the listener.
    TReceiverSpectra m_spectra;
    int32_t m_busy;
    VesmerDeviceInfo m_deviceInfo;
    bool m_power;
    uint32_t m_attenuator;
    bool m_preamp;
    std::unique_ptr<TReceiverChannel[]> m_channels;
    uint32_t m_activeChannel;
    uint32_t m_ifRBW;
    // Written by the IF callback, read by the user-interface thread.
    std::atomic<uint16_t> m_adcLevel;
    uint32_t m_ddc1Type;
    VesmerDDCInfo m_ddc1Info;
    uint32_t m_ddc1TypeCount;
    int32_t m_ddc1Frequency;
    uint32_t m_ddc1RBW;
    uint32_t m_ddc1BufferSamples;
    uint32_t m_ddc2Type;
    VesmerDDCInfo m_ddc2Info;
    uint32_t m_preselectorLow;
    uint32_t m_preselectorHigh;
    // Takes the raw stream blocks while recording.
    TRecorder m_recorder;
};
