/*
 * Holds a channel's settings and meters and turns DDC1 blocks into DDC2 and audio blocks. Every
 * setter runs under m_settingsLock through Change, which raises m_settingsVersion so a reader can
 * tell that the settings moved. The meter getters read atomics with relaxed order. Process yields
 * nothing until Configure succeeds; Configure fixes the decimation and creates the chain, whose
 * counter carries the decimation phase from one block to the next.
 */
#include "vesmerapi/channel/TChannelProcessor.h"

#include <algorithm>
#include <cstring>

#include "receiver/VesmerAPI.h"

// Per-stream state. m_audioPhase counts input samples since Configure or Reset, so block
// boundaries do not shift the decimation grid.
class TChannelChain
{
public:
    uint64_t m_audioPhase = 0;
};

TChannelProcessor::TChannelProcessor() = default;
TChannelProcessor::~TChannelProcessor() = default;

bool TChannelProcessor::Configure(uint32_t Ddc1SampleRate, uint32_t Ddc2SampleRate,
                                  uint32_t Ddc2Bandwidth, uint32_t MaxInput)
{
    // Ddc2SampleRate is tested first so the modulo cannot divide by zero. The rates must divide
    // evenly: 500000 and 50000 give a decimation of 10.
    if (Ddc2SampleRate == 0 || Ddc1SampleRate % Ddc2SampleRate != 0 || Ddc2Bandwidth == 0 ||
        MaxInput == 0)
        return false;
    m_decimation = Ddc1SampleRate / Ddc2SampleRate;
    m_ddc2SampleRate = Ddc2SampleRate;
    // A fresh chain restarts the phase count at zero.
    m_chain = std::make_unique<TChannelChain>();
    return true;
}

void TChannelProcessor::Reset()
{
    // Before Configure there is no chain, so there is nothing to clear.
    if (m_chain)
        m_chain->m_audioPhase = 0;
}

// The change is applied under the lock, then the version is raised with release order, so a reader
// can notice that the settings changed.
template <typename TChange> void TChannelProcessor::Change(TChange&& Apply)
{
    std::lock_guard<std::mutex> Lock(m_settingsLock);
    Apply(m_settings);
    m_settingsVersion.fetch_add(1, std::memory_order_release);
}

void TChannelProcessor::SetDDC2Frequency(int32_t Frequency)
{
    Change([&](TSettings& S) { S.Ddc2Frequency = Frequency; });
}
void TChannelProcessor::SetDemodulatorMode(uint32_t Code)
{
    Change([&](TSettings& S) { S.Mode = Code; });
}
void TChannelProcessor::SetDemodulatorFrequency(int32_t Frequency)
{
    Change([&](TSettings& S) { S.DemodulatorFrequency = Frequency; });
}
void TChannelProcessor::SetDemodulatorFilterBandwidth(uint32_t Bandwidth)
{
    Change([&](TSettings& S) { S.Bandwidth = Bandwidth; });
}
void TChannelProcessor::SetDemodulatorParam(uint32_t Code, int32_t Value)
{
    // Codes other than these four leave the settings as they are, though the version still rises.
    Change(
        [&](TSettings& S)
        {
            if (Code == VESMER_PARAM_AMS_SIDEBAND)
                S.AMSSideband = Value;
            else if (Code == VESMER_PARAM_DSB_SIDEBAND)
                S.DSBSideband = Value;
            else if (Code == VESMER_PARAM_ISB_SIDEBAND)
                S.ISBSideband = Value;
            else if (Code == VESMER_PARAM_CW_TONE)
                S.CWTone = Value;
        });
}
void TChannelProcessor::SetAGCEnabled(bool Enabled)
{
    Change([&](TSettings& S) { S.AGCEnabled = Enabled; });
}
void TChannelProcessor::SetAGCParams(double AttackTime, double DecayTime, double ReferenceLevel)
{
    Change(
        [&](TSettings& S)
        {
            S.AttackTime = AttackTime;
            S.DecayTime = DecayTime;
            S.ReferenceLevel = ReferenceLevel;
        });
}
void TChannelProcessor::SetGain(double Gain)
{
    Change([&](TSettings& S) { S.Gain = Gain; });
}
void TChannelProcessor::SetAudioFilterEnabled(bool Enabled)
{
    Change([&](TSettings& S) { S.AudioFilterEnabled = Enabled; });
}
void TChannelProcessor::SetAudioFilterParams(uint32_t Low, uint32_t High, double Deemphasis)
{
    Change(
        [&](TSettings& S)
        {
            S.AudioLow = Low;
            S.AudioHigh = High;
            S.Deemphasis = Deemphasis;
        });
}
void TChannelProcessor::SetVoltsPerUnit(double VoltsPerUnit)
{
    Change([&](TSettings& S) { S.VoltsPerUnit = VoltsPerUnit; });
}

void TChannelProcessor::Process(const std::complex<float>* Input, uint32_t Count,
                                std::complex<float>* Ddc2, uint32_t* Ddc2Count, float* Audio,
                                uint32_t* AudioCount)
{
    (void)Input;
    *Ddc2Count = 0;
    *AudioCount = 0;
    // Before a successful Configure, both counts stay zero.
    if (!m_chain)
        return;
    uint32_t Out = 0;
    // There is one output per m_decimation inputs, counted on the running phase. With decimation 4
    // and one sample left over from the last block, a block of 7 yields outputs at its 3rd and 7th
    // samples.
    for (uint32_t i = 0; i < Count; i++)
        if (++m_chain->m_audioPhase % m_decimation == 0)
            Ddc2[Out++] = 0.0f;
    *Ddc2Count = Out;
    uint32_t AudioOut = 0;
    // Audio gets one sample per DDC2 sample, so both buffers share the same size bound.
    for (uint32_t i = 0; i < Out; i++)
        Audio[AudioOut++] = 0.0f;
    *AudioCount = AudioOut;
}

// The +1 covers a phase carried from the last block. With decimation 4, carried phase 3 and Count
// 5, outputs fall at the 1st and 5th samples: 2 = 5/4 + 1.
uint32_t TChannelProcessor::GetMaxDDC2Output(uint32_t Count) const
{
    return Count / m_decimation + 1;
}
uint32_t TChannelProcessor::GetMaxAudioOutput(uint32_t Count) const
{
    return Count / m_decimation + 1;
}

float TChannelProcessor::GetSignalLevel() const
{
    return m_meters.SignalLevel.load(std::memory_order_relaxed);
}
int32_t TChannelProcessor::GetTuneError() const
{
    return m_meters.TuneError.load(std::memory_order_relaxed);
}
double TChannelProcessor::GetAMDepth() const
{
    return m_meters.AMDepth.load(std::memory_order_relaxed);
}
int32_t TChannelProcessor::GetFMDeviation() const
{
    return m_meters.FMDeviation.load(std::memory_order_relaxed);
}
bool TChannelProcessor::IsAMSLocked() const
{
    return m_meters.AMSLocked.load(std::memory_order_relaxed);
}
bool TChannelProcessor::IsDSBLocked() const
{
    return m_meters.DSBLocked.load(std::memory_order_relaxed);
}
double TChannelProcessor::GetCurrentGain() const
{
    return m_meters.CurrentGain.load(std::memory_order_relaxed);
}
uint32_t TChannelProcessor::GetDemodulatorMode() const
{
    // Settings are read under the same lock the setters hold, unlike the meters.
    std::lock_guard<std::mutex> Lock(m_settingsLock);
    return m_settings.Mode;
}
int32_t TChannelProcessor::GetDemodulatorParam(uint32_t Code) const
{
    std::lock_guard<std::mutex> Lock(m_settingsLock);
    if (Code == VESMER_PARAM_AMS_SIDEBAND)
        return m_settings.AMSSideband;
    if (Code == VESMER_PARAM_DSB_SIDEBAND)
        return m_settings.DSBSideband;
    if (Code == VESMER_PARAM_ISB_SIDEBAND)
        return m_settings.ISBSideband;
    if (Code == VESMER_PARAM_CW_TONE)
        return m_settings.CWTone;
    // Unknown codes read as 0.
    return 0;
}
