// The demo receiver's per-channel operations.
#include "vesmerapi/device/DDCDevice.h"
#include "vesmerapi/engine/DDCStream.h"
#include "vesmerapi/engine/Tuning.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

bool IsMode(uint32_t Mode)
{
    switch (Mode)
    {
    case VESMER_MODE_CW:
    case VESMER_MODE_AM:
    case VESMER_MODE_FM:
    case VESMER_MODE_LSB:
    case VESMER_MODE_USB:
    case VESMER_MODE_AMS:
    case VESMER_MODE_DSB:
    case VESMER_MODE_ISB:
        return true;
    default:
        return false;
    }
}

constexpr int32_t MinCWTone = 1;
constexpr int32_t MaxCWTone = 20000;

} // namespace

void TDDCDevice::FitChannel(uint32_t Channel)
{
    TChannel& Settings = m_channels[Channel];
    const uint32_t Ddc1Bandwidth = GetInfo(m_ddc1Type).Bandwidth;
    const uint32_t Ddc2Bandwidth = GetInfo(GetDDC2Type()).Bandwidth;
    const int32_t Half = static_cast<int32_t>(
        Ddc1Bandwidth > Ddc2Bandwidth ? (Ddc1Bandwidth - Ddc2Bandwidth) / 2 : 0);
    Settings.Ddc2Frequency = std::clamp(Settings.Ddc2Frequency, -Half, Half);
    Settings.Bandwidth = std::clamp<uint32_t>(Settings.Bandwidth, 1, Ddc2Bandwidth);
    int32_t Min = 0, Max = 0;
    Tuning::GetOffsetRange(Settings.Mode, Ddc2Bandwidth, Settings.Bandwidth, &Min, &Max);
    Settings.DemodulatorFrequency = std::clamp(Settings.DemodulatorFrequency, Min, Max);
}

void TDDCDevice::PushChannel(uint32_t Channel)
{
    const TChannel& Settings = m_channels[Channel];
    TChannelProcessor& Processor = m_ddc->GetProcessor(Channel);
    Processor.SetDDC2Frequency(Settings.Ddc2Frequency);
    Processor.SetDemodulatorMode(Settings.Mode);
    Processor.SetDemodulatorFrequency(Settings.DemodulatorFrequency);
    Processor.SetDemodulatorFilterBandwidth(Settings.Bandwidth);
    Processor.SetDemodulatorParam(VESMER_PARAM_AMS_SIDEBAND, Settings.AMSSideband);
    Processor.SetDemodulatorParam(VESMER_PARAM_DSB_SIDEBAND, Settings.DSBSideband);
    Processor.SetDemodulatorParam(VESMER_PARAM_ISB_SIDEBAND, Settings.ISBSideband);
    Processor.SetDemodulatorParam(VESMER_PARAM_CW_TONE, Settings.CWTone);
    Processor.SetAGCEnabled(Settings.AGCEnabled);
    Processor.SetAGCParams(Settings.AttackTime, Settings.DecayTime, Settings.ReferenceLevel);
    Processor.SetGain(Settings.Gain);
    Processor.SetAudioFilterEnabled(Settings.AudioFilterEnabled);
    Processor.SetAudioFilterParams(Settings.AudioLow, Settings.AudioHigh, Settings.Deemphasis);
}

int32_t TDDCDevice::StartDDC2(uint32_t Channel, uint32_t SamplesPerBuffer)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || !m_power || SamplesPerBuffer == 0 ||
        SamplesPerBuffer > TDDCStream::MaxDDC2Block)
        return 0;
    m_channels[Channel].Ddc2Samples = SamplesPerBuffer;
    if (m_ddcThread.IsRunning())
        m_ddc->RequestDDC2(Channel, SamplesPerBuffer);
    else if (!StartDDCThread())
        return 0;
    return 1;
}

int32_t TDDCDevice::StartAudio(uint32_t Channel, uint32_t SamplesPerBuffer)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || !m_power || SamplesPerBuffer == 0 ||
        SamplesPerBuffer > TDDCStream::MaxAudioBlock)
        return 0;
    m_channels[Channel].AudioSamples = SamplesPerBuffer;
    if (m_ddcThread.IsRunning())
        m_ddc->RequestAudio(Channel, SamplesPerBuffer);
    else if (!StartDDCThread())
        return 0;
    return 1;
}

int32_t TDDCDevice::SetDDC2Frequency(uint32_t Channel, int32_t Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel))
        return 0;
    m_channels[Channel].Ddc2Frequency = Frequency;
    FitChannel(Channel);
    m_ddc->GetProcessor(Channel).SetDDC2Frequency(m_channels[Channel].Ddc2Frequency);
    return 1;
}

int32_t TDDCDevice::GetDDC2Frequency(uint32_t Channel, int32_t* Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Frequency == nullptr)
        return 0;
    *Frequency = m_channels[Channel].Ddc2Frequency;
    return 1;
}

int32_t TDDCDevice::GetSignalLevel(uint32_t Channel, float* Peak, float* RMS)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || RMS == nullptr)
        return 0;
    *RMS = m_ddc->GetProcessor(Channel).GetSignalLevel();
    if (Peak != nullptr)
        *Peak = *RMS * std::sqrt(2.0f); // the peak of a sine of that RMS
    return 1;
}

int32_t TDDCDevice::SetAGCEnabled(uint32_t Channel, int32_t Enabled)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel))
        return 0;
    m_channels[Channel].AGCEnabled = Enabled != 0;
    m_ddc->GetProcessor(Channel).SetAGCEnabled(Enabled != 0);
    return 1;
}

int32_t TDDCDevice::SetAGCParams(uint32_t Channel, double AttackTime, double DecayTime,
                                 double ReferenceLevel)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || !std::isfinite(AttackTime) || !std::isfinite(DecayTime) ||
        !std::isfinite(ReferenceLevel) || AttackTime <= 0.0 || DecayTime <= 0.0)
        return 0;
    TChannel& Settings = m_channels[Channel];
    Settings.AttackTime = AttackTime;
    Settings.DecayTime = DecayTime;
    Settings.ReferenceLevel = ReferenceLevel;
    m_ddc->GetProcessor(Channel).SetAGCParams(AttackTime, DecayTime, ReferenceLevel);
    return 1;
}

int32_t TDDCDevice::SetGain(uint32_t Channel, double Gain)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || !std::isfinite(Gain))
        return 0;
    m_channels[Channel].Gain = Gain;
    m_ddc->GetProcessor(Channel).SetGain(Gain);
    return 1;
}

int32_t TDDCDevice::GetCurrentGain(uint32_t Channel, double* Gain)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Gain == nullptr)
        return 0;
    *Gain = m_ddc->GetProcessor(Channel).GetCurrentGain();
    return 1;
}

int32_t TDDCDevice::SetDemodulatorMode(uint32_t Channel, uint32_t Mode)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || !IsMode(Mode))
        return 0;
    m_channels[Channel].Mode = Mode;
    FitChannel(Channel);
    PushChannel(Channel);
    return 1;
}

int32_t TDDCDevice::SetDemodulatorFrequency(uint32_t Channel, int32_t Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel))
        return 0;
    m_channels[Channel].DemodulatorFrequency = Frequency;
    FitChannel(Channel);
    m_ddc->GetProcessor(Channel).SetDemodulatorFrequency(m_channels[Channel].DemodulatorFrequency);
    return 1;
}

int32_t TDDCDevice::GetDemodulatorFrequency(uint32_t Channel, int32_t* Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Frequency == nullptr)
        return 0;
    *Frequency = m_channels[Channel].DemodulatorFrequency;
    return 1;
}

int32_t TDDCDevice::SetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t Bandwidth)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel))
        return 0;
    // A wider passband may push the offset back inside the DDC2 band.
    m_channels[Channel].Bandwidth = Bandwidth;
    FitChannel(Channel);
    PushChannel(Channel);
    return 1;
}

int32_t TDDCDevice::GetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t* Bandwidth)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Bandwidth == nullptr)
        return 0;
    *Bandwidth = m_channels[Channel].Bandwidth;
    return 1;
}

int32_t TDDCDevice::SetDemodulatorParam(uint32_t Channel, uint32_t Code, const void* Value,
                                        uint32_t Size)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Value == nullptr || Size != sizeof(int32_t))
        return 0;
    int32_t Number = 0;
    std::memcpy(&Number, Value, sizeof(Number));
    TChannel& Settings = m_channels[Channel];
    switch (Code)
    {
    case VESMER_PARAM_AMS_SIDEBAND:
    case VESMER_PARAM_DSB_SIDEBAND:
    case VESMER_PARAM_ISB_SIDEBAND:
        if (Number < VESMER_SIDEBAND_LOWER || Number > VESMER_SIDEBAND_BOTH)
            return 0;
        (Code == VESMER_PARAM_AMS_SIDEBAND   ? Settings.AMSSideband
         : Code == VESMER_PARAM_DSB_SIDEBAND ? Settings.DSBSideband
                                             : Settings.ISBSideband) = Number;
        break;
    case VESMER_PARAM_CW_TONE:
        Number = std::clamp(Number, MinCWTone, MaxCWTone);
        Settings.CWTone = Number;
        break;
    default:
        return 0;
    }
    m_ddc->GetProcessor(Channel).SetDemodulatorParam(Code, Number);
    return 1;
}

int32_t TDDCDevice::GetDemodulatorParam(uint32_t Channel, uint32_t Code, void* Value, uint32_t Size)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Value == nullptr || Size != sizeof(int32_t))
        return 0;
    const TChannel& Settings = m_channels[Channel];
    int32_t Number = 0;
    switch (Code)
    {
    case VESMER_PARAM_AMS_SIDEBAND:
        Number = Settings.AMSSideband;
        break;
    case VESMER_PARAM_DSB_SIDEBAND:
        Number = Settings.DSBSideband;
        break;
    case VESMER_PARAM_ISB_SIDEBAND:
        Number = Settings.ISBSideband;
        break;
    case VESMER_PARAM_CW_TONE:
        Number = Settings.CWTone;
        break;
    default:
        return 0;
    }
    std::memcpy(Value, &Number, sizeof(Number));
    return 1;
}

int32_t TDDCDevice::GetDemodulatorState(uint32_t Channel, uint32_t Code, void* Value, uint32_t Size)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Value == nullptr)
        return 0;
    const TChannelProcessor& Processor = m_ddc->GetProcessor(Channel);
    if (Code == VESMER_STATE_AM_DEPTH)
    {
        if (Size != sizeof(double))
            return 0;
        const double Depth = Processor.GetAMDepth();
        std::memcpy(Value, &Depth, sizeof(Depth));
        return 1;
    }
    if (Size != sizeof(int32_t))
        return 0;
    int32_t Number = 0;
    switch (Code)
    {
    case VESMER_STATE_AMS_LOCK:
        Number = Processor.IsAMSLocked() ? 1 : 0;
        break;
    case VESMER_STATE_DSB_LOCK:
        Number = Processor.IsDSBLocked() ? 1 : 0;
        break;
    case VESMER_STATE_TUNE_ERROR:
        Number = Processor.GetTuneError();
        break;
    case VESMER_STATE_FM_DEVIATION:
        Number = Processor.GetFMDeviation();
        break;
    default:
        return 0;
    }
    std::memcpy(Value, &Number, sizeof(Number));
    return 1;
}

int32_t TDDCDevice::SetAudioFilterEnabled(uint32_t Channel, int32_t Enabled)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel))
        return 0;
    m_channels[Channel].AudioFilterEnabled = Enabled != 0;
    m_ddc->GetProcessor(Channel).SetAudioFilterEnabled(Enabled != 0);
    return 1;
}

int32_t TDDCDevice::SetAudioFilterParams(uint32_t Channel, uint32_t Low, uint32_t High,
                                         double Deemphasis)
{
    std::lock_guard Guard(m_lock);
    // A band upside down or reaching beyond the audio band is refused, as the library
    // refuses other settings it cannot apply as given.
    if (!IsChannelUsable(Channel) || !std::isfinite(Deemphasis) || Low > High ||
        High > TChannelProcessor::MaxAudioFrequency)
        return 0;
    TChannel& Settings = m_channels[Channel];
    Settings.AudioLow = Low;
    Settings.AudioHigh = High;
    Settings.Deemphasis = Deemphasis;
    m_ddc->GetProcessor(Channel).SetAudioFilterParams(Low, High, Deemphasis);
    return 1;
}

int32_t TDDCDevice::GetAudioFilterParams(uint32_t Channel, uint32_t* Low, uint32_t* High,
                                         double* Deemphasis)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || Low == nullptr || High == nullptr || Deemphasis == nullptr)
        return 0;
    *Low = m_channels[Channel].AudioLow;
    *High = m_channels[Channel].AudioHigh;
    *Deemphasis = m_channels[Channel].Deemphasis;
    return 1;
}

int32_t TDDCDevice::SetFrequency(uint32_t Channel, int32_t Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel))
        return 0;
    TChannel& Settings = m_channels[Channel];
    const TPlacement Current{m_ddc1Frequency, Settings.Ddc2Frequency,
                             Settings.DemodulatorFrequency};
    const TPlacement Next =
        Tuning::Place(Frequency, Current, GetInfo(m_ddc1Type).Bandwidth,
                      GetInfo(GetDDC2Type()).Bandwidth, Settings.Mode, Settings.Bandwidth);
    if (Next.Ddc1Frequency != m_ddc1Frequency)
        SetDDC1FrequencyLocked(Next.Ddc1Frequency);
    Settings.Ddc2Frequency = Next.Ddc2Frequency;
    Settings.DemodulatorFrequency = Next.DemodulatorFrequency;
    FitChannel(Channel);
    PushChannel(Channel);
    return 1;
}
