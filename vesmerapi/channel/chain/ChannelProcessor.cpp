/*
 * Runs one receiver channel by handing the stream work to a TChannelChain while any thread may
 * change its settings. Each setter goes through Change, which edits m_settings under
 * m_settingsLock and then bumps m_settingsVersion. Process and ProcessShared first call
 * TakeSettings, which copies a newer snapshot into the chain at a block boundary. Configure builds
 * a new chain from the current settings and records which version it used. The meter getters read
 * the atomics in m_meters, which is handed to the chain when it is built.
 */
#include "vesmerapi/channel/chain/ChannelProcessor.h"

#include <algorithm>
#include <cstring>

#include "contract/VesmerAPI.h"
#include "vesmerapi/channel/chain/ChannelChain.h"

TChannelProcessor::TChannelProcessor() = default;
TChannelProcessor::~TChannelProcessor() = default;

bool TChannelProcessor::Configure(uint32_t Ddc1SampleRate, uint32_t Ddc2SampleRate,
                                  uint32_t Ddc2Bandwidth, uint32_t MaxInput,
                                  const TChannelizer* Shared)
{
    // The old chain is dropped first, so a rejected or failed Configure leaves the processor
    // unconfigured and Process yields nothing.
    m_chain.reset();
    // The zero test must come before the modulo, which would otherwise divide by zero. For
    // example, 100000 over 50000 passes with decimation 2, while 100000 over 30000 fails with
    // remainder 10000.
    if (Ddc2SampleRate == 0 || Ddc1SampleRate % Ddc2SampleRate != 0 || Ddc2Bandwidth == 0 ||
        MaxInput == 0)
        return false;
    TSettings Settings;
    {
        std::lock_guard<std::mutex> Lock(m_settingsLock);
        Settings = m_settings;
        // The version is recorded under the same lock as the copy, so TakeSettings will not
        // reapply this snapshot. Any later setter bumps the version past it.
        m_appliedVersion = m_settingsVersion.load(std::memory_order_relaxed);
    }
    // The chain is built in a local and only installed once its Configure succeeds, so m_chain is
    // never left half configured.
    auto Chain = std::make_unique<TChannelChain>(m_meters);
    if (!Chain->Configure(Ddc1SampleRate, Ddc2SampleRate, Ddc2Bandwidth, MaxInput, Settings,
                          Shared))
        return false;
    m_decimation = Ddc1SampleRate / Ddc2SampleRate;
    m_ddc2SampleRate = Ddc2SampleRate;
    m_chain = std::move(Chain);
    return true;
}

void TChannelProcessor::Reset()
{
    if (m_chain)
        m_chain->Reset();
}

// The counter is bumped while the lock is still held. A TakeSettings that sees the new version and
// gets the lock therefore always copies this change with it.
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
    // Unknown codes are ignored, so the mode read back is the one in use.
    switch (Code)
    {
    case VESMER_MODE_AM:
    case VESMER_MODE_AMS:
    case VESMER_MODE_LSB:
    case VESMER_MODE_USB:
    case VESMER_MODE_DSB:
    case VESMER_MODE_ISB:
    case VESMER_MODE_CW:
    case VESMER_MODE_FM:
        // Only a listed code reaches Change, so an unknown code does not bump the version either.
        Change([&](TSettings& S) { S.Mode = Code; });
        break;
    default:
        break;
    }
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
    // This is worked out before taking the lock, to keep the lock short. Only the three sideband
    // constants count as valid.
    const bool Sideband = Value == VESMER_SIDEBAND_LOWER || Value == VESMER_SIDEBAND_UPPER ||
                          Value == VESMER_SIDEBAND_BOTH;
    // Invalid values leave the parameter as it was; the tone is kept within the audio band.
    Change(
        [&](TSettings& S)
        {
            if (Code == VESMER_PARAM_AMS_SIDEBAND && Sideband)
                S.AMSSideband = Value;
            else if (Code == VESMER_PARAM_DSB_SIDEBAND && Sideband)
                S.DSBSideband = Value;
            else if (Code == VESMER_PARAM_ISB_SIDEBAND && Sideband)
                S.ISBSideband = Value;
            else if (Code == VESMER_PARAM_CW_TONE)
                S.CWTone = std::clamp<int32_t>(Value, 0, MaxCWTone);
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
    // The counts are cleared first, so a null input or an unconfigured processor reports zero
    // outputs rather than stale values.
    if (Ddc2Count)
        *Ddc2Count = 0;
    if (AudioCount)
        *AudioCount = 0;
    // Settings are taken before the chain runs, so a change never lands in the middle of a block.
    if (!Input || !TakeSettings())
        return;
    m_chain->Process(Input, Count, Ddc2, Ddc2Count, Audio, AudioCount);
}

void TChannelProcessor::ProcessShared(const TChannelizer& Shared, uint32_t Blocks,
                                      std::complex<float>* Ddc2, uint32_t* Ddc2Count, float* Audio,
                                      uint32_t* AudioCount)
{
    if (Ddc2Count)
        *Ddc2Count = 0;
    if (AudioCount)
        *AudioCount = 0;
    if (!TakeSettings())
        return;
    m_chain->ProcessShared(Shared, Blocks, Ddc2, Ddc2Count, Audio, AudioCount);
}

bool TChannelProcessor::TakeSettings()
{
    if (!m_chain)
        return false;
    // Take new settings only if no setter holds the lock right now; otherwise they
    // apply from the next block, and the streaming thread never waits.
    const uint32_t Version = m_settingsVersion.load(std::memory_order_acquire);
    // This check costs only an atomic load when nothing has changed, so the lock is touched only
    // after a setter has run.
    if (Version != m_appliedVersion)
    {
        std::unique_lock<std::mutex> Lock(m_settingsLock, std::try_to_lock);
        if (Lock.owns_lock())
        {
            const TSettings Settings = m_settings;
            // The version is read again under the lock rather than reusing Version. A setter may
            // have run between the load and the lock, and its change is in this copy.
            m_appliedVersion = m_settingsVersion.load(std::memory_order_relaxed);
            Lock.unlock();
            // The chain is updated after unlocking, so setters never wait for the chain to apply
            // settings.
            m_chain->Apply(Settings);
        }
    }
    // This is true even if the lock was busy; the block then runs with the settings already
    // applied.
    return true;
}

void TChannelProcessor::OnDDC1Retuned()
{
    if (m_chain)
        m_chain->Retake();
}

uint32_t TChannelProcessor::GetMaxDDC2Output(uint32_t Count) const
{
    return m_chain ? m_chain->GetMaxDDC2Output(Count) : 0;
}

uint32_t TChannelProcessor::GetMaxAudioOutput(uint32_t Count) const
{
    return m_chain ? m_chain->GetMaxAudioOutput(Count) : 0;
}

float TChannelProcessor::GetSignalLevel() const
{
    // Each meter is read on its own, so values from different getters may come from different
    // blocks.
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
    // This reads the setter's value under the lock, so it can report a mode the streaming thread
    // has not applied yet.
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
    // Any other code reads back as 0.
    return 0;
}
