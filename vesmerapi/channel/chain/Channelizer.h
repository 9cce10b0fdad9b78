// The channels' shared down-converter front: one transform of the DDC1 stream serves
// every channel, and each channel (TChannelTap) takes its band from it at the DDC2 rate.
//
// Fast convolution by overlap-save: the DDC1 stream is cut into blocks of Size samples
// that overlap by Size - Hop, and each block's transform is kept. A channel multiplies
// the bins around its frequency by the transform of the channel filter (a Kaiser
// low-pass as long as the overlap allows, unity gain, flat across the DDC2 bandwidth
// and at least 90 dB down from half the DDC2 rate on) and transforms back only the
// Size / Decimation bins the DDC2 rate holds: mixing, filtering and decimation in one,
// and nothing folds into the band because everything outside those bins is dropped.
// Shared by several channels, this costs a fraction of a decimating filter per channel.
//
// Threads: Configure while no Process runs; Process and the taps on one thread.
#pragma once

#include "dsp/TransformPlan.h"

#include <complex>
#include <cstdint>
#include <vector>

class TChannelizer
{
public:
    TChannelizer() = default;
    TChannelizer(const TChannelizer&) = delete;
    TChannelizer& operator=(const TChannelizer&) = delete;

    // Off the streaming path. InputRate a multiple of OutputRate, which must be lower.
    bool Configure(uint32_t InputRate, uint32_t OutputRate, uint32_t Bandwidth, uint32_t MaxInput);
    void Reset();
    // Takes Count (at most MaxInput) samples; returns how many blocks they completed,
    // whose transforms GetSpectrum(0 .. that - 1) holds until the next call.
    uint32_t Process(const std::complex<float>* Input, uint32_t Count);

    const std::complex<float>* GetSpectrum(uint32_t Index) const;
    // Blocks completed before the first one of the last call (for the taps' phase).
    uint64_t GetFirstBlock() const { return m_blocks - m_ready; }
    const std::vector<float>& GetResponse() const { return m_response; } // per bin, real
    uint32_t GetSize() const { return m_size; }
    uint32_t GetHop() const { return m_hop; }
    uint32_t GetHalfLength() const { return m_half; } // the filter's taps either side of 0
    uint32_t GetDecimation() const { return m_decimation; }
    uint32_t GetInputRate() const { return m_inputRate; }
    bool IsConfigured() const { return m_transform.IsConfigured(); }
    // DDC2 samples a tap makes from Count input samples at most.
    uint32_t GetMaxOutput(uint32_t Count) const;

private:
    void Release();

    uint32_t m_inputRate = 0;
    uint32_t m_decimation = 1;
    uint32_t m_size = 0;
    uint32_t m_hop = 0;
    uint32_t m_half = 0;
    uint32_t m_maxBlocks = 0;
    std::vector<float> m_response; // the filter's zero-phase response per bin
    TTransformBuffer m_block;      // Size samples: overlap, then the hop
    TTransformBuffer m_spectra;    // MaxBlocks transforms
    uint32_t m_fill = 0;           // samples of the current hop gathered
    uint32_t m_ready = 0;          // transforms made by the last call
    uint64_t m_blocks = 0;
    TTransformPlan m_transform;
};
