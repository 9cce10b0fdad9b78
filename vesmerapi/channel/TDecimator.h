// Polyphase FIR decimator with real taps that computes only the outputs it keeps.
// Each kept output is one dot product over the newest taps-length input samples, done
// with VOLK's run-time dispatched SIMD kernel; liquid's firdecim runs the whole input
// through its delay line and is several times slower at the ratios we use.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

class TDecimator
{
public:
    // Off the streaming path. Taps in natural order; MaxInput is the largest block.
    bool Configure(uint32_t Factor, const std::vector<float>& Taps, uint32_t MaxInput);
    void Reset();
    // Where the next block of up to MaxInput samples may be written in place, so a
    // caller can mix straight into the delay line.
    std::complex<float>* GetInputSlot() { return m_buffer.data() + m_history; }
    // Consumes Count samples written to the input slot; returns the outputs written.
    uint32_t Commit(uint32_t Count, std::complex<float>* Output);
    uint32_t Process(const std::complex<float>* Input, uint32_t Count, std::complex<float>* Output);
    uint32_t GetMaxOutput(uint32_t Count) const { return (Count + m_factor - 1) / m_factor; }
    uint32_t GetFactor() const { return m_factor; }
    uint32_t GetTapCount() const { return m_history + 1; }

private:
    uint32_t m_factor = 1;
    uint32_t m_history = 0; // taps - 1 samples kept between blocks
    uint32_t m_next = 0;    // buffer index of the newest sample of the next output
    // Taps reversed, so a plain dot product is the convolution. Some of VOLK's kernels
    // load the taps with aligned instructions whatever they are told, so they live at a
    // 64-byte boundary inside m_tapStore.
    std::vector<float> m_tapStore;
    float* m_reversed = nullptr;
    std::vector<std::complex<float>> m_buffer; // history followed by the current block
};
