/*
 * Keeps one channel's settings, holds them inside the current DDC1 and DDC2 bands, and forwards
 * them to the attached channel processor. Each setter stores its value and runs Fit. It then sends
 * either the one value that can have changed or, through Push, every setting. Getters return the
 * stored settings, except signal level, current gain and demodulator state, which are read from
 * the processor. Attach must come before SetBands or any setter, since each of them dereferences
 * the processor without a check; SetStartOffset alone may come first.
 */
#include "vesmerapi/device/DDCDeviceChannel.h"

#include "vesmerapi/channel/chain/ChannelProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{

// Only these eight modes are accepted; any other value is refused and the stored mode stays
// unchanged.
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

void TDDCDeviceChannel::SetBands(uint32_t Ddc1Bandwidth, uint32_t Ddc2Bandwidth)
{
    m_ddc1Bandwidth = Ddc1Bandwidth;
    m_ddc2Bandwidth = Ddc2Bandwidth;
    Fit();
    Push();
}

// The order matters: the demodulator's offset range depends on the mode, the DDC2 bandwidth and
// the filter bandwidth, so the filter bandwidth is clamped before that range is asked for.
void TDDCDeviceChannel::Fit()
{
    // Half is how far the DDC2 centre may move either way while its band stays inside DDC1. For
    // example, a DDC1 of 100000 and a DDC2 of 20000 give 40000, so a DDC2 frequency of 50000
    // becomes 40000. A DDC2 band as wide as DDC1 or wider gives 0, which pins DDC2 to the centre.
    const int32_t Half = static_cast<int32_t>(
        m_ddc1Bandwidth > m_ddc2Bandwidth ? (m_ddc1Bandwidth - m_ddc2Bandwidth) / 2 : 0);
    m_settings.Ddc2Frequency = std::clamp(m_settings.Ddc2Frequency, -Half, Half);
    m_settings.Bandwidth = std::clamp<uint32_t>(m_settings.Bandwidth, 1, m_ddc2Bandwidth);
    int32_t Min = 0, Max = 0;
    Tuning::GetOffsetRange(m_settings.Mode, m_ddc2Bandwidth, m_settings.Bandwidth, &Min, &Max);
    m_settings.DemodulatorFrequency = std::clamp(m_settings.DemodulatorFrequency, Min, Max);
}

// Sends every field of the settings, so the processor matches them whole after a change that can
// move several values at once.
void TDDCDeviceChannel::Push()
{
    const TSettings& Settings = m_settings;
    TChannelProcessor& Processor = *m_processor;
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

// An out-of-range frequency is clamped rather than refused, so this always succeeds. Fit can
// change only the DDC2 frequency here, because the demodulator's range does not depend on it, so
// only that value is sent.
bool TDDCDeviceChannel::SetDDC2Frequency(int32_t Frequency)
{
    m_settings.Ddc2Frequency = Frequency;
    Fit();
    m_processor->SetDDC2Frequency(m_settings.Ddc2Frequency);
    return true;
}

bool TDDCDeviceChannel::GetDDC2Frequency(int32_t* Frequency) const
{
    if (Frequency == nullptr)
        return false;
    *Frequency = m_settings.Ddc2Frequency;
    return true;
}

// RMS must be given and Peak may be null. For example, an RMS of 0.5 reports a peak of about
// 0.707.
bool TDDCDeviceChannel::GetSignalLevel(float* Peak, float* RMS) const
{
    if (RMS == nullptr)
        return false;
    *RMS = m_processor->GetSignalLevel();
    if (Peak != nullptr)
        *Peak = *RMS * std::sqrt(2.0f); // the peak of a sine of that RMS
    return true;
}

bool TDDCDeviceChannel::SetAGCEnabled(int32_t Enabled)
{
    // Any nonzero value enables the AGC.
    m_settings.AGCEnabled = Enabled != 0;
    m_processor->SetAGCEnabled(Enabled != 0);
    return true;
}

bool TDDCDeviceChannel::SetAGCParams(double AttackTime, double DecayTime, double ReferenceLevel)
{
    // Times must be finite and strictly positive. The reference level may be any finite value,
    // negative included. A refused call leaves the previous parameters in place.
    if (!std::isfinite(AttackTime) || !std::isfinite(DecayTime) || !std::isfinite(ReferenceLevel) ||
        AttackTime <= 0.0 || DecayTime <= 0.0)
        return false;
    m_settings.AttackTime = AttackTime;
    m_settings.DecayTime = DecayTime;
    m_settings.ReferenceLevel = ReferenceLevel;
    m_processor->SetAGCParams(AttackTime, DecayTime, ReferenceLevel);
    return true;
}

bool TDDCDeviceChannel::SetGain(double Gain)
{
    // Any finite gain is taken, negative included.
    if (!std::isfinite(Gain))
        return false;
    m_settings.Gain = Gain;
    m_processor->SetGain(Gain);
    return true;
}

// Reads the processor's present gain, not the stored Gain setting.
bool TDDCDeviceChannel::GetCurrentGain(double* Gain) const
{
    if (Gain == nullptr)
        return false;
    *Gain = m_processor->GetCurrentGain();
    return true;
}

// A new mode can change the demodulator's offset range and so clamp its frequency, which is why
// everything is pushed.
bool TDDCDeviceChannel::SetDemodulatorMode(uint32_t Mode)
{
    if (!IsMode(Mode))
        return false;
    m_settings.Mode = Mode;
    Fit();
    Push();
    return true;
}

// Clamped into the range Tuning gives for the present mode and bandwidth; never refused.
bool TDDCDeviceChannel::SetDemodulatorFrequency(int32_t Frequency)
{
    m_settings.DemodulatorFrequency = Frequency;
    Fit();
    m_processor->SetDemodulatorFrequency(m_settings.DemodulatorFrequency);
    return true;
}

bool TDDCDeviceChannel::GetDemodulatorFrequency(int32_t* Frequency) const
{
    if (Frequency == nullptr)
        return false;
    *Frequency = m_settings.DemodulatorFrequency;
    return true;
}

// Never refused: 0 becomes 1, and a value above the DDC2 bandwidth becomes that bandwidth.
bool TDDCDeviceChannel::SetDemodulatorFilterBandwidth(uint32_t Bandwidth)
{
    // A wider passband may push the offset back inside the DDC2 band.
    m_settings.Bandwidth = Bandwidth;
    Fit();
    Push();
    return true;
}

bool TDDCDeviceChannel::GetDemodulatorFilterBandwidth(uint32_t* Bandwidth) const
{
    if (Bandwidth == nullptr)
        return false;
    *Bandwidth = m_settings.Bandwidth;
    return true;
}

// The value must be exactly four bytes. memcpy reads it without assuming the pointer is aligned
// for int32_t.
bool TDDCDeviceChannel::SetDemodulatorParam(uint32_t Code, const void* Value, uint32_t Size)
{
    if (Value == nullptr || Size != sizeof(int32_t))
        return false;
    int32_t Number = 0;
    std::memcpy(&Number, Value, sizeof(Number));
    switch (Code)
    {
    // The three sideband codes share one range check and then write to their own field.
    case VESMER_PARAM_AMS_SIDEBAND:
    case VESMER_PARAM_DSB_SIDEBAND:
    case VESMER_PARAM_ISB_SIDEBAND:
        // Relies on the sideband constants forming a numeric range from LOWER to BOTH.
        if (Number < VESMER_SIDEBAND_LOWER || Number > VESMER_SIDEBAND_BOTH)
            return false;
        (Code == VESMER_PARAM_AMS_SIDEBAND   ? m_settings.AMSSideband
         : Code == VESMER_PARAM_DSB_SIDEBAND ? m_settings.DSBSideband
                                             : m_settings.ISBSideband) = Number;
        break;
    // Clamped rather than refused: 0 becomes 1 and 25000 becomes 20000. The processor is then
    // given the clamped tone.
    case VESMER_PARAM_CW_TONE:
        Number = std::clamp(Number, MinCWTone, MaxCWTone);
        m_settings.CWTone = Number;
        break;
    // An unknown code is refused before anything is stored or sent.
    default:
        return false;
    }
    m_processor->SetDemodulatorParam(Code, Number);
    return true;
}

// Returns the stored values, which the processor was last given.
bool TDDCDeviceChannel::GetDemodulatorParam(uint32_t Code, void* Value, uint32_t Size) const
{
    if (Value == nullptr || Size != sizeof(int32_t))
        return false;
    int32_t Number = 0;
    switch (Code)
    {
    case VESMER_PARAM_AMS_SIDEBAND:
        Number = m_settings.AMSSideband;
        break;
    case VESMER_PARAM_DSB_SIDEBAND:
        Number = m_settings.DSBSideband;
        break;
    case VESMER_PARAM_ISB_SIDEBAND:
        Number = m_settings.ISBSideband;
        break;
    case VESMER_PARAM_CW_TONE:
        Number = m_settings.CWTone;
        break;
    default:
        return false;
    }
    std::memcpy(Value, &Number, sizeof(Number));
    return true;
}

// The size is checked per code. AM depth is a double, and every other state is an int32_t.
bool TDDCDeviceChannel::GetDemodulatorState(uint32_t Code, void* Value, uint32_t Size) const
{
    if (Value == nullptr)
        return false;
    const TChannelProcessor& Processor = *m_processor;
    if (Code == VESMER_STATE_AM_DEPTH)
    {
        if (Size != sizeof(double))
            return false;
        const double Depth = Processor.GetAMDepth();
        std::memcpy(Value, &Depth, sizeof(Depth));
        return true;
    }
    if (Size != sizeof(int32_t))
        return false;
    int32_t Number = 0;
    switch (Code)
    {
    // Lock states are reported as 1 or 0.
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
        return false;
    }
    std::memcpy(Value, &Number, sizeof(Number));
    return true;
}

bool TDDCDeviceChannel::SetAudioFilterEnabled(int32_t Enabled)
{
    m_settings.AudioFilterEnabled = Enabled != 0;
    m_processor->SetAudioFilterEnabled(Enabled != 0);
    return true;
}

// Low may equal High, and any finite deemphasis is taken.
bool TDDCDeviceChannel::SetAudioFilterParams(uint32_t Low, uint32_t High, double Deemphasis)
{
    // A band upside down or reaching beyond the audio band is refused, as the library
    // refuses other settings it cannot apply as given.
    if (!std::isfinite(Deemphasis) || Low > High || High > TChannelProcessor::MaxAudioFrequency)
        return false;
    m_settings.AudioLow = Low;
    m_settings.AudioHigh = High;
    m_settings.Deemphasis = Deemphasis;
    m_processor->SetAudioFilterParams(Low, High, Deemphasis);
    return true;
}

bool TDDCDeviceChannel::GetAudioFilterParams(uint32_t* Low, uint32_t* High,
                                             double* Deemphasis) const
{
    if (Low == nullptr || High == nullptr || Deemphasis == nullptr)
        return false;
    *Low = m_settings.AudioLow;
    *High = m_settings.AudioHigh;
    *Deemphasis = m_settings.Deemphasis;
    return true;
}

// Const: it only computes a placement from the given DDC1 centre and this channel's present
// offsets, and changes nothing.
TPlacement TDDCDeviceChannel::Plan(int32_t Frequency, int32_t Ddc1Frequency) const
{
    const TPlacement Current{Ddc1Frequency, m_settings.Ddc2Frequency,
                             m_settings.DemodulatorFrequency};
    return Tuning::Place(Frequency, Current, m_ddc1Bandwidth, m_ddc2Bandwidth, m_settings.Mode,
                         m_settings.Bandwidth);
}

// Fit may still clamp the offsets the placement gives, and Push then sends the whole set.
void TDDCDeviceChannel::Place(const TPlacement& Placement)
{
    m_settings.Ddc2Frequency = Placement.Ddc2Frequency;
    m_settings.DemodulatorFrequency = Placement.DemodulatorFrequency;
    Fit();
    Push();
}
