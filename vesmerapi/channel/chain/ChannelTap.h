// One channel's DDC2 from the shared transforms of a TChannelizer: the bins around the
// channel's frequency, weighted by the channel filter and transformed back at the DDC2
// rate. The frequency is taken to the nearest bin there; the rest (under half a bin) is
// mixed out at the DDC2 rate. Output: the same units, gain and band as TDDC2.
#pragma once

#include "dsp/TransformPlan.h"

#include <complex>
#include <cstdint>
#include <vector>

class TChannelizer;

class TChannelTap
{
public:
    TChannelTap() = default;
    TChannelTap(const TChannelTap&) = delete;
    TChannelTap& operator=(const TChannelTap&) = delete;

    // Off the streaming path.
    bool Configure(const TChannelizer& Channelizer);
    void Reset();
    void SetFrequency(int32_t Frequency); // Hz, the input frequency moved to zero
    // The DDC2 samples of the channelizer's blocks from its last Process call.
    uint32_t Process(const TChannelizer& Channelizer, uint32_t Blocks, std::complex<float>* Output);

private:
    uint32_t m_size = 0;
    uint32_t m_bins = 0; // Size / Decimation
    uint32_t m_keep = 0; // outputs per block
    uint32_t m_inputRate = 1;
    int32_t m_frequency = 0;
    int64_t m_bin = 0;            // the bin moved to zero
    double m_residualStep = 0.0;  // radians per DDC2 sample for what the bin leaves
    double m_residualAngle = 0.0; // at the next DDC2 sample
    TTransformBuffer m_in;
    TTransformBuffer m_out;
    TTransformPlan m_transform;
};
