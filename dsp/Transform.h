#pragma once

#include <cstdint>

struct fftwf_plan_s;

// The forward transform of a spectrum (negative exponent, unnormalised) through FFTW,
// with its buffers, for one size at a time. Complex input gives Size bins; real input
// gives the Size / 2 + 1 bins of the non-negative frequencies (the rest mirror them).
//
// Configure plans and allocates: off the streaming path, from any thread (planning is
// serialised for the whole process, whoever else plans there). Execute neither
// allocates nor locks. One thread at a time per instance.
class TTransform
{
public:
    TTransform() = default;
    ~TTransform();
    TTransform(const TTransform&) = delete;
    TTransform& operator=(const TTransform&) = delete;

    // Size a power of two from 2 to MaxFFTSize. False (and unconfigured) otherwise or
    // when memory runs out.
    bool Configure(uint32_t Size, bool RealInput);
    void Release();

    // 2 * Size interleaved (I, Q) floats for complex input, Size floats for real input.
    float* GetInput() { return m_input; }
    // The bins as interleaved (re, im) floats, valid after Execute: 2 * Size floats for
    // complex input, Size + 2 for real input. Callers may overwrite them (levels in place).
    float* GetOutput() { return m_output; }
    void Execute();

    uint32_t GetSize() const { return m_size; }
    bool IsRealInput() const { return m_realInput; }
    bool IsConfigured() const { return m_plan != nullptr; }

private:
    uint32_t m_size = 0;
    bool m_realInput = false;
    float* m_input = nullptr;
    float* m_output = nullptr;
    fftwf_plan_s* m_plan = nullptr;
};
