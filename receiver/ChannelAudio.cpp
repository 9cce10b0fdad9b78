/*
 * Keeps one channel's audio settings and sends each change to the device for channel m_index. Open
 * must run first: it stores the host and device that every setter and SilenceOrScale uses, and
 * resends the opening defaults. Each setter skips the device call while the host is busy or when
 * the value is unchanged, yet it always sends its change code. The audio thread sees the volume
 * and the flags only through the two atomics.
 */
#include "receiver/ChannelAudio.h"

#include <algorithm>

namespace
{
// Volume steps run from 0 to 31. Step 31 gives a gain of exactly 1.0, so SilenceOrScale skips the
// multiply at full volume.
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

// These defaults match what Open sends. m_volumeGain starts at 20/31 so that it agrees with
// m_volume 20.
TChannelAudio::TChannelAudio()
    : m_host(nullptr), m_device(nullptr), m_index(0), m_audioFilterEnabled(false),
      m_audioFilterLow(300), m_audioFilterHigh(3000), m_deemphasis(0.0), m_volume(20),
      m_volumeGain(20.0f / 31.0f), m_flags(0), m_agc(1), m_gain(0)
{
}

void TChannelAudio::Open(TChannelHost& Host, IVesmerDevice& Device, uint32_t Index, bool Active)
{
    m_host = &Host;
    m_device = &Device;
    m_index = Index;
    m_audioFilterEnabled = false;
    m_audioFilterLow = 300;
    m_audioFilterHigh = 3000;
    m_deemphasis = 0.0;
    // The defaults are sent to the device, not only stored, so the device and the members agree
    // from the start, whatever the device held before.
    m_device->SetAudioFilterEnabled(m_index, 0);
    m_device->SetAudioFilterParams(m_index, 300, 3000, 0.0);

    m_agc = 1;
    ApplyAGC();
    m_gain = 0;
    m_device->SetGain(m_index, 0.0);
    m_volume = 20;
    UpdateVolumeGain();
    // A channel opened inactive stays silent until SetActive(true) clears the bit.
    m_flags.store(Active ? 0 : CHANNEL_INACTIVE, std::memory_order_relaxed);
}

void TChannelAudio::Notify(TChannelChange Code)
{
    m_host->NotifyChannelChange(m_index, Code);
}

void TChannelAudio::SetVolume(uint32_t Volume)
{
    // While the host is busy, the volume is kept, but the code still goes out, so a view re-reads
    // and shows the kept value.
    if (!m_host->IsBusy())
    {
        // Requests above 31 are clamped. For example, SetVolume(40) stores 31, which gives a gain
        // of 1.0.
        Volume = std::min(Volume, MaxVolume);
        if (Volume != m_volume)
        {
            m_volume = Volume;
            UpdateVolumeGain();
        }
    }
    Notify(TChannelChange::Volume);
}

void TChannelAudio::UpdateVolumeGain()
{
    m_volumeGain.store(static_cast<float>(m_volume) / MaxVolume, std::memory_order_relaxed);
}

void TChannelAudio::SetFlag(uint32_t Flag, bool Set)
{
    // Only this thread writes the flags; the audio callback reads them.
    const uint32_t Old = m_flags.load(std::memory_order_relaxed);
    m_flags.store(Set ? Old | Flag : Old & ~Flag, std::memory_order_relaxed);
}

void TChannelAudio::SetMute(bool Mute)
{
    SetFlag(CHANNEL_MUTED, Mute);
    Notify(TChannelChange::Flags);
}

bool TChannelAudio::IsMuted() const
{
    return (m_flags.load(std::memory_order_relaxed) & CHANNEL_MUTED) != 0;
}

void TChannelAudio::SetSquelched(bool Squelched)
{
    SetFlag(CHANNEL_SQUELCHED, Squelched);
    Notify(TChannelChange::Flags);
}

void TChannelAudio::SetActive(bool Active)
{
    SetFlag(CHANNEL_INACTIVE, !Active);
}

void TChannelAudio::SilenceOrScale(float* Samples, uint32_t Count) const
{
    // Any set bit zeroes the whole block. If the channel is both muted and squelched, it stays
    // silent until both bits clear.
    if (m_flags.load(std::memory_order_relaxed) != 0)
    {
        std::fill(Samples, Samples + Count, 0.0f);
        return;
    }
    const float Gain = m_volumeGain.load(std::memory_order_relaxed);
    if (Gain != 1.0f)
        for (uint32_t i = 0; i < Count; i++)
            Samples[i] *= Gain;
}

void TChannelAudio::EnableAudioFilter(bool Enable)
{
    if (!m_host->IsBusy() && Enable != m_audioFilterEnabled)
    {
        m_audioFilterEnabled = Enable;
        m_device->SetAudioFilterEnabled(m_index, Enable);
    }
    Notify(TChannelChange::AudioFilterEnabled);
}

void TChannelAudio::SetAudioFilter(uint32_t Low, uint32_t High, double Deemphasis)
{
    if (!m_host->IsBusy() &&
        (Low != m_audioFilterLow || High != m_audioFilterHigh || Deemphasis != m_deemphasis))
    {
        // The device may adjust the band; keep what it reports.
        m_device->SetAudioFilterParams(m_index, Low, High, Deemphasis);
        // Comparing later requests against the device's values means a repeat of an adjusted
        // request is sent again. For example, if 300 was stored as 310, a new request for 300
        // differs and goes to the device.
        m_device->GetAudioFilterParams(m_index, &m_audioFilterLow, &m_audioFilterHigh,
                                       &m_deemphasis);
    }
    Notify(TChannelChange::AudioFilter);
}

void TChannelAudio::GetAudioFilter(uint32_t* Low, uint32_t* High, double* Deemphasis) const
{
    *Low = m_audioFilterLow;
    *High = m_audioFilterHigh;
    *Deemphasis = m_deemphasis;
}

void TChannelAudio::SetAGC(uint32_t AGC)
{
    if (!m_host->IsBusy() && AGC != m_agc)
    {
        m_agc = AGC;
        ApplyAGC();
    }
    Notify(TChannelChange::AGC);
}

void TChannelAudio::ApplyAGC()
{
    // Turning the AGC off only disables it, and the last parameters stay on the device. Values
    // above 3 are stored by SetAGC but change nothing on the device.
    if (m_agc == 0)
    {
        m_device->SetAGCEnabled(m_index, 0);
    }
    else if (m_agc <= 3)
    {
        // Values 1 to 3 map to rows 0 to 2. For example, 2 (medium) uses attack 0.015, decay 2.0
        // and reference -15.0.
        const TAGCSetting& Setting = AGCSettings[m_agc - 1];
        m_device->SetAGCParams(m_index, Setting.AttackTime, Setting.DecayTime,
                               Setting.ReferenceLevel);
        m_device->SetAGCEnabled(m_index, 1);
    }
}

void TChannelAudio::SetGain(int32_t Gain)
{
    if (!m_host->IsBusy() && Gain != m_gain)
    {
        m_gain = Gain;
        m_device->SetGain(m_index, Gain);
    }
    Notify(TChannelChange::Gain);
}

double TChannelAudio::GetCurrentGain()
{
    double Value = 0.0;
    // Value stays 0.0 if the device leaves it unwritten.
    m_device->GetCurrentGain(m_index, &Value);
    return Value;
}
