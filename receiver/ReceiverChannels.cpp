// TReceiver: a channel's frequencies, demodulator mode, bandwidth and
// parameters.
#include "receiver/Receiver.h"

#include "receiver/DemodulatorModes.h"

#include <cstdlib>

namespace
{
// Limits Value to [Min, Max] using only operator<; for example Clamp(7, -4, 4) gives 4 and
// Clamp(-9, -4, 4) gives -4.
template <typename T> T Clamp(T Value, T Min, T Max)
{
    // Min first, then Max: with an empty range the upper limit wins.
    if (Value < Min)
        Value = Min;
    if (Value > Max)
        Value = Max;
    return Value;
}
} // namespace

uint32_t TReceiver::GetDemodulatorModeCount()
{
    // The leading :: calls the free function of the same name in the global namespace, not this
    // static member, so the call does not recurse.
    return ::GetDemodulatorModeCount();
}

wxString TReceiver::GetDemodulatorModeName(uint32_t Mode)
{
    // A mode at or past the count gives an empty name, and the mode table is never read in that
    // case.
    return Mode < GetDemodulatorModeCount() ? wxString(GetDemodulatorModeInfo(Mode).Name)
                                            : wxString();
}

// Code is optional: when it is non-null it receives the library code of the stored mode. Channel
// must index an existing channel, and no check is made here.
uint32_t TReceiver::GetDemodulatorMode(uint32_t Channel, uint32_t* Code) const
{
    const uint32_t Mode = m_channels[Channel].m_demodulatorMode;
    if (Code)
        *Code = GetDemodulatorModeInfo(Mode).Code;
    return Mode;
}

int32_t TReceiver::GetDDC2Frequency(uint32_t Channel) const
{
    return m_channels[Channel].m_ddc2Frequency;
}

int32_t TReceiver::GetDDC2AbsoluteFrequency(uint32_t Channel) const
{
    return m_channels[Channel].m_ddc2AbsoluteFrequency;
}

int32_t TReceiver::GetFrequency(uint32_t Channel) const
{
    return m_channels[Channel].m_frequency;
}

int32_t TReceiver::GetDemodulatorOffset(uint32_t Channel) const
{
    return m_channels[Channel].m_demodulatorOffset;
}

uint32_t TReceiver::GetDemodulatorBandwidth(uint32_t Channel) const
{
    return m_channels[Channel].m_demodulatorBandwidth;
}

// Where the demodulator may sit so that its passband stays inside DDC2.
void TReceiver::GetDemodulatorOffsetRange(uint32_t Channel, int32_t* Min, int32_t* Max) const
{
    const TReceiverChannel& C = m_channels[Channel];
    const int32_t D = static_cast<int32_t>(m_ddc2Info.Bandwidth);
    const int32_t B = static_cast<int32_t>(C.m_demodulatorBandwidth);
    // Each case keeps the passband inside [-D/2, D/2], where D is the DDC2 bandwidth and B is the
    // demodulator bandwidth. With D = 24000 and B = 3000, Lower gives -9000..12000, Upper gives
    // -12000..9000 and Centred gives -10500..10500. When B exceeds D, Min ends up above Max and
    // Clamp then returns Max.
    switch (GetDemodulatorModeInfo(C.m_demodulatorMode).Passband)
    {
    case TPassband::Lower: // passband below the offset
        *Min = B - D / 2;
        *Max = D / 2;
        break;
    case TPassband::Upper: // passband above the offset
        *Min = -D / 2;
        *Max = D / 2 - B;
        break;
    case TPassband::Centred: // passband centred on the offset
        *Min = (B - D) / 2;
        *Max = (D - B) / 2;
        break;
    }
}

// How wide the demodulator passband may be at its current offset.
void TReceiver::GetDemodulatorBandwidthRange(uint32_t Channel, uint32_t* Min, uint32_t* Max) const
{
    const TReceiverChannel& C = m_channels[Channel];
    const int32_t D = static_cast<int32_t>(m_ddc2Info.Bandwidth);
    const int32_t F = C.m_demodulatorOffset;
    *Min = 1;
    // This works the offset range backwards: it gives the widest passband whose edge still reaches
    // no further than a DDC2 edge from offset F. With D = 24000 and F = 2000, Lower allows 14000,
    // Upper allows 10000 and Centred allows 20000. Min is fixed at 1, so clamping to this range
    // never leaves a zero bandwidth.
    switch (GetDemodulatorModeInfo(C.m_demodulatorMode).Passband)
    {
    case TPassband::Lower:
        *Max = static_cast<uint32_t>(D / 2 + F);
        break;
    case TPassband::Upper:
        *Max = static_cast<uint32_t>(D / 2 - F);
        break;
    case TPassband::Centred:
        *Max = static_cast<uint32_t>(D - 2 * std::abs(F));
        break;
    }
}

void TReceiver::SetDDC2Frequency(uint32_t Channel, int32_t Frequency)
{
    // While busy, the stored value is left alone. The notice still goes out so the listener can
    // show the unchanged value again in place of what it asked for.
    if (m_busy)
    {
        NotifyChannelChange(Channel, TChannelChange::DDC2Frequency);
        return;
    }
    TReceiverChannel& C = m_channels[Channel];
    if (Frequency == C.m_ddc2Frequency)
        return;
    // Half is how far the DDC2 centre may sit from the DDC1 centre with its band still inside
    // DDC1. The clamp runs in int64 because Half is unsigned. Example: DDC1 400000 wide and DDC2
    // 100000 wide give Half 150000, so a request of 200000 is stored as 150000.
    const int64_t Half = GetDDC2Half();
    const int32_t Clamped = static_cast<int32_t>(Clamp<int64_t>(Frequency, -Half, Half));
    // A request that was clamped back to the stored value sends nothing to the device, but it is
    // still announced so the listener drops the value it asked for.
    if (Clamped == C.m_ddc2Frequency)
    {
        NotifyChannelChange(Channel, TChannelChange::DDC2Frequency);
        return;
    }
    C.m_ddc2Frequency = Clamped;
    ApplyDDC2Frequency(Channel);
}

// The device is set first, then the absolute centre becomes DDC2 plus DDC1. UpdateDDC2Centre needs
// that new absolute value to derive the tuned frequency. ClampDDC2Frequency uses this path too.
void TReceiver::ApplyDDC2Frequency(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    m_device->SetDDC2Frequency(Channel, C.m_ddc2Frequency);
    C.m_ddc2AbsoluteFrequency = C.m_ddc2Frequency + m_ddc1Frequency;
    NotifyChannelChange(Channel, TChannelChange::DDC2Frequency);
    UpdateDDC2Centre(Channel);
}

// The demodulator offset is kept, so the tuned frequency moves with DDC2. Example: DDC1 at
// 10000000 and DDC2 at 50000 give an absolute 10050000; with offset -1000 the frequency becomes
// 10049000. m_ddc2AbsoluteFrequency must be current before this is called.
void TReceiver::UpdateDDC2Centre(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    UpdateDDC2Compensation(Channel);
    NotifyChannelChange(Channel, TChannelChange::DDC2AbsoluteFrequency);
    C.m_frequency = C.m_demodulatorOffset + C.m_ddc2AbsoluteFrequency;
    NotifyChannelChange(Channel, TChannelChange::Frequency);
}

void TReceiver::SetFrequency(uint32_t Channel, int32_t Frequency)
{
    if (m_busy)
    {
        NotifyChannelChange(Channel, TChannelChange::Frequency);
        return;
    }
    TReceiverChannel& C = m_channels[Channel];
    if (Frequency == C.m_frequency)
        return;
    // The library places DDC1, DDC2 and the demodulator; read back where.
    m_device->SetFrequency(Channel, Frequency);
    int32_t DDC1Frequency = m_ddc1Frequency;
    m_device->GetDDC1Frequency(&DDC1Frequency);
    const bool DDC1Moved = DDC1Frequency != m_ddc1Frequency;
    if (DDC1Moved)
    {
        m_ddc1Frequency = DDC1Frequency;
        NotifyChange(TReceiverChange::DDC1Frequency);
    }
    int32_t Offset = C.m_demodulatorOffset;
    m_device->GetDemodulatorFrequency(Channel, &Offset);
    if (Offset != C.m_demodulatorOffset)
    {
        C.m_demodulatorOffset = Offset;
        NotifyChannelChange(Channel, TChannelChange::DemodulatorOffset);
    }
    int32_t DDC2Frequency = C.m_ddc2Frequency;
    m_device->GetDDC2Frequency(Channel, &DDC2Frequency);
    if (DDC2Frequency != C.m_ddc2Frequency)
    {
        C.m_ddc2Frequency = DDC2Frequency;
        NotifyChannelChange(Channel, TChannelChange::DDC2Frequency);
    }
    // When DDC1 moved, ApplyDDC1Frequency(false) recomputes every channel's absolute centre and
    // frequency without sending DDC1 again, because the device placed it already. Otherwise only
    // this channel needs updating.
    if (DDC1Moved)
    {
        ApplyDDC1Frequency(false);
    }
    else
    {
        C.m_ddc2AbsoluteFrequency = C.m_ddc2Frequency + m_ddc1Frequency;
        UpdateDDC2Centre(Channel);
    }
}

void TReceiver::SetDemodulatorOffset(uint32_t Channel, int32_t Offset)
{
    if (m_busy)
    {
        NotifyChannelChange(Channel, TChannelChange::DemodulatorOffset);
        return;
    }
    TReceiverChannel& C = m_channels[Channel];
    if (Offset == C.m_demodulatorOffset)
        return;
    int32_t Min, Max;
    // The allowed range depends on the current mode's passband side and on the current bandwidth.
    GetDemodulatorOffsetRange(Channel, &Min, &Max);
    Offset = Clamp(Offset, Min, Max);
    if (Offset == C.m_demodulatorOffset)
    {
        NotifyChannelChange(Channel, TChannelChange::DemodulatorOffset);
        return;
    }
    C.m_demodulatorOffset = Offset;
    ApplyDemodulatorOffset(Channel);
}

void TReceiver::ApplyDemodulatorOffset(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    // ApplyDemodulatorOffset and ApplyDemodulatorBandwidth call each other, but only when a clamp
    // changes the stored value.
    m_device->SetDemodulatorFrequency(Channel, C.m_demodulatorOffset);
    NotifyChannelChange(Channel, TChannelChange::DemodulatorOffset);
    C.m_frequency = C.m_demodulatorOffset + C.m_ddc2AbsoluteFrequency;
    NotifyChannelChange(Channel, TChannelChange::Frequency);
    // A moved demodulator may leave less room for its passband.
    uint32_t Min, Max;
    GetDemodulatorBandwidthRange(Channel, &Min, &Max);
    const uint32_t Bandwidth = Clamp(C.m_demodulatorBandwidth, Min, Max);
    if (Bandwidth != C.m_demodulatorBandwidth)
    {
        C.m_demodulatorBandwidth = Bandwidth;
        ApplyDemodulatorBandwidth(Channel);
    }
}

void TReceiver::SetDemodulatorBandwidth(uint32_t Channel, uint32_t Bandwidth)
{
    if (m_busy)
    {
        NotifyChannelChange(Channel, TChannelChange::DemodulatorBandwidth);
        return;
    }
    TReceiverChannel& C = m_channels[Channel];
    if (Bandwidth == C.m_demodulatorBandwidth)
        return;
    // Only the DDC2 width limits the request here. If the new width no longer fits at the current
    // offset, ApplyDemodulatorBandwidth moves the offset instead. Example: Upper mode with D =
    // 24000 and offset 10000; a request for 6000 is stored, and the offset is then clamped to
    // 12000 - 6000 = 6000.
    if (Bandwidth == 0)
        Bandwidth = 1;
    if (Bandwidth > m_ddc2Info.Bandwidth)
        Bandwidth = m_ddc2Info.Bandwidth;
    if (Bandwidth == C.m_demodulatorBandwidth)
    {
        NotifyChannelChange(Channel, TChannelChange::DemodulatorBandwidth);
        return;
    }
    C.m_demodulatorBandwidth = Bandwidth;
    ApplyDemodulatorBandwidth(Channel);
}

void TReceiver::ApplyDemodulatorBandwidth(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    m_device->SetDemodulatorFilterBandwidth(Channel, C.m_demodulatorBandwidth);
    int32_t Min, Max;
    // The range is read after the new bandwidth is stored, so it reflects that bandwidth.
    GetDemodulatorOffsetRange(Channel, &Min, &Max);
    NotifyChannelChange(Channel, TChannelChange::DemodulatorBandwidth);
    // A wider passband may push the demodulator back inside DDC2.
    const int32_t Offset = Clamp(C.m_demodulatorOffset, Min, Max);
    if (Offset != C.m_demodulatorOffset)
    {
        C.m_demodulatorOffset = Offset;
        ApplyDemodulatorOffset(Channel);
    }
}

void TReceiver::SetDemodulatorMode(uint32_t Channel, uint32_t Mode)
{
    if (m_busy)
    {
        NotifyChannelChange(Channel, TChannelChange::DemodulatorMode);
        return;
    }
    TReceiverChannel& C = m_channels[Channel];
    if (Mode == C.m_demodulatorMode)
        return;
    // A mode past the table is taken as the last mode instead of being refused.
    if (Mode >= GetDemodulatorModeCount())
        Mode = GetDemodulatorModeCount() - 1;
    if (Mode == C.m_demodulatorMode)
    {
        // The caller asked for something else: tell it what stays.
        NotifyChannelChange(Channel, TChannelChange::DemodulatorMode);
        return;
    }
    C.m_demodulatorMode = Mode;
    ApplyDemodulatorMode(Channel);
}

void TReceiver::ApplyDemodulatorMode(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    uint32_t Min, Max;
    // The bandwidth range uses the new mode's passband side. Narrowing the bandwidth can also move
    // the offset through ApplyDemodulatorBandwidth, and that happens before the device receives
    // the new mode.
    GetDemodulatorBandwidthRange(Channel, &Min, &Max);
    const uint32_t Bandwidth = Clamp(C.m_demodulatorBandwidth, Min, Max);
    if (Bandwidth != C.m_demodulatorBandwidth)
    {
        C.m_demodulatorBandwidth = Bandwidth;
        ApplyDemodulatorBandwidth(Channel);
    }
    m_device->SetDemodulatorMode(Channel, GetDemodulatorModeInfo(C.m_demodulatorMode).Code);
    NotifyChannelChange(Channel, TChannelChange::DemodulatorMode);
}

// The sideband and CW-tone setters: the stored value is what the device
// reports back.
void TReceiver::SetDemodulatorParam(uint32_t Channel, uint32_t Code,
                                    int32_t TReceiverChannel::*Member, int32_t Value,
                                    TChannelChange ChangeCode)
{
    // A null channel array means no receiver is open. Unlike the other setters, the equality test
    // comes before the busy test, so an unchanged value sent while busy raises no notice.
    if (!m_channels)
        return;
    TReceiverChannel& C = m_channels[Channel];
    if (Value == C.*Member)
        return;
    if (m_busy)
    {
        NotifyChannelChange(Channel, ChangeCode);
        return;
    }
    // Member is a pointer to a field. For SetCWTone it is &TReceiverChannel::m_cwTone, so
    // C.*Member is C.m_cwTone. The read-back writes straight into that field and replaces the
    // requested value.
    m_device->SetDemodulatorParam(Channel, Code, &Value, sizeof(Value));
    m_device->GetDemodulatorParam(Channel, Code, &(C.*Member), sizeof(int32_t));
    NotifyChannelChange(Channel, ChangeCode);
}

// Each of these four setters differs only in the library parameter code, the channel field and the
// change notice.
void TReceiver::SetAMSSideband(uint32_t Channel, int32_t Sideband)
{
    SetDemodulatorParam(Channel, VESMER_PARAM_AMS_SIDEBAND, &TReceiverChannel::m_amsSideband,
                        Sideband, TChannelChange::AMSSideband);
}

void TReceiver::SetDSBSideband(uint32_t Channel, int32_t Sideband)
{
    SetDemodulatorParam(Channel, VESMER_PARAM_DSB_SIDEBAND, &TReceiverChannel::m_dsbSideband,
                        Sideband, TChannelChange::DSBSideband);
}

void TReceiver::SetISBSideband(uint32_t Channel, int32_t Sideband)
{
    SetDemodulatorParam(Channel, VESMER_PARAM_ISB_SIDEBAND, &TReceiverChannel::m_isbSideband,
                        Sideband, TChannelChange::ISBSideband);
}

void TReceiver::SetCWTone(uint32_t Channel, int32_t Tone)
{
    SetDemodulatorParam(Channel, VESMER_PARAM_CW_TONE, &TReceiverChannel::m_cwTone, Tone,
                        TChannelChange::CWTone);
}

int32_t TReceiver::GetAMSSideband(uint32_t Channel) const
{
    return m_channels[Channel].m_amsSideband;
}

int32_t TReceiver::GetDSBSideband(uint32_t Channel) const
{
    return m_channels[Channel].m_dsbSideband;
}

int32_t TReceiver::GetISBSideband(uint32_t Channel) const
{
    return m_channels[Channel].m_isbSideband;
}

int32_t TReceiver::GetCWTone(uint32_t Channel) const
{
    return m_channels[Channel].m_cwTone;
}
