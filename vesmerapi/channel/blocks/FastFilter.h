// Long FIR filter by overlap-save fast convolution, with taps that can be replaced on the
// streaming thread without allocating. Channel filters need a few thousand taps to give
// sharp edges at the DDC2 rate; liquid's fftfilt does the same convolution but cannot
// change its taps without being created anew.
//
// Samples come out exactly as many as go in, delayed by one block (GetLatency samples),
// so callers keep a fixed rate relation whatever their block sizes.
#pragma once

#include "dsp/TransformPlan.h"

#include <complex>
#include <cstdint>

class TFastFilter
{
public:
    TFastFilter() = default;
    TFastFilter(const TFastFilter&) = delete;
    TFastFilter& operator=(const TFastFilter&) = delete;

    // Off the streaming path. Blocks of BlockSize samples; taps up to BlockSize + 1.
    bool Configure(uint32_t BlockSize);
    void Reset();
    // Real-time safe: replaces the taps (Count at most GetMaxTaps).
    void SetTaps(const std::complex<float>* Taps, uint32_t Count);
    // Real-time safe: sets the response from a zero-phase frequency response given on
    // the transform's grid (GetTransformSize points, bin k at k / size of the sample
    // rate, negative frequencies in the upper half), windowed to GetMaxTaps taps.
    void SetResponse(const float* Response);
    void Process(const std::complex<float>* Input, uint32_t Count, std::complex<float>* Output);

    uint32_t GetMaxTaps() const { return m_block + 1; }
    uint32_t GetTransformSize() const { return 2 * m_block; }
    uint32_t GetLatency() const { return m_block; }

private:
    void RunBlock();

    uint32_t m_block = 0;
    uint32_t m_pos = 0;
    // The previous block, then the block being gathered (the forward input).
    TTransformBuffer m_time;
    TTransformBuffer m_freq;      // forward output, inverse input
    TTransformBuffer m_result;    // inverse output; its upper half is handed out
    TTransformBuffer m_response;  // transform of the taps, scaled
    TTransformBuffer m_designIn;  // scratch for new taps, so the stream
    TTransformBuffer m_designOut; // buffers stay untouched
    TTransformPlan m_forward;
    TTransformPlan m_inverse;
};
