// TReceiver: front end, IF spectrum size, DDC1 and its effect on DDC2.
#include "receiver/Receiver.h"
#include "receiver/StreamRates.h"
#include "receiver/UsableDDCInfo.h"

namespace
{
// These are low and high edge values that SetPreselectors sends as a pair. Both tables rise with
// the index, and the last high edge (50000000) lies above every low edge.
constexpr uint32_t PreselectorLow[15] = {0,       700000,   1200000,  2000000,  2900000,
                                         4000000, 5100000,  5600000,  8300000,  9200000,
                                         9500000, 13300000, 14600000, 16100000, 21600000};
constexpr uint32_t PreselectorHigh[15] = {2200000,  2700000,  4000000,  4900000,  6200000,
                                          7400000,  9400000,  10700000, 12900000, 14600000,
                                          18900000, 23400000, 25800000, 32100000, 50000000};
constexpr uint32_t LastPreselector = 14;
constexpr uint32_t MaxAttenuator = 7;

// Only the sample rate and bandwidth are copied; the third VesmerDDCInfo field is dropped.
TDDCInfo ToDDCInfo(const VesmerDDCInfo& Info)
{
    TDDCInfo Result;
    Result.SampleRate = Info.SampleRate;
    Result.Bandwidth = Info.Bandwidth;
    return Result;
}
} // namespace

// Index is used unchecked and must be at most LastPreselector.
uint32_t TReceiver::GetPreselectorLow(uint32_t Index)
{
    return PreselectorLow[Index];
}

uint32_t TReceiver::GetPreselectorHigh(uint32_t Index)
{
    return PreselectorHigh[Index];
}

void TReceiver::SetAttenuator(uint32_t Index)
{
    if (m_busy)
        return;
    if (Index > MaxAttenuator)
        Index = MaxAttenuator;
    if (Index == m_attenuator)
        return;
    m_attenuator = Index;
    // The device receives three times the index, so index 7 sends 21.
    m_device->SetAttenuator(Index * 3);
    UpdateCompensation();
    NotifyChange(TReceiverChange::Attenuator);
}

void TReceiver::SetPreamp(bool Preamp)
{
    if (m_busy || Preamp == m_preamp)
        return;
    m_preamp = Preamp;
    m_device->SetPreamp(Preamp);
    UpdateCompensation();
    NotifyChange(TReceiverChange::Preamp);
}

void TReceiver::UpdateCompensation()
{
    // The corrections depend on the front-end gain.
    UpdateIFCompensation();
    // The IF correction is redone first, then DDC1, then each channel's DDC2.
    UpdateDDC1Compensation();
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        UpdateDDC2Compensation(Channel);
}

void TReceiver::SetPreselectors(uint32_t Low, uint32_t High)
{
    // Always applied, even when unchanged.
    if (m_busy)
        return;
    if (Low > LastPreselector)
        Low = LastPreselector;
    if (High > LastPreselector)
        High = LastPreselector;
    // The top high edge is the end of the range, so this stops at 14.
    while (PreselectorLow[Low] > PreselectorHigh[High])
        High++;
    // Example: Low 10 and High 3 push High up through 4, 5 and 6 until PreselectorHigh[7] =
    // 10700000 is at least 9500000. The device then receives 9500000 and 10700000, and both
    // indexes are stored.
    m_device->SetPreselectors(PreselectorLow[Low], PreselectorHigh[High]);
    m_preselectorLow = Low;
    m_preselectorHigh = High;
    NotifyChange(TReceiverChange::Preselectors);
}

void TReceiver::GetPreselectors(uint32_t* Low, uint32_t* High) const
{
    *Low = m_preselectorLow;
    *High = m_preselectorHigh;
}

void TReceiver::SetIFRBW(uint32_t Index)
{
    if (m_busy)
        return;
    // The index is limited by the ladder before comparing, and SetupIFSpectrum then rebuilds the
    // IF transform at the new size.
    Index = TResolutionLadder::Clamp(Index);
    if (Index == m_ifRBW)
        return;
    m_ifRBW = Index;
    SetupIFSpectrum();
    NotifyChange(TReceiverChange::IFRBW);
}

void TReceiver::GetIFRBWs(double* RBWs) const
{
    IFLadder.GetRBWs(IFSampleRate, RBWs);
}

void TReceiver::GetDDC1TypeInfo(uint32_t Type, TDDCInfo* Info)
{
    // What the device leaves alone stays as the caller had it.
    VesmerDDCInfo Read{Info->SampleRate, Info->Bandwidth, 0};
    // Unlike ReadDDCInfo, whatever the device returns is taken without a usability test.
    m_device->GetDDCInfo(Type, &Read);
    *Info = ToDDCInfo(Read);
}

TDDCInfo* TReceiver::GetDDC1Info(TDDCInfo* Info) const
{
    *Info = ToDDCInfo(m_ddc1Info);
    return Info;
}

TDDCInfo* TReceiver::GetDDC2Info(TDDCInfo* Info) const
{
    *Info = ToDDCInfo(m_ddc2Info);
    return Info;
}

void TReceiver::SetDDC1Type(uint32_t Type)
{
    if (m_busy)
        return;
    // A type past the end is taken as the last type.
    if (Type >= m_ddc1TypeCount)
        Type = m_ddc1TypeCount - 1;
    if (Type == m_ddc1Type)
        return;
    // The recorded rates change with the type: the files end here.
    if (m_recorder.IsRecording())
        m_recorder.Stop("Recording stopped: the DDC1 bandwidth was changed.");
    // DDC1 is stopped before the type changes and started again afterwards, along with every
    // channel's DDC2 and audio.
    m_device->StopDDC1();
    m_ddc1Type = Type;
    ApplyDDC1Type();
    // The start steps do nothing while unpowered.
    StartDDC1();
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
    {
        StartDDC2(Channel);
        StartAudio(Channel);
    }
}

void TReceiver::ApplyDDC1Type()
{
    m_device->SetDDC1(m_ddc1Type);
    ReadDDCInfo(m_ddc1Type, m_ddc1Info);
    SetupDDC1Spectrum();
    NotifyChange(TReceiverChange::DDC1Type);
    NotifyChange(TReceiverChange::DDC1RBWs);

    // Keep the DDC1 band inside the receiver's range.
    const int32_t Half = static_cast<int32_t>(m_ddc1Info.Bandwidth / 2);
    const int32_t Low = Half;
    const int32_t High = TopFrequency - Half;
    int32_t Frequency = m_ddc1Frequency;
    if (Frequency < Low)
        Frequency = Low;
    if (Frequency > High)
        Frequency = High;
    if (Frequency != m_ddc1Frequency)
    {
        m_ddc1Frequency = Frequency;
        ApplyDDC1Frequency(true);
    }

    uint32_t DDC2Type = m_ddc2Type;
    // The device may pick a different DDC2 type for the new DDC1. ApplyDDC2Type clamps every
    // channel itself, so the loop below runs only when the type stayed the same.
    m_device->GetDDC2(&DDC2Type, nullptr);
    if (DDC2Type != m_ddc2Type)
    {
        m_ddc2Type = DDC2Type;
        ApplyDDC2Type();
        return;
    }
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        ClampDDC2Frequency(Channel);
}

// A description that makes no sense leaves the last usable one in place, so
// that the spectra stay within their buffers.
void TReceiver::ReadDDCInfo(uint32_t Type, VesmerDDCInfo& Info)
{
    // Read starts as a copy of the current description, so fields the call leaves unwritten keep
    // their values.
    VesmerDDCInfo Read = Info;
    m_device->GetDDCInfo(Type, &Read);
    if (IsUsableDDCInfo(Read))
        Info = Read;
}

uint32_t TReceiver::GetDDC2Half() const
{
    // Example: DDC1 400000 wide and DDC2 100000 wide give (400000 - 100000) / 2 = 150000.
    return (m_ddc1Info.Bandwidth - m_ddc2Info.Bandwidth) / 2;
}

// Brings the channel's DDC2 band back inside the DDC1 band.
void TReceiver::ClampDDC2Frequency(uint32_t Channel)
{
    // Widened to int64 so that negating the unsigned half cannot overflow.
    const int64_t Half = GetDDC2Half();
    TReceiverChannel& C = m_channels[Channel];
    int64_t Frequency = C.m_ddc2Frequency;
    if (Frequency < -Half)
        Frequency = -Half;
    if (Frequency > Half)
        Frequency = Half;
    if (Frequency != C.m_ddc2Frequency)
    {
        C.m_ddc2Frequency = static_cast<int32_t>(Frequency);
        ApplyDDC2Frequency(Channel);
    }
}

void TReceiver::ApplyDDC2Type()
{
    ReadDDCInfo(m_ddc2Type, m_ddc2Info);
    NotifyChange(TReceiverChange::DDC2Type);
    NotifyChange(TReceiverChange::DDC2RBWs);
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
    {
        TReceiverChannel& C = m_channels[Channel];
        SetupDDC2Spectrum(Channel);
        ClampDDC2Frequency(Channel);
        // A DDC2 narrower than the passband first shrinks the passband, and
        // ApplyDemodulatorBandwidth then re-clamps the offset. Otherwise only the offset is
        // clamped. Example: a new DDC2 12000 wide cuts a 20000 passband to 12000.
        if (C.m_demodulatorBandwidth > m_ddc2Info.Bandwidth)
        {
            C.m_demodulatorBandwidth = m_ddc2Info.Bandwidth;
            ApplyDemodulatorBandwidth(Channel);
        }
        else
        {
            int32_t Min, Max;
            GetDemodulatorOffsetRange(Channel, &Min, &Max);
            int32_t Offset = C.m_demodulatorOffset;
            if (Offset < Min)
                Offset = Min;
            if (Offset > Max)
                Offset = Max;
            if (Offset != C.m_demodulatorOffset)
            {
                C.m_demodulatorOffset = Offset;
                ApplyDemodulatorOffset(Channel);
            }
        }
    }
}

void TReceiver::SetDDC1RBW(uint32_t Index)
{
    if (m_busy)
        return;
    Index = TResolutionLadder::Clamp(Index);
    if (Index == m_ddc1RBW)
        return;
    m_ddc1RBW = Index;
    SetupDDC1Spectrum();
    NotifyChange(TReceiverChange::DDC1RBW);
}

void TReceiver::GetDDC1RBWs(double* RBWs) const
{
    StreamLadder.GetRBWs(m_ddc1Info.SampleRate, RBWs);
}

void TReceiver::SetDDC1Frequency(int32_t Frequency)
{
    if (m_busy)
    {
        // Lets the listener show the stored value again.
        NotifyChange(TReceiverChange::DDC1Frequency);
        return;
    }
    if (Frequency == m_ddc1Frequency)
        return;
    // The centre stays within [Half, TopFrequency - Half], the same rule ApplyDDC1Type applies.
    const int32_t Half = static_cast<int32_t>(m_ddc1Info.Bandwidth / 2);
    if (Frequency < Half)
        Frequency = Half;
    if (Frequency > TopFrequency - Half)
        Frequency = TopFrequency - Half;
    if (Frequency == m_ddc1Frequency)
    {
        NotifyChange(TReceiverChange::DDC1Frequency);
        return;
    }
    m_ddc1Frequency = Frequency;
    ApplyDDC1Frequency(true);
}

void TReceiver::ApplyDDC1Frequency(bool ToDevice)
{
    // ToDevice is false when the device already placed DDC1, as in SetFrequency.
    if (ToDevice)
        m_device->SetDDC1Frequency(m_ddc1Frequency);
    NotifyChange(TReceiverChange::DDC1Frequency);
    UpdateDDC1Compensation();
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
    {
        TReceiverChannel& C = m_channels[Channel];
        // Each channel keeps its DDC2 offset from DDC1, so every channel's absolute centre and
        // tuned frequency move by the same step as DDC1.
        C.m_ddc2AbsoluteFrequency = C.m_ddc2Frequency + m_ddc1Frequency;
        UpdateDDC2Centre(Channel);
    }
}
