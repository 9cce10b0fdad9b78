// Polyphase FIR decimator that computes only the outputs it keeps. Each kept output is
// one dot product over the newest taps-length input samples, done with VOLK's run-time
// dispatched SIMD kernel; liquid's firdecim runs the whole input through its delay line
// and is several times slower at the ratios we use.
//
// The taps can be shifted in frequency (a band-pass around any frequency), which lets a
// down-converter mix after decimating instead of before: mixing every input sample
// costs more than the complex taps do.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

class TDecimator
{
public:
    // Off the streaming path. Real taps in natural order; MaxInput is the largest block.
    bool Configure(uint32_t Factor, const std::vector<float>& Taps, uint32_t MaxInput);
    void Reset();
    // Real-time safe: tap k becomes Taps[k] * e^(j Omega k), which moves the response up
    // by Omega radians per sample. Zero returns to the real taps.
    void SetShift(double Omega);
    // Count at most MaxInput. Returns the outputs written.
    uint32_t Process(const std::complex<float>* Input, uint32_t Count, std::complex<float>* Output);
    uint32_t GetMaxOutput(uint32_t Count) const { return (Count + m_factor - 1) / m_factor; }
    uint32_t GetFactor() const { return m_factor; }
    uint32_t GetTapCount() const { return m_history + 1; }
    // Index, within the next block, of the newest input sample of the next output.
    uint32_t GetNextOffset() const { return m_next - m_history; }

private:
    void Dot(std::complex<float>* Result, const std::complex<float>* Samples) const;

    uint32_t m_factor = 1;
    uint32_t m_history = 0; // taps - 1 samples kept between blocks
    uint32_t m_next = 0;    // buffer index of the newest sample of the next output
    bool m_shifted = false;
    // Taps reversed, so a plain dot product is the convolution. Some of VOLK's kernels
    // load the taps with aligned instructions whatever they are told, so they live at a
    // 64-byte boundary inside their stores.
    std::vector<float> m_tapStore;
    float* m_reversed = nullptr;
    std::vector<std::complex<float>> m_shiftedStore;
    std::complex<float>* m_shiftedTaps = nullptr; // reversed too
    // The history, then room for the start of a block: outputs whose window reaches
    // back before the block are computed here, the others straight from the input.
    std::vector<std::complex<float>> m_buffer;
};
