// Complex transforms for the library's DSP blocks: buffers from the transform library's
// allocator and planned transforms, each owning what it holds.
//
// A transform is planned once per Configure, off the streaming path (planning and
// freeing plans keep global state in the transform library: they go through one lock,
// and the library's own planner lock is on for whatever else in the process plans).
// Execute runs on the streaming thread: no allocation, no lock, on any pair of distinct
// TTransformBuffer arrays (or places in them that keep the allocator's alignment, such
// as whole transforms further on) of at least the size.
#pragma once

#include <complex>
#include <cstddef>
#include <cstdint>
#include <memory>

struct fftwf_plan_s;

class TTransformBuffer
{
public:
    TTransformBuffer() = default;

    // Off the streaming path: Count samples, zeroed; false when memory runs out.
    bool Allocate(size_t Count);
    void Release();

    std::complex<float>* Get() const { return m_data.get(); }
    explicit operator bool() const { return m_data != nullptr; }

private:
    struct TFree
    {
        void operator()(std::complex<float>* Data) const;
    };
    std::unique_ptr<std::complex<float>[], TFree> m_data;
};

class TComplexTransform
{
public:
    enum class TDirection
    {
        Forward, // negative exponent
        Inverse  // positive exponent, unnormalised
    };

    TComplexTransform() = default;
    ~TComplexTransform();
    TComplexTransform(const TComplexTransform&) = delete;
    TComplexTransform& operator=(const TComplexTransform&) = delete;

    // Off the streaming path. False (and unconfigured) when the transform cannot be planned.
    bool Configure(uint32_t Size, TDirection Direction);
    void Release();

    // Out of place; the input is left as it was.
    void Execute(const std::complex<float>* Input, std::complex<float>* Output) const;

    uint32_t GetSize() const { return m_size; }
    bool IsConfigured() const { return m_plan != nullptr; }

private:
    uint32_t m_size = 0;
    fftwf_plan_s* m_plan = nullptr;
};
