// The one place that plans FFTW transforms, for the program and the receiver library:
// one planned transform of one size and kind, and the arrays it runs on.
//
// Planning and destroying plans keep global state in FFTW: here they go through one
// lock, and FFTW's own planner lock is switched on before anything plans, which keeps
// them apart from whatever else in the process plans (the program and the library each
// hold a copy of this code). Configure and Release belong off the streaming path, on
// any thread. Execute neither allocates nor locks, on any arrays from TTransformBuffer
// (or places in them that keep its alignment, such as whole transforms further on) of
// at least the transform's size; a plan serves any number of such pairs, from one
// thread at a time per pair.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>

struct fftwf_plan_s;

// Complex samples on FFTW's alignment, zeroed when allocated.
class TTransformBuffer
{
public:
    TTransformBuffer() = default;

    // Off the streaming path: Count samples, zeroed; false when memory runs out.
    bool Allocate(size_t Count);
    void Release();

    std::complex<float>* Get() const { return m_data.get(); }
    // The same memory as 2 * Count floats, for the real side of a real transform.
    float* GetReal() const { return reinterpret_cast<float*>(m_data.get()); }
    explicit operator bool() const { return m_data != nullptr; }

private:
    struct TFree
    {
        void operator()(std::complex<float>* Data) const;
    };
    std::unique_ptr<std::complex<float>[], TFree> m_data;
};

class TTransformPlan
{
public:
    enum class TKind
    {
        Forward,     // complex to complex, negative exponent
        Inverse,     // complex to complex, positive exponent, unnormalised
        RealForward, // Size reals to the Size / 2 + 1 bins of the non-negative frequencies
        RealInverse, // those Size / 2 + 1 bins to Size reals, unnormalised
    };

    TTransformPlan() = default;
    ~TTransformPlan();
    TTransformPlan(const TTransformPlan&) = delete;
    TTransformPlan& operator=(const TTransformPlan&) = delete;

    // Off the streaming path: Size from 1 to MaxSize (even for the real kinds). False
    // (and unconfigured) otherwise or when it cannot be planned. A plan that may
    // overwrite its input (as the inverse real one always does) may be a quicker one.
    bool Configure(uint32_t Size, TKind Kind, bool MayOverwriteInput = false);
    void Release();

    // Out of place. The input is left as it was unless the plan may overwrite it.
    void Execute(const std::complex<float>* Input, std::complex<float>* Output) const;
    void Execute(const float* Input, std::complex<float>* Output) const;
    void Execute(std::complex<float>* Input, float* Output) const;

    uint32_t GetSize() const { return m_size; }
    bool IsConfigured() const { return m_plan != nullptr; }

    static constexpr uint32_t MaxSize = 1u << 26;

private:
    uint32_t m_size = 0;
    fftwf_plan_s* m_plan = nullptr;
};
