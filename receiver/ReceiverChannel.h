#pragma once

#include "receiver/ResolutionLadder.h"
#include "receiver/SpectrumTap.h"

#include <atomic>
#include <cstdint>

// Bits of TReceiverChannel::m_flags; the channel's audio is silenced while any
// is set.
constexpr uint32_t CHANNEL_MUTED = 1;
constexpr uint32_t CHANNEL_INACTIVE = 2;
constexpr uint32_t CHANNEL_SQUELCHED = 4;

// Largest DDC2 and audio transform.
constexpr uint32_t MaxChannelFFTSize = StreamLadder.GetLargestSize();

// The state TReceiver keeps for one DDC2 channel. TReceiver reads and writes
// it directly; its DDC2 and audio spectra are taps, each with its own lock,
// taken by the stream callbacks and by the user-interface thread's setup steps.
class TReceiverChannel
{
public:
    TReceiverChannel();
    TReceiverChannel(const TReceiverChannel&) = delete;
    TReceiverChannel& operator=(const TReceiverChannel&) = delete;

    int32_t m_ddc2Frequency;         // relative to the DDC1 centre
    int32_t m_ddc2AbsoluteFrequency; // DDC2 frequency + DDC1 frequency
    uint32_t m_ddc2RBW;              // index into StreamLadder
    TSpectrumTap m_ddc2Tap;
    int32_t m_demodulatorOffset; // relative to the DDC2 centre
    int32_t m_frequency;         // tuned frequency
    uint32_t m_demodulatorBandwidth;
    uint32_t m_demodulatorMode; // index into the mode table
    int32_t m_amsSideband;
    int32_t m_dsbSideband;
    int32_t m_isbSideband;
    int32_t m_cwTone;
    uint32_t m_audioRBW; // index into StreamLadder
    TSpectrumTap m_audioTap;
    uint32_t m_audioBufferSamples;
    bool m_audioFilterEnabled;
    uint32_t m_audioFilterLow;
    uint32_t m_audioFilterHigh;
    double m_deemphasis; // dB per octave
    uint32_t m_volume;   // step 0..31
    // Read by the audio callback without a lock; a change applies from the
    // next audio block, so relaxed ordering is enough.
    std::atomic<float> m_volumeGain;
    std::atomic<uint32_t> m_flags;
    uint32_t m_agc; // 0 off, 1 slow, 2 medium, 3 fast
    int32_t m_gain; // manual gain, dB
};
