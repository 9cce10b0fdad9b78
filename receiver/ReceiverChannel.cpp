/*
 * Keeps one DDC2 channel's tuning, demodulator settings and spectrum sizes in step with the
 * device, and reports every change through the host. Most public setters follow one pattern: while
 * the host is busy they act not at all; an unchanged request returns quietly; otherwise the value
 * is clamped, and if the clamp lands on the stored value only the change code is repeated, else
 * the value is stored and an Apply method sends it, notifies, and re-fits whatever depends on it.
 * The absolute DDC2 frequency is the DDC2 offset plus the DDC1 centre, and the tuned frequency is
 * the demodulator offset plus that absolute frequency. Open must run first, since the host and
 * device pointers are null until then.
 */
#include "receiver/ReceiverChannel.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/StreamRates.h"

#include <algorithm>
#include <cstdlib>

namespace
{
// Samples per audio block asked of the device: about 50 ms.
constexpr uint32_t AudioBlockSamples = 2432;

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

// Every value stays zero or neutral until Open reads or sends the real settings. The DDC2 tap
// takes complex input and the audio tap real input, and both are sized for the largest ladder
// step, so a later change of RBW stays within that size.
TReceiverChannel::TReceiverChannel()
    : m_host(nullptr), m_device(nullptr), m_index(0), m_ddc2Frequency(0),
      m_ddc2AbsoluteFrequency(0), m_ddc2RBW(0),
      m_ddc2Tap(TSpectrumInput::Complex, MaxChannelFFTSize, true), m_demodulatorOffset(0),
      m_frequency(0), m_demodulatorBandwidth(0), m_demodulatorMode(0), m_amsSideband(3),
      m_dsbSideband(3), m_isbSideband(3), m_cwTone(800), m_audioRBW(0),
      m_audioTap(TSpectrumInput::Real, MaxChannelFFTSize, false),
      m_audioBufferSamples(AudioBlockSamples)
{
}

// Order matters: the absolute DDC2 frequency is set before SetupDDC2Spectrum because the
// correction filler handed to the tap reads it, and the demodulator offset is read before the
// tuned frequency is summed from it. Tuning is read from the device, while mode, sidebands and CW
// tone are pushed to it.
void TReceiverChannel::Open(TChannelHost& Host, IVesmerDevice& Device, uint32_t Index, bool Active)
{
    m_host = &Host;
    m_device = &Device;
    m_index = Index;
    m_device->GetDDC2Frequency(m_index, &m_ddc2Frequency);
    m_ddc2AbsoluteFrequency = m_ddc2Frequency + m_host->GetDDC1Centre();
    m_ddc2RBW = 0;
    SetupDDC2Spectrum();
    m_device->GetDemodulatorFrequency(m_index, &m_demodulatorOffset);
    m_frequency = m_demodulatorOffset + m_ddc2AbsoluteFrequency;
    m_device->GetDemodulatorFilterBandwidth(m_index, &m_demodulatorBandwidth);

    // Index 0 of the mode table is stored, and its device code is what gets sent.
    m_demodulatorMode = 0;
    m_device->SetDemodulatorMode(m_index, GetDemodulatorModeInfo(0).Code);
    const int32_t Both = static_cast<int32_t>(TSideband::Both);
    m_amsSideband = Both;
    // The size 4 is the byte size of the int32_t being sent.
    m_device->SetDemodulatorParam(m_index, VESMER_PARAM_AMS_SIDEBAND, &m_amsSideband, 4);
    m_dsbSideband = Both;
    m_device->SetDemodulatorParam(m_index, VESMER_PARAM_DSB_SIDEBAND, &m_dsbSideband, 4);
    m_isbSideband = Both;
    m_device->SetDemodulatorParam(m_index, VESMER_PARAM_ISB_SIDEBAND, &m_isbSideband, 4);
    m_cwTone = 800;
    m_device->SetDemodulatorParam(m_index, VESMER_PARAM_CW_TONE, &m_cwTone, 4);

    m_audioRBW = 0;
    SetupAudioSpectrum();
    // The audio side opens last, with the same host, device and index, and Active passed straight
    // through.
    m_audio.Open(Host, Device, Index, Active);
}

void TReceiverChannel::Notify(TChannelChange Code)
{
    m_host->NotifyChannelChange(m_index, Code);
}

// Where the demodulator may sit so that its passband stays inside DDC2.
void TReceiverChannel::GetDemodulatorOffsetRange(int32_t* Min, int32_t* Max) const
{
    // Worked example, with D = 12000 and B = 3000: Lower gives -3000 to 6000, Upper gives -6000 to
    // 3000, and Centred gives -4500 to 4500. Both are cast to signed so that the subtractions can
    // go below zero.
    const int32_t D = static_cast<int32_t>(m_host->GetDDC2Band().Bandwidth);
    const int32_t B = static_cast<int32_t>(m_demodulatorBandwidth);
    switch (GetDemodulatorModeInfo(m_demodulatorMode).Passband)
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
void TReceiverChannel::GetDemodulatorBandwidthRange(uint32_t* Min, uint32_t* Max) const
{
    // Worked example, with D = 12000 and offset F = 2000: Lower allows up to 8000 (from the offset
    // down to -6000), Upper up to 4000, and Centred up to 8000 (twice the 4000 left on the nearer
    // side).
    const int32_t D = static_cast<int32_t>(m_host->GetDDC2Band().Bandwidth);
    const int32_t F = m_demodulatorOffset;
    *Min = 1;
    switch (GetDemodulatorModeInfo(m_demodulatorMode).Passband)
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

uint32_t TReceiverChannel::GetDDC2Half() const
{
    // Worked example: a DDC1 band of 100000 and a DDC2 band of 12000 leave 44000 on each side.
    return (m_host->GetDDC1Band().Bandwidth - m_host->GetDDC2Band().Bandwidth) / 2;
}

void TReceiverChannel::SetDDC2Frequency(int32_t Frequency)
{
    if (m_host->IsBusy())
    {
        Notify(TChannelChange::DDC2Frequency);
        return;
    }
    // An unchanged request is silent, unlike the case at the next check, where a request was
    // clamped back onto the stored value and the listener is told to redraw it.
    if (Frequency == m_ddc2Frequency)
        return;
    const int64_t Half = GetDDC2Half();
    // The clamp is done in 64 bits because Half is unsigned and its negation would not fit
    // otherwise. Example: with Half = 44000, a request of 50000 becomes 44000.
    const int32_t Clamped = static_cast<int32_t>(Clamp<int64_t>(Frequency, -Half, Half));
    if (Clamped == m_ddc2Frequency)
    {
        Notify(TChannelChange::DDC2Frequency);
        return;
    }
    m_ddc2Frequency = Clamped;
    ApplyDDC2Frequency();
}

void TReceiverChannel::ApplyDDC2Frequency()
{
    m_device->SetDDC2Frequency(m_index, m_ddc2Frequency);
    m_ddc2AbsoluteFrequency = m_ddc2Frequency + m_host->GetDDC1Centre();
    Notify(TChannelChange::DDC2Frequency);
    // The absolute frequency must be updated before UpdateDDC2Centre, because the correction table
    // it rebuilds is computed at that absolute frequency.
    UpdateDDC2Centre();
}

void TReceiverChannel::UpdateDDC2Centre()
{
    // Corrections are rebuilt first, from the new absolute frequency. The demodulator offset is
    // relative to DDC2, so it stays put while the tuned frequency moves with DDC2.
    UpdateDDC2Compensation();
    Notify(TChannelChange::DDC2AbsoluteFrequency);
    m_frequency = m_demodulatorOffset + m_ddc2AbsoluteFrequency;
    Notify(TChannelChange::Frequency);
}

void TReceiverChannel::FollowDDC1()
{
    // Nothing is sent to the device here. The relative DDC2 frequency is kept and only the derived
    // absolute and tuned frequencies move.
    m_ddc2AbsoluteFrequency = m_ddc2Frequency + m_host->GetDDC1Centre();
    UpdateDDC2Centre();
}

void TReceiverChannel::KeepInsideDDC1()
{
    const int64_t Half = GetDDC2Half();
    // When DDC2 already lies inside DDC1 nothing is sent and nothing is notified.
    const int64_t Frequency = Clamp<int64_t>(m_ddc2Frequency, -Half, Half);
    if (Frequency != m_ddc2Frequency)
    {
        m_ddc2Frequency = static_cast<int32_t>(Frequency);
        ApplyDDC2Frequency();
    }
}

void TReceiverChannel::FitToDDC2()
{
    // The tap is reconfigured first for the new band's sample rate and width. Then the DDC2
    // position is clamped, because a new DDC2 bandwidth changes Half.
    SetupDDC2Spectrum();
    KeepInsideDDC1();
    const uint32_t Bandwidth = m_host->GetDDC2Band().Bandwidth;
    if (m_demodulatorBandwidth > Bandwidth)
    {
        m_demodulatorBandwidth = Bandwidth;
        // ApplyDemodulatorBandwidth re-clamps the offset itself, so the offset step below is
        // skipped.
        ApplyDemodulatorBandwidth();
        return;
    }
    int32_t Min, Max;
    GetDemodulatorOffsetRange(&Min, &Max);
    const int32_t Offset = Clamp(m_demodulatorOffset, Min, Max);
    if (Offset != m_demodulatorOffset)
    {
        m_demodulatorOffset = Offset;
        ApplyDemodulatorOffset();
    }
}

void TReceiverChannel::SetFrequency(int32_t Frequency)
{
    if (m_host->IsBusy())
    {
        Notify(TChannelChange::Frequency);
        return;
    }
    if (Frequency == m_frequency)
        return;
    // The library places DDC1, DDC2 and the demodulator; read back where.
    m_device->SetFrequency(m_index, Frequency);
    const bool DDC1Moved = m_host->ReadDDC1Centre();
    // The local starts from the stored value, so it compares equal unless the device writes a
    // different one. Only real moves are notified.
    int32_t Offset = m_demodulatorOffset;
    m_device->GetDemodulatorFrequency(m_index, &Offset);
    if (Offset != m_demodulatorOffset)
    {
        m_demodulatorOffset = Offset;
        Notify(TChannelChange::DemodulatorOffset);
    }
    int32_t DDC2Frequency = m_ddc2Frequency;
    m_device->GetDDC2Frequency(m_index, &DDC2Frequency);
    if (DDC2Frequency != m_ddc2Frequency)
    {
        m_ddc2Frequency = DDC2Frequency;
        Notify(TChannelChange::DDC2Frequency);
    }
    // FollowDDC1 is what the receiver asks of every channel, so a moved DDC1 goes through the host
    // instead of only this channel's own FollowDDC1.
    if (DDC1Moved)
        m_host->FollowDDC1Centre();
    else
        FollowDDC1();
}

void TReceiverChannel::SetDemodulatorOffset(int32_t Offset)
{
    if (m_host->IsBusy())
    {
        Notify(TChannelChange::DemodulatorOffset);
        return;
    }
    if (Offset == m_demodulatorOffset)
        return;
    int32_t Min, Max;
    GetDemodulatorOffsetRange(&Min, &Max);
    // Worked example: in an Upper mode with D = 12000 and B = 3000, a request of 5000 becomes
    // 3000.
    Offset = Clamp(Offset, Min, Max);
    if (Offset == m_demodulatorOffset)
    {
        Notify(TChannelChange::DemodulatorOffset);
        return;
    }
    m_demodulatorOffset = Offset;
    ApplyDemodulatorOffset();
}

void TReceiverChannel::ApplyDemodulatorOffset()
{
    m_device->SetDemodulatorFrequency(m_index, m_demodulatorOffset);
    Notify(TChannelChange::DemodulatorOffset);
    m_frequency = m_demodulatorOffset + m_ddc2AbsoluteFrequency;
    Notify(TChannelChange::Frequency);
    // A moved demodulator may leave less room for its passband.
    uint32_t Min, Max;
    GetDemodulatorBandwidthRange(&Min, &Max);
    const uint32_t Bandwidth = Clamp(m_demodulatorBandwidth, Min, Max);
    if (Bandwidth != m_demodulatorBandwidth)
    {
        m_demodulatorBandwidth = Bandwidth;
        ApplyDemodulatorBandwidth();
    }
}

void TReceiverChannel::SetDemodulatorBandwidth(uint32_t Bandwidth)
{
    if (m_host->IsBusy())
    {
        Notify(TChannelChange::DemodulatorBandwidth);
        return;
    }
    if (Bandwidth == m_demodulatorBandwidth)
        return;
    // Only the DDC2 width limits the request here; the offset is then moved to make room. Example:
    // Upper mode, D = 12000, offset 3000, request 6000 gives an offset range of -6000 to 0, so the
    // offset moves to 0.
    Bandwidth = Clamp(Bandwidth, 1u, m_host->GetDDC2Band().Bandwidth);
    if (Bandwidth == m_demodulatorBandwidth)
    {
        Notify(TChannelChange::DemodulatorBandwidth);
        return;
    }
    m_demodulatorBandwidth = Bandwidth;
    ApplyDemodulatorBandwidth();
}

void TReceiverChannel::ApplyDemodulatorBandwidth()
{
    m_device->SetDemodulatorFilterBandwidth(m_index, m_demodulatorBandwidth);
    int32_t Min, Max;
    GetDemodulatorOffsetRange(&Min, &Max);
    // Bandwidth is notified before any offset move, so the listener sees the two changes in that
    // order.
    Notify(TChannelChange::DemodulatorBandwidth);
    // A wider passband may push the demodulator back inside DDC2.
    const int32_t Offset = Clamp(m_demodulatorOffset, Min, Max);
    if (Offset != m_demodulatorOffset)
    {
        m_demodulatorOffset = Offset;
        ApplyDemodulatorOffset();
    }
}

void TReceiverChannel::SetDemodulatorMode(uint32_t Mode)
{
    if (m_host->IsBusy())
    {
        Notify(TChannelChange::DemodulatorMode);
        return;
    }
    if (Mode == m_demodulatorMode)
        return;
    // Worked example: with 10 modes, a request of 42 becomes 9.
    Mode = std::min(Mode, GetDemodulatorModeCount() - 1);
    if (Mode == m_demodulatorMode)
    {
        // The caller asked for something else: tell it what stays.
        Notify(TChannelChange::DemodulatorMode);
        return;
    }
    m_demodulatorMode = Mode;
    ApplyDemodulatorMode();
}

void TReceiverChannel::ApplyDemodulatorMode()
{
    // m_demodulatorMode already holds the new mode, so the range reflects its passband shape. The
    // bandwidth is fitted before the mode code is sent.
    uint32_t Min, Max;
    GetDemodulatorBandwidthRange(&Min, &Max);
    const uint32_t Bandwidth = Clamp(m_demodulatorBandwidth, Min, Max);
    if (Bandwidth != m_demodulatorBandwidth)
    {
        m_demodulatorBandwidth = Bandwidth;
        ApplyDemodulatorBandwidth();
    }
    m_device->SetDemodulatorMode(m_index, GetDemodulatorModeInfo(m_demodulatorMode).Code);
    Notify(TChannelChange::DemodulatorMode);
}

uint32_t TReceiverChannel::GetDemodulatorMode(uint32_t* Code) const
{
    // Code is optional; passing null returns only the table index.
    if (Code)
        *Code = GetDemodulatorModeInfo(m_demodulatorMode).Code;
    return m_demodulatorMode;
}

// The sideband and CW-tone setters: the stored value is what the device
// reports back.
void TReceiverChannel::SetDemodulatorParam(uint32_t Code, int32_t TReceiverChannel::*Member,
                                           int32_t Value, TChannelChange ChangeCode)
{
    // Unlike the other setters, an equal value is checked before busy, so it returns without a
    // notification even while busy.
    if (Value == this->*Member)
        return;
    if (m_host->IsBusy())
    {
        Notify(ChangeCode);
        return;
    }
    // The value the device reports back overwrites the member, so a value it adjusts is what gets
    // stored and shown.
    m_device->SetDemodulatorParam(m_index, Code, &Value, sizeof(Value));
    m_device->GetDemodulatorParam(m_index, Code, &(this->*Member), sizeof(int32_t));
    Notify(ChangeCode);
}

void TReceiverChannel::SetAMSSideband(int32_t Sideband)
{
    SetDemodulatorParam(VESMER_PARAM_AMS_SIDEBAND, &TReceiverChannel::m_amsSideband, Sideband,
                        TChannelChange::AMSSideband);
}

void TReceiverChannel::SetDSBSideband(int32_t Sideband)
{
    SetDemodulatorParam(VESMER_PARAM_DSB_SIDEBAND, &TReceiverChannel::m_dsbSideband, Sideband,
                        TChannelChange::DSBSideband);
}

void TReceiverChannel::SetISBSideband(int32_t Sideband)
{
    SetDemodulatorParam(VESMER_PARAM_ISB_SIDEBAND, &TReceiverChannel::m_isbSideband, Sideband,
                        TChannelChange::ISBSideband);
}

void TReceiverChannel::SetCWTone(int32_t Tone)
{
    SetDemodulatorParam(VESMER_PARAM_CW_TONE, &TReceiverChannel::m_cwTone, Tone,
                        TChannelChange::CWTone);
}

void TReceiverChannel::SetDDC2RBW(uint32_t Index)
{
    // While busy the request is dropped without repeating DDC2RBW.
    if (m_host->IsBusy())
        return;
    Index = TResolutionLadder::Clamp(Index);
    if (Index == m_ddc2RBW)
        return;
    m_ddc2RBW = Index;
    SetupDDC2Spectrum();
    Notify(TChannelChange::DDC2RBW);
}

void TReceiverChannel::SetAudioRBW(uint32_t Index)
{
    if (m_host->IsBusy())
        return;
    Index = TResolutionLadder::Clamp(Index);
    if (Index == m_audioRBW)
        return;
    m_audioRBW = Index;
    SetupAudioSpectrum();
    Notify(TChannelChange::AudioRBW);
}

void TReceiverChannel::SetupDDC2Spectrum()
{
    const VesmerDDCInfo& DDC2 = m_host->GetDDC2Band();
    // The filler reads m_ddc2AbsoluteFrequency each time it runs, so the table follows the current
    // absolute frequency. The DDC2 band is captured by reference to the host's struct.
    m_ddc2Tap.Configure(StreamLadder.GetSize(m_ddc2RBW), DDC2.SampleRate, DDC2.Bandwidth,
                        [this, &DDC2](float* Table, uint32_t Count) {
                            m_device->GetSpectrumCompensation(m_ddc2AbsoluteFrequency,
                                                              DDC2.SampleRate, Table, Count);
                        });
}

void TReceiverChannel::UpdateDDC2Compensation()
{
    const uint32_t SampleRate = m_host->GetDDC2Band().SampleRate;
    m_ddc2Tap.UpdateCorrections(
        [this, SampleRate](float* Table, uint32_t Count)
        { m_device->GetSpectrumCompensation(m_ddc2AbsoluteFrequency, SampleRate, Table, Count); });
}

void TReceiverChannel::SetupAudioSpectrum()
{
    // Audio uses the fixed audio rate both as its sample rate and as the span its levels cover.
    m_audioTap.SetSize(StreamLadder.GetSize(m_audioRBW), AudioSampleRate, AudioSampleRate);
}

void TReceiverChannel::StartStreams()
{
    if (!m_host->IsStreaming())
        return;
    // Each tap is reset before its stream restarts. The audio block size returns to 2432 samples.
    m_ddc2Tap.Reset();
    m_device->StartDDC2(m_index, GetBlockSamples(m_host->GetDDC2Band().SampleRate));
    m_audioTap.Reset();
    m_audioBufferSamples = AudioBlockSamples;
    m_device->StartAudio(m_index, m_audioBufferSamples);
}

float TReceiverChannel::GetSignalLevel()
{
    float RMS = 0.0f;
    // Only the RMS level is asked for; the other output is passed as null, and the result stays
    // 0.0 if nothing is written.
    m_device->GetSignalLevel(m_index, nullptr, &RMS);
    return RMS;
}

int32_t TReceiverChannel::GetTuneError()
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(m_index, VESMER_STATE_TUNE_ERROR, &Value, sizeof(Value));
    return Value;
}

double TReceiverChannel::GetAMDepth()
{
    double Value = 0.0;
    m_device->GetDemodulatorState(m_index, VESMER_STATE_AM_DEPTH, &Value, sizeof(Value));
    return Value;
}

int32_t TReceiverChannel::GetFMDeviation()
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(m_index, VESMER_STATE_FM_DEVIATION, &Value, sizeof(Value));
    return Value;
}

bool TReceiverChannel::IsAMSLocked()
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(m_index, VESMER_STATE_AMS_LOCK, &Value, sizeof(Value));
    return Value != 0;
}

bool TReceiverChannel::IsDSBLocked()
{
    int32_t Value = 0;
    m_device->GetDemodulatorState(m_index, VESMER_STATE_DSB_LOCK, &Value, sizeof(Value));
    return Value != 0;
}
