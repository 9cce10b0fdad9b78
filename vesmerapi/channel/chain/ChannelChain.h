// The channel's signal chain, driven by TChannelProcessor on the streaming thread:
// DDC2, shift of the demodulator frequency to zero, passband filter, signal meter,
// demodulator, resampling to 48,000 Hz, AGC or manual gain, audio filter.
#pragma once

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

#include "vesmerapi/channel/blocks/AGC.h"
#include "vesmerapi/channel/blocks/AudioFilter.h"
#include "vesmerapi/channel/blocks/FastFilter.h"
#include "vesmerapi/channel/blocks/Resampler.h"
#include "vesmerapi/channel/blocks/SignalMeter.h"
#include "vesmerapi/channel/chain/ChannelProcessor.h"
#include "vesmerapi/channel/chain/ChannelTap.h"
#include "vesmerapi/channel/chain/Channelizer.h"
#include "vesmerapi/channel/chain/DDC2.h"
#include "vesmerapi/channel/demodulators/DemodulatorAM.h"
#include "vesmerapi/channel/demodulators/DemodulatorCW.h"
#include "vesmerapi/channel/demodulators/DemodulatorFM.h"
#include "vesmerapi/channel/demodulators/DemodulatorSSB.h"
#include "vesmerapi/channel/demodulators/DemodulatorSync.h"

class TChannelChain
{
public:
    static constexpr uint32_t AudioRate = 48000;

    explicit TChannelChain(TChannelProcessor::TMeters& Meters);

    // Off the streaming path.
    bool Configure(uint32_t Ddc1SampleRate, uint32_t Ddc2SampleRate, uint32_t Ddc2Bandwidth,
                   uint32_t MaxInput, const TChannelProcessor::TSettings& Settings,
                   const TChannelizer* Shared);
    void Reset();
    // Streaming thread.
    void Apply(const TChannelProcessor::TSettings& Settings);
    void Retake() { m_agc.Retake(); }
    void ProcessShared(const TChannelizer& Shared, uint32_t Blocks, std::complex<float>* Ddc2,
                       uint32_t* Ddc2Count, float* Audio, uint32_t* AudioCount);
    void Process(const std::complex<float>* Input, uint32_t Count, std::complex<float>* Ddc2,
                 uint32_t* Ddc2Count, float* Audio, uint32_t* AudioCount);
    uint32_t GetMaxDDC2Output(uint32_t Count) const;
    uint32_t GetMaxAudioOutput(uint32_t Count) const;

private:
    void ApplyAll(const TChannelProcessor::TSettings& Settings);
    void DesignPassband(uint32_t Mode, uint32_t Bandwidth, int32_t ISBSideband);
    void ClearModeMeters();
    TDemodulator* SelectDemodulator(uint32_t Mode);
    // Demodulate one block of DDC2 samples; returns the audio samples written.
    uint32_t ProcessDDC2(const std::complex<float>* Ddc2, uint32_t Count, float* Audio);

    TChannelProcessor::TMeters& m_meters;
    uint32_t m_ddc2Rate = 1;
    uint32_t m_maxInput = 0;
    TDDC2 m_ddc2;
    const TChannelizer* m_shared = nullptr; // the channels' shared front, if any
    TChannelTap m_tap;                      // this channel's band of it
    TFastFilter m_passband;
    TSignalMeter m_meter;
    TDemodulatorAM m_am;
    TDemodulatorSync m_ams;
    TDemodulatorSync m_dsb;
    TDemodulatorSSB m_ssb; // LSB, USB and ISB
    TDemodulatorCW m_cw;
    TDemodulatorFM m_fm;
    TDemodulator* m_demodulator = nullptr;
    TResampler m_resampler;
    TAGC m_agc;
    TAudioFilter m_audioFilter;

    TChannelProcessor::TSettings m_applied;
    double m_voltsPerUnit = 1.0;
    std::complex<float> m_shiftStep{1.0f, 0.0f};
    std::complex<float> m_shiftPhase{1.0f, 0.0f};

    std::vector<float> m_lowPass;
    std::vector<std::complex<float>> m_taps;
    std::vector<std::complex<float>> m_ddc2Spare; // when the caller passes no DDC2 buffer
    std::vector<float> m_audioSpare;              // when the caller passes no audio buffer
    std::vector<std::complex<float>> m_shifted;
    std::vector<float> m_demodulated;
};
