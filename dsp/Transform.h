#pragma once

#include "dsp/TransformPlan.h"

#include <cstdint>

// Largest transform the program runs (the IF spectrum).
constexpr uint32_t MaxFFTSize = 65536;

// The forward transform of a spectrum (negative exponent, unnormalised), with its
// buffers, for one size at a time. Complex input gives Size bins; real input gives the
// Size / 2 + 1 bins of the non-negative frequencies (the rest mirror them).
//
// Configure plans (TTransformPlan) and allocates: off the streaming path, from any
// thread. Execute neither allocates nor locks. One thread at a time per instance.
class TTransform
{
public:
    // Size a power of two from 2 to MaxFFTSize. False (and unconfigured) otherwise or
    // when memory runs out.
    bool Configure(uint32_t Size, bool RealInput);
    void Release();

    // 2 * Size interleaved (I, Q) floats for complex input, Size floats for real input.
    float* GetInput() { return m_input.GetReal(); }
    // The bins as interleaved (re, im) floats, valid after Execute: 2 * Size floats for
    // complex input, Size + 2 for real input. Callers may overwrite them (levels in
    // place). Execute overwrites the input.
    float* GetOutput() { return m_output.GetReal(); }
    void Execute();

    uint32_t GetSize() const { return m_plan.GetSize(); }
    bool IsRealInput() const { return m_realInput; }
    bool IsConfigured() const { return m_plan.IsConfigured(); }

private:
    bool m_realInput = false;
    TTransformBuffer m_input;
    TTransformBuffer m_output;
    TTransformPlan m_plan;
};
