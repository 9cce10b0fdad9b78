// TReceiver: a channel's opening defaults, spectrum sizes, audio, AGC and
// gain, the active channel, and the measurements.
#include "receiver/Receiver.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/StreamRates.h"

namespace
{
// Volume runs from 0 to 31 and becomes a gain of Volume / 31. Example: 20 gives about 0.645.
constexpr uint32_t MaxVolume = 31;

struct TAGCSetting
{
    double AttackTime;
    double DecayTime;
    double ReferenceLevel;
};

// Slow, medium, fast; index 0 is off.
constexpr TAGCSetting AGCSettings[] = {
    {0.025, 4.0, -15.0},
    {0.015, 2.0, -15.0},
    {0.005, 0.2, -15.0},
};
} // namespace

// This follows the same order as TReceiverChannel::Open, with the absolute frequency set before
// the spectrum setup that reads it. It then also resets the audio filter, AGC, gain and volume,
// and the flags.
void TReceiver::InitChannel(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    m_device->GetDDC2Frequency(Channel, &C.m_ddc2Frequency);
    C.m_ddc2AbsoluteFrequency = C.m_ddc2Frequency + m_ddc1Frequency;
    C.m_ddc2RBW = 0;
    SetupDDC2Spectrum(Channel);
    m_device->GetDemodulatorFrequency(Channel, &C.m_demodulatorOffset);
    C.m_frequency = C.m_demodulatorOffset + C.m_ddc2AbsoluteFrequency;
    m_device->GetDemodulatorFilterBandwidth(Channel, &C.m_demodulatorBandwidth);

    C.m_demodulatorMode = 0;
    m_device->SetDemodulatorMode(Channel, GetDemodulatorModeInfo(0).Code);
    const int32_t Both = static_cast<int32_t>(TSideband::Both);
    C.m_amsSideband = Both;
    m_device->SetDemodulatorParam(Channel, VESMER_PARAM_AMS_SIDEBAND, &C.m_amsSideband, 4);
    C.m_dsbSideband = Both;
    m_device->SetDemodulatorParam(Channel, VESMER_PARAM_DSB_SIDEBAND, &C.m_dsbSideband, 4);
    C.m_isbSideband = Both;
    m_device->SetDemodulatorParam(Channel, VESMER_PARAM_ISB_SIDEBAND, &C.m_isbSideband, 4);
    C.m_cwTone = 800;
    m_device->SetDemodulatorParam(Channel, VESMER_PARAM_CW_TONE, &C.m_cwTone, 4);

    C.m_audioRBW = 0;
    SetupAudioSpectrum(Channel);
    C.m_audioFilterEnabled = false;
    C.m_audioFilterLow = 300;
    C.m_audioFilterHigh = 3000;
    C.m_deemphasis = 0.0;
    m_device->SetAudioFilterEnabled(Channel, 0);
    m_device->SetAudioFilterParams(Channel, 300, 3000, 0.0);

    // AGC 1 selects the first row of AGCSettings, the slow one.
    C.m_agc = 1;
    ApplyAGC(Channel);
    C.m_gain = 0;
    m_device->SetGain(Channel, 0.0);
    C.m_volume = 20;
    UpdateVolumeGain(Channel);
    // The active channel starts with no flags at all, clearing mute and squelch; every other
    // channel starts as inactive only.
    C.m_flags.store(Channel == m_activeChannel ? 0 : CHANNEL_INACTIVE, std::memory_order_relaxed);
}

void TReceiver::SetDDC2RBW(uint32_t Channel, uint32_t Index)
{
    // While busy the request is dropped without any notification.
    if (m_busy)
        return;
    Index = TResolutionLadder::Clamp(Index);
    TReceiverChannel& C = m_channels[Channel];
    if (Index == C.m_ddc2RBW)
        return;
    C.m_ddc2RBW = Index;
    SetupDDC2Spectrum(Channel);
    NotifyChannelChange(Channel, TChannelChange::DDC2RBW);
}

uint32_t TReceiver::GetDDC2RBW(uint32_t Channel) const
{
    return m_channels[Channel].m_ddc2RBW;
}

void TReceiver::GetDDC2RBWs(uint32_t, double* RBWs) const
{
    // The channel argument is unused: the ladder's RBWs depend only on the shared DDC2 sample
    // rate.
    StreamLadder.GetRBWs(m_ddc2Info.SampleRate, RBWs);
}

void TReceiver::SetAudioRBW(uint32_t Channel, uint32_t Index)
{
    if (m_busy)
        return;
    Index = TResolutionLadder::Clamp(Index);
    TReceiverChannel& C = m_channels[Channel];
    if (Index == C.m_audioRBW)
        return;
    C.m_audioRBW = Index;
    SetupAudioSpectrum(Channel);
    NotifyChannelChange(Channel, TChannelChange::AudioRBW);
}

uint32_t TReceiver::GetAudioRBW(uint32_t Channel) const
{
    return m_channels[Channel].m_audioRBW;
}

void TReceiver::GetAudioRBWs(uint32_t, double* RBWs) const
{
    StreamLadder.GetRBWs(AudioSampleRate, RBWs);
}

void TReceiver::SetVolume(uint32_t Channel, uint32_t Volume)
{
    if (!m_busy)
    {
        if (Volume > MaxVolume)
            Volume = MaxVolume;
        TReceiverChannel& C = m_channels[Channel];
        if (Volume != C.m_volume)
        {
            C.m_volume = Volume;
            UpdateVolumeGain(Channel);
        }
    }
    // The notification is sent even when busy, unchanged or clamped, so the listener always
    // redraws the stored volume.
    NotifyChannelChange(Channel, TChannelChange::Volume);
}

void TReceiver::UpdateVolumeGain(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    // The gain is stored as a relaxed atomic because the audio path on the library's threads reads
    // it to scale each block.
    C.m_volumeGain.store(static_cast<float>(C.m_volume) / MaxVolume, std::memory_order_relaxed);
}

uint32_t TReceiver::GetVolume(uint32_t Channel) const
{
    return m_channels[Channel].m_volume;
}

void TReceiver::SetChannelFlag(uint32_t Channel, uint32_t Flag, bool Set)
{
    // Nothing is done while no channel array exists.
    if (!m_channels)
        return;
    // Only this thread writes the flags; the audio callback reads them.
    std::atomic<uint32_t>& Flags = m_channels[Channel].m_flags;
    const uint32_t Old = Flags.load(std::memory_order_relaxed);
    // A plain load and store is enough instead of a read-modify-write, because no other thread
    // stores these flags.
    Flags.store(Set ? Old | Flag : Old & ~Flag, std::memory_order_relaxed);
}

void TReceiver::SetMute(uint32_t Channel, bool Mute)
{
    if (!m_channels)
        return;
    // There is no busy check here: the flag changes and Flags is notified even during a
    // notification.
    SetChannelFlag(Channel, CHANNEL_MUTED, Mute);
    NotifyChannelChange(Channel, TChannelChange::Flags);
}

bool TReceiver::IsMuted(uint32_t Channel) const
{
    return (m_channels[Channel].m_flags.load(std::memory_order_relaxed) & CHANNEL_MUTED) != 0;
}

void TReceiver::SetSquelched(uint32_t Channel, bool Squelched)
{
    if (!m_channels)
        return;
    SetChannelFlag(Channel, CHANNEL_SQUELCHED, Squelched);
    NotifyChannelChange(Channel, TChannelChange::Flags);
}

void TReceiver::SetActiveChannel(uint32_t Channel)
{
    if (m_busy)
    {
        NotifyChange(TReceiverChange::ActiveChannel);
        return;
    }
    // With no channels the request is dropped without a notification.
    const uint32_t Count = m_deviceInfo.ChannelCount;
    if (Count == 0)
        return;
    // Worked example: with 4 channels, a request of 9 becomes 3.
    if (Channel >= Count)
        Channel = Count - 1;
    if (Channel == m_activeChannel)
        return;
    m_activeChannel = Channel;
    NotifyChange(TReceiverChange::ActiveChannel);
    // Every channel's inactive flag is rewritten after the change is announced, so exactly one
    // channel is left without it.
    for (uint32_t i = 0; i < Count; i++)
        SetChannelFlag(i, CHANNEL_INACTIVE, i != m_activeChannel);
}

void TReceiver::EnableAudioFilter(uint32_t Channel, bool Enable)
{
    if (!m_busy)
    {
        TReceiverChannel& C = m_channels[Channel];
        if (Enable != C.m_audioFilterEnabled)
        {
            C.m_audioFilterEnabled = Enable;
            m_device->SetAudioFilterEnabled(Channel, Enable);
        }
    }
    // As with volume, the change code is sent in every case, so the listener shows the stored
    // state.
    NotifyChannelChange(Channel, TChannelChange::AudioFilterEnabled);
}

bool TReceiver::IsAudioFilterEnabled(uint32_t Channel) const
{
    return m_channels[Channel].m_audioFilterEnabled;
}

void TReceiver::SetAudioFilter(uint32_t Channel, uint32_t Low, uint32_t High, double Deemphasis)
{
    if (!m_busy)
    {
        TReceiverChannel& C = m_channels[Channel];
        if (Low != C.m_audioFilterLow || High != C.m_audioFilterHigh ||
            Deemphasis != C.m_deemphasis)
        {
            // The device may adjust the band; keep what it reports.
            m_device->SetAudioFilterParams(Channel, Low, High, Deemphasis);
            // The stored band and de-emphasis come from the device's read-back, not from the
            // request.
            m_device->GetAudioFilterParams(Channel, &C.m_audioFilterLow, &C.m_audioFilterHigh,
                                           &C.m_deemphasis);
        }
    }
    NotifyChannelChange(Channel, TChannelChange::AudioFilter);
}

void TReceiver::GetAudioFilter(uint32_t Channel, uint32_t* Low, uint32_t* High,
                               double* Deemphasis) const
{
    const TReceiverChannel& C = m_channels[Channel];
    *Low = C.m_audioFilterLow;
    *High = C.m_audioFilterHigh;
    *Deemphasis = C.m_deemphasis;
}

void TReceiver::SetAGC(uint32_t Channel, uint32_t AGC)
{
    if (!m_busy)
    {
        TReceiverChannel& C = m_channels[Channel];
        if (AGC != C.m_agc)
        {
            C.m_agc = AGC;
            ApplyAGC(Channel);
        }
    }
    NotifyChannelChange(Channel, TChannelChange::AGC);
}

void TReceiver::ApplyAGC(uint32_t Channel)
{
    const uint32_t AGC = m_channels[Channel].m_agc;
    if (AGC == 0)
    {
        m_device->SetAGCEnabled(Channel, 0);
    }
    else if (AGC <= 3)
    {
        // AGC values 1 to 3 map to rows 0 to 2. For example, 2 gives the medium row with 0.015,
        // 2.0 and -15.0. The parameters are sent before AGC is enabled.
        const TAGCSetting& Setting = AGCSettings[AGC - 1];
        m_device->SetAGCParams(Channel, Setting.AttackTime, Setting.DecayTime,
                               Setting.ReferenceLevel);
        m_device->SetAGCEnabled(Channel, 1);
    }
}

uint32_t TReceiver::GetAGC(uint32_t Channel) const
{
    return m_channels[Channel].m_agc;
}

void TReceiver::SetGain(uint32_t Channel, int32_t Gain)
{
    if (!m_busy)
    {
        TReceiverChannel& C = m_channels[Channel];
        if (Gain != C.m_gain)
        {
            C.m_gain = Gain;
            // Only a changed gain is sent, but Gain is notified whatever happened.
            m_device->SetGain(Channel, Gain);
        }
    }
    NotifyChannelChange(Channel, TChannelChange::Gain);
}

int32_t TReceiver::GetGain(uint32_t Channel) const
{
    return m_channels[Channel].m_gain;
}

float TReceiver::GetSignalLevel(uint32_t Channel)
{
    float RMS = 0.0f;
    m_device->GetSignalLevel(Channel, nullptr, &RMS);
    return RMS;
}

int32_t TReceiver::GetTuneError(uint32_t Channel)
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(Channel, VESMER_STATE_TUNE_ERROR, &Value, sizeof(Value));
    return Value;
}

double TReceiver::GetAMDepth(uint32_t Channel)
{
    double Value = 0.0;
    m_device->GetDemodulatorState(Channel, VESMER_STATE_AM_DEPTH, &Value, sizeof(Value));
    return Value;
}

int32_t TReceiver::GetFMDeviation(uint32_t Channel)
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(Channel, VESMER_STATE_FM_DEVIATION, &Value, sizeof(Value));
    return Value;
}

bool TReceiver::IsAMSLocked(uint32_t Channel)
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(Channel, VESMER_STATE_AMS_LOCK, &Value, sizeof(Value));
    return Value != 0;
}

bool TReceiver::IsDSBLocked(uint32_t Channel)
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(Channel, VESMER_STATE_DSB_LOCK, &Value, sizeof(Value));
    return Value != 0;
}

double TReceiver::GetCurrentGain(uint32_t Channel)
{
    double Value = 0.0;
    // The value is read from the device on every call and stays 0.0 if nothing is written.
    m_device->GetCurrentGain(Channel, &Value);
    return Value;
}
