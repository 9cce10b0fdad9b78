#pragma once

#include "contract/VesmerAPI.h"
#include "receiver/ChangeCode.h"
#include "receiver/ChannelHost.h"

#include <atomic>
#include <cstdint>

// Bits of the channel's flags; the channel's audio is silenced while any is set.
constexpr uint32_t CHANNEL_MUTED = 1;
constexpr uint32_t CHANNEL_INACTIVE = 2;
constexpr uint32_t CHANNEL_SQUELCHED = 4;

// A channel's audio after its demodulator: AGC, manual gain, the audio filter
// with de-emphasis, the volume, and the flags that silence it (muted, not the
// active channel, squelched). Its setters follow the receiver's setter
// discipline through the host, like the channel's.
//
// Everything runs on the user-interface thread except SilenceOrScale, which
// the audio callback runs on a library thread: the flags and the volume gain
// are atomics, read without a lock, whose changes apply from the next block.
class TChannelAudio
{
public:
    TChannelAudio();
    TChannelAudio(const TChannelAudio&) = delete;
    TChannelAudio& operator=(const TChannelAudio&) = delete;

    // Sends Device the opening defaults of channel Index.
    void Open(TChannelHost& Host, IVesmerDevice& Device, uint32_t Index, bool Active);

    void SetVolume(uint32_t Volume);
    uint32_t GetVolume() const { return m_volume; }
    void SetMute(bool Mute);
    bool IsMuted() const;
    void SetSquelched(bool Squelched);
    // Whether this is the channel that is heard; sends no code.
    void SetActive(bool Active);
    void EnableAudioFilter(bool Enable);
    bool IsAudioFilterEnabled() const { return m_audioFilterEnabled; }
    void SetAudioFilter(uint32_t Low, uint32_t High, double Deemphasis);
    void GetAudioFilter(uint32_t* Low, uint32_t* High, double* Deemphasis) const;
    void SetAGC(uint32_t AGC);
    uint32_t GetAGC() const { return m_agc; }
    void SetGain(int32_t Gain);
    int32_t GetGain() const { return m_gain; }
    // The gain the AGC applies now, read from the device.
    double GetCurrentGain();

    // Stream side: silences a block while any flag is set, else applies the
    // volume.
    void SilenceOrScale(float* Samples, uint32_t Count) const;

private:
    void Notify(TChannelChange Code);
    void ApplyAGC();
    void UpdateVolumeGain();
    void SetFlag(uint32_t Flag, bool Set);

    TChannelHost* m_host;
    IVesmerDevice* m_device;
    uint32_t m_index;
    bool m_audioFilterEnabled;
    uint32_t m_audioFilterLow;
    uint32_t m_audioFilterHigh;
    double m_deemphasis; // dB per octave
    uint32_t m_volume;   // step 0..31
    std::atomic<float> m_volumeGain;
    std::atomic<uint32_t> m_flags;
    uint32_t m_agc; // 0 off, 1 slow, 2 medium, 3 fast
    int32_t m_gain; // manual gain, dB
};
