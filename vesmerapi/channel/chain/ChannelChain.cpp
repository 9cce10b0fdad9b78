#include "vesmerapi/channel/chain/ChannelChain.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <numbers>
#include <volk/volk.h>

#include <liquid/liquid.h>

#include "contract/VesmerAPI.h"

namespace
{
constexpr float PassbandAttenuation = 70.0f;
constexpr double MeterTime = 0.1; // s
// FM's filter edges lie this far outside the set bandwidth on either side, so that a
// signal of Carson's bandwidth B (twice the deviation plus the highest audio frequency)
// passes with its distortion at or below 0.1 % in any setting of at least B + 4 kHz: the
// Bessel lines beyond Carson's bandwidth carry about 2 % of the power, and cutting them
// distorts (1.6 % for a 1 kHz tone at 3 kHz deviation in a 12 kHz filter placed at the
// set edges).
constexpr double FMGuard = 2500.0; // Hz
} // namespace

TChannelChain::TChannelChain(TChannelProcessor::TMeters& Meters)
    : m_meters(Meters), m_am(Meters), m_ams(Meters, TCarrierLoop::TKind::Carrier, m_meter),
      m_dsb(Meters, TCarrierLoop::TKind::Suppressed, m_meter), m_ssb(Meters), m_cw(Meters),
      m_fm(Meters)
{
}

bool TChannelChain::Configure(uint32_t Ddc1SampleRate, uint32_t Ddc2SampleRate,
                              uint32_t Ddc2Bandwidth, uint32_t MaxInput,
                              const TChannelProcessor::TSettings& Settings,
                              const TChannelizer* Shared)
{
    if (!m_ddc2.Configure(Ddc1SampleRate, Ddc2SampleRate, Ddc2Bandwidth, MaxInput))
        return false;
    m_shared = nullptr;
    if (Shared != nullptr && Shared->IsConfigured())
    {
        if (Shared->GetInputRate() != Ddc1SampleRate ||
            Shared->GetInputRate() / Shared->GetDecimation() != Ddc2SampleRate ||
            !m_tap.Configure(*Shared))
            return false;
        m_shared = Shared;
    }
    if (!m_resampler.Configure(Ddc2SampleRate, AudioRate))
        return false;
    m_ddc2Rate = Ddc2SampleRate;
    m_maxInput = MaxInput;
    // The passband filter's block sets its length and so its edges: a block of a
    // fortieth of a second or a little less gives skirts about 350 Hz wide at any DDC2
    // rate.
    const uint32_t Block = std::clamp<uint32_t>(std::bit_floor(Ddc2SampleRate / 40), 256, 4096);
    if (!m_passband.Configure(Block))
        return false;
    const double Rate = Ddc2SampleRate;
    m_meter.Configure(Rate, MeterTime);
    for (TDemodulator* Demodulator :
         std::initializer_list<TDemodulator*>{&m_am, &m_ams, &m_dsb, &m_ssb, &m_cw, &m_fm})
        if (!Demodulator->Configure(Rate))
            return false;
    m_agc.Configure(AudioRate);
    const uint32_t MaxDdc2 = GetMaxDDC2Output(MaxInput);
    const uint32_t MaxAudio = m_resampler.GetMaxOutput(MaxDdc2);
    if (!m_audioFilter.Configure(AudioRate, MaxAudio))
        return false;
    m_lowPass.assign(m_passband.GetMaxTaps(), 0.0f);
    m_taps.assign(m_passband.GetMaxTaps(), {0.0f, 0.0f});
    m_ddc2Spare.assign(MaxDdc2, {0.0f, 0.0f});
    m_audioSpare.assign(MaxAudio, 0.0f);
    m_shifted.assign(MaxDdc2, {0.0f, 0.0f});
    m_demodulated.assign(MaxDdc2, 0.0f);
    ApplyAll(Settings);
    Reset();
    return true;
}

void TChannelChain::Reset()
{
    m_ddc2.Reset();
    m_tap.Reset();
    m_passband.Reset();
    m_meter.Reset();
    for (TDemodulator* Demodulator :
         std::initializer_list<TDemodulator*>{&m_am, &m_ams, &m_dsb, &m_ssb, &m_cw, &m_fm})
        Demodulator->Reset();
    m_resampler.Reset();
    m_agc.Reset();
    m_audioFilter.Reset();
    m_shiftPhase = {1.0f, 0.0f};
    m_meters.SignalLevel.store(0.0f, std::memory_order_relaxed);
    ClearModeMeters();
}

void TChannelChain::ClearModeMeters()
{
    m_meters.TuneError.store(0, std::memory_order_relaxed);
    m_meters.AMDepth.store(0.0, std::memory_order_relaxed);
    m_meters.FMDeviation.store(0, std::memory_order_relaxed);
    m_meters.AMSLocked.store(false, std::memory_order_relaxed);
    m_meters.DSBLocked.store(false, std::memory_order_relaxed);
}

TDemodulator* TChannelChain::SelectDemodulator(uint32_t Mode)
{
    switch (Mode)
    {
    case VESMER_MODE_AM:
        return &m_am;
    case VESMER_MODE_AMS:
        return &m_ams;
    case VESMER_MODE_DSB:
        return &m_dsb;
    case VESMER_MODE_LSB:
    case VESMER_MODE_USB:
    case VESMER_MODE_ISB:
        return &m_ssb;
    case VESMER_MODE_CW:
        return &m_cw;
    case VESMER_MODE_FM:
        return &m_fm;
    default:
        return nullptr; // an unknown mode keeps the current demodulator
    }
}

void TChannelChain::DesignPassband(uint32_t Mode, uint32_t Bandwidth, int32_t ISBSideband)
{
    // The passband relative to the demodulator frequency: below it for LSB, above it
    // for USB, centred on it otherwise. ISB keeps one of its sidebands as LSB and USB
    // do, with a filter of half its bandwidth on that side: the filter's skirt, not a
    // Hilbert transformer, then keeps the other side out, down to the lowest audio.
    double Width = std::clamp<double>(Bandwidth, 1.0, m_ddc2Rate);
    int Side = 0;
    if (Mode == VESMER_MODE_LSB)
        Side = -1;
    else if (Mode == VESMER_MODE_USB)
        Side = 1;
    else if (Mode == VESMER_MODE_ISB && ISBSideband != VESMER_SIDEBAND_BOTH)
    {
        Width /= 2.0;
        Side = ISBSideband == VESMER_SIDEBAND_LOWER ? -1 : 1;
    }
    const double Centre = Side * Width / 2.0;
    if (Mode == VESMER_MODE_FM)
        Width += 2.0 * FMGuard;
    const uint32_t Length = static_cast<uint32_t>(m_lowPass.size());
    const float Cutoff = static_cast<float>(std::clamp(Width / 2.0 / m_ddc2Rate, 1e-5, 0.49));
    liquid_firdes_kaiser(Length, Cutoff, PassbandAttenuation, 0.0f, m_lowPass.data());
    double Sum = 0.0;
    for (float Tap : m_lowPass)
        Sum += Tap;
    const double Middle = (Length - 1) / 2.0;
    for (uint32_t n = 0; n < Length; n++)
    {
        const double Phase = 2.0 * std::numbers::pi * Centre * (n - Middle) / m_ddc2Rate;
        m_taps[n] = std::polar(static_cast<float>(m_lowPass[n] / Sum), static_cast<float>(Phase));
    }
    m_passband.SetTaps(m_taps.data(), Length);
}

void TChannelChain::ApplyAll(const TChannelProcessor::TSettings& Settings)
{
    m_applied = Settings;
    // Force every comparison in Apply to see a change.
    m_applied.Ddc2Frequency = ~Settings.Ddc2Frequency;
    m_applied.Mode = ~0u;
    m_applied.AudioLow = ~Settings.AudioLow;
    m_demodulator = nullptr;
    Apply(Settings);
}

void TChannelChain::Apply(const TChannelProcessor::TSettings& S)
{
    TChannelProcessor::TSettings& Old = m_applied;
    if (S.Ddc2Frequency != Old.Ddc2Frequency)
    {
        m_ddc2.SetFrequency(S.Ddc2Frequency);
        m_tap.SetFrequency(S.Ddc2Frequency);
    }
    if (S.DemodulatorFrequency != Old.DemodulatorFrequency || S.Mode != Old.Mode)
    {
        const double Step = -2.0 * std::numbers::pi * S.DemodulatorFrequency / m_ddc2Rate;
        m_shiftStep = std::polar(1.0f, static_cast<float>(Step));
    }
    TDemodulator* Selected = SelectDemodulator(S.Mode);
    const bool ModeChanged = Selected && S.Mode != Old.Mode;
    const uint32_t Mode = Selected ? S.Mode : Old.Mode;
    if (ModeChanged || S.Bandwidth != Old.Bandwidth ||
        (Mode == VESMER_MODE_ISB && S.ISBSideband != Old.ISBSideband))
    {
        DesignPassband(Mode, S.Bandwidth, S.ISBSideband);
        m_fm.SetBandwidth(S.Bandwidth);
    }
    if (ModeChanged)
    {
        m_demodulator = Selected;
        m_demodulator->Reset();
        m_meter.Reset();
        ClearModeMeters();
    }
    m_ams.SetSideband(S.AMSSideband);
    m_dsb.SetSideband(S.DSBSideband);
    m_cw.SetTone(S.CWTone);
    m_agc.SetEnabled(S.AGCEnabled);
    m_agc.SetParams(S.AttackTime, S.DecayTime, S.ReferenceLevel);
    m_agc.SetManualGain(S.Gain);
    if (S.AudioLow != Old.AudioLow || S.AudioHigh != Old.AudioHigh ||
        S.Deemphasis != Old.Deemphasis)
        m_audioFilter.SetParams(S.AudioLow, S.AudioHigh, S.Deemphasis);
    m_audioFilter.SetEnabled(S.AudioFilterEnabled);
    m_voltsPerUnit = S.VoltsPerUnit;
    if (ModeChanged || S.Ddc2Frequency != Old.Ddc2Frequency ||
        S.DemodulatorFrequency != Old.DemodulatorFrequency)
        m_agc.Retake();
    m_applied = S;
    if (!Selected)
        m_applied.Mode = Mode;
}

uint32_t TChannelChain::GetMaxDDC2Output(uint32_t Count) const
{
    const uint32_t Own = m_ddc2.GetMaxOutput(Count);
    return m_shared ? std::max(Own, m_shared->GetMaxOutput(Count)) : Own;
}

uint32_t TChannelChain::GetMaxAudioOutput(uint32_t Count) const
{
    return m_resampler.GetMaxOutput(GetMaxDDC2Output(Count));
}

uint32_t TChannelChain::ProcessDDC2(const std::complex<float>* Ddc2, uint32_t Count, float* Audio)
{
    if (Count == 0 || !m_demodulator)
        return 0;
    volk_32fc_s32fc_x2_rotator_32fc(m_shifted.data(), Ddc2, m_shiftStep, &m_shiftPhase, Count);
    m_shiftPhase /= std::abs(m_shiftPhase);
    m_passband.Process(m_shifted.data(), Count, m_shifted.data());
    m_meter.Process(m_shifted.data(), Count);
    m_demodulator->Process(m_shifted.data(), Count, m_demodulated.data());

    // A sine of peak amplitude a has mean |x|^2 = a^2 as a complex tone and RMS a/sqrt(2).
    const double Volts = std::sqrt(m_meter.GetPower() / 2.0) * m_voltsPerUnit;
    m_meters.SignalLevel.store(static_cast<float>(Volts), std::memory_order_relaxed);
    const uint32_t Mode = m_applied.Mode;
    if (Mode == VESMER_MODE_AM || Mode == VESMER_MODE_CW)
        m_meters.TuneError.store(static_cast<int32_t>(std::lround(m_meter.GetFrequency())),
                                 std::memory_order_relaxed);

    const uint32_t Written = m_resampler.Process(m_demodulated.data(), Count, Audio);
    m_agc.Process(Audio, Written);
    m_audioFilter.Process(Audio, Written);
    // Full scale is a hard limit: a manual gain set too high, the AGC catching up with a
    // sudden signal or the filter's ringing must not leave the audio range.
    for (uint32_t i = 0; i < Written; i++)
        Audio[i] = std::clamp(Audio[i], -1.0f, 1.0f);
    m_meters.CurrentGain.store(m_agc.GetGainDB(), std::memory_order_relaxed);
    return Written;
}

void TChannelChain::ProcessShared(const TChannelizer& Shared, uint32_t Blocks,
                                  std::complex<float>* Ddc2, uint32_t* Ddc2Count, float* Audio,
                                  uint32_t* AudioCount)
{
    // Blocks come from at most MaxInput samples, so the outputs fit the bounds.
    std::complex<float>* Ddc2Out = Ddc2 ? Ddc2 : m_ddc2Spare.data();
    const uint32_t Made = m_tap.Process(Shared, Blocks, Ddc2Out);
    const uint32_t Heard = ProcessDDC2(Ddc2Out, Made, Audio ? Audio : m_audioSpare.data());
    if (Ddc2Count)
        *Ddc2Count = Ddc2 ? Made : 0;
    if (AudioCount)
        *AudioCount = Audio ? Heard : 0;
}

void TChannelChain::Process(const std::complex<float>* Input, uint32_t Count,
                            std::complex<float>* Ddc2, uint32_t* Ddc2Count, float* Audio,
                            uint32_t* AudioCount)
{
    uint32_t Ddc2Total = 0;
    uint32_t AudioTotal = 0;
    // Larger blocks than configured are taken in pieces; the output bounds still hold
    // because they count the kept positions of the whole input.
    while (Count > 0)
    {
        const uint32_t Step = std::min(Count, m_maxInput);
        std::complex<float>* Ddc2Out = Ddc2 ? Ddc2 + Ddc2Total : m_ddc2Spare.data();
        const uint32_t Made = m_ddc2.Process(Input, Step, Ddc2Out);
        float* AudioOut = Audio ? Audio + AudioTotal : m_audioSpare.data();
        const uint32_t Heard = ProcessDDC2(Ddc2Out, Made, AudioOut);
        if (Ddc2)
            Ddc2Total += Made;
        if (Audio)
            AudioTotal += Heard;
        Input += Step;
        Count -= Step;
    }
    if (Ddc2Count)
        *Ddc2Count = Ddc2Total;
    if (AudioCount)
        *AudioCount = AudioTotal;
}
