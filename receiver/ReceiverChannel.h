#pragma once

#include "contract/VesmerAPI.h"
#include "receiver/ChangeCode.h"
#include "receiver/ChannelAudio.h"
#include "receiver/ChannelHost.h"
#include "receiver/ResolutionLadder.h"
#include "receiver/SpectrumTap.h"

#include <atomic>
#include <cstdint>

// Largest DDC2 and audio transform.
constexpr uint32_t MaxChannelFFTSize = StreamLadder.GetLargestSize();

// One DDC2 channel of an open receiver: its frequencies, demodulator, audio
// settings and its DDC2 and audio spectra. It keeps a copy of every setting it
// has sent to the device, clamps every request and reports every change through
// its host, by the receiver's setter discipline: while the host is busy (a
// notification is being delivered) a setter does not act, and some only repeat
// their change code so the listener shows the stored value.
//
// Everything runs on the user-interface thread except the stream side
// (GetDDC2Tap, GetAudioTap and the audio's SilenceOrScale, on the library's
// threads): the taps have locks of their own.
class TReceiverChannel
{
public:
    TReceiverChannel();
    TReceiverChannel(const TReceiverChannel&) = delete;
    TReceiverChannel& operator=(const TReceiverChannel&) = delete;

    // Reads the channel's state from Device and sends it the opening defaults;
    // Index is the channel's number on the device.
    void Open(TChannelHost& Host, IVesmerDevice& Device, uint32_t Index, bool Active);

    // Frequencies.
    void SetDDC2Frequency(int32_t Frequency);
    int32_t GetDDC2Frequency() const { return m_ddc2Frequency; }
    int32_t GetDDC2AbsoluteFrequency() const { return m_ddc2AbsoluteFrequency; }
    void SetFrequency(int32_t Frequency);
    int32_t GetFrequency() const { return m_frequency; }
    void SetDemodulatorOffset(int32_t Offset);
    int32_t GetDemodulatorOffset() const { return m_demodulatorOffset; }
    void SetDemodulatorBandwidth(uint32_t Bandwidth);
    uint32_t GetDemodulatorBandwidth() const { return m_demodulatorBandwidth; }
    void GetDemodulatorOffsetRange(int32_t* Min, int32_t* Max) const;
    void GetDemodulatorBandwidthRange(uint32_t* Min, uint32_t* Max) const;

    // Demodulator.
    void SetDemodulatorMode(uint32_t Mode);
    uint32_t GetDemodulatorMode(uint32_t* Code) const;
    void SetAMSSideband(int32_t Sideband);
    int32_t GetAMSSideband() const { return m_amsSideband; }
    void SetDSBSideband(int32_t Sideband);
    int32_t GetDSBSideband() const { return m_dsbSideband; }
    void SetISBSideband(int32_t Sideband);
    int32_t GetISBSideband() const { return m_isbSideband; }
    void SetCWTone(int32_t Tone);
    int32_t GetCWTone() const { return m_cwTone; }

    // Spectrum sizes.
    void SetDDC2RBW(uint32_t Index);
    uint32_t GetDDC2RBW() const { return m_ddc2RBW; }
    void SetAudioRBW(uint32_t Index);
    uint32_t GetAudioRBW() const { return m_audioRBW; }

    // What follows the demodulator: AGC, gain, audio filter, volume, and the
    // flags that silence it.
    TChannelAudio& GetAudio() { return m_audio; }
    const TChannelAudio& GetAudio() const { return m_audio; }

    // Measurements, read from the device on every call.
    float GetSignalLevel();
    int32_t GetTuneError();
    double GetAMDepth();
    int32_t GetFMDeviation();
    bool IsAMSLocked();
    bool IsDSBLocked();

    // What the receiver asks of every channel.
    // Starts the DDC2 and audio streams (nothing while not streaming).
    void StartStreams();
    // DDC1 moved: the channel's absolute frequencies follow.
    void FollowDDC1();
    // Brings the DDC2 band back inside a changed DDC1 band.
    void KeepInsideDDC1();
    // The DDC2 type changed: spectrum, DDC2 band and demodulator are fitted
    // to the new band.
    void FitToDDC2();
    // The front end changed the corrections.
    void UpdateDDC2Compensation();

    // Stream side.
    TSpectrumTap& GetDDC2Tap() { return m_ddc2Tap; }
    TSpectrumTap& GetAudioTap() { return m_audioTap; }

private:
    void Notify(TChannelChange Code);
    void ApplyDDC2Frequency();
    void UpdateDDC2Centre();
    void ApplyDemodulatorOffset();
    void ApplyDemodulatorBandwidth();
    void ApplyDemodulatorMode();
    void SetDemodulatorParam(uint32_t Code, int32_t TReceiverChannel::*Member, int32_t Value,
                             TChannelChange ChangeCode);
    void SetupDDC2Spectrum();
    void SetupAudioSpectrum();
    // Half the room DDC2 has to move inside DDC1; unsigned as the device
    // reports the bandwidths.
    uint32_t GetDDC2Half() const;

    TChannelHost* m_host;
    IVesmerDevice* m_device;
    uint32_t m_index;
    int32_t m_ddc2Frequency;         // relative to the DDC1 centre
    int32_t m_ddc2AbsoluteFrequency; // DDC2 frequency + DDC1 frequency
    uint32_t m_ddc2RBW;              // index into StreamLadder
    TSpectrumTap m_ddc2Tap;
    int32_t m_demodulatorOffset; // relative to the DDC2 centre
    int32_t m_frequency;         // tuned frequency
    uint32_t m_demodulatorBandwidth;
    uint32_t m_demodulatorMode; // index into the mode table
    int32_t m_amsSideband;
    int32_t m_dsbSideband;
    int32_t m_isbSideband;
    int32_t m_cwTone;
    uint32_t m_audioRBW; // index into StreamLadder
    TSpectrumTap m_audioTap;
    uint32_t m_audioBufferSamples;
    TChannelAudio m_audio;
};
