#include "vesmerapi/channel/blocks/ComplexTransform.h"

#include <algorithm>
#include <fftw3.h>
#include <mutex>

namespace
{
std::mutex& GetPlannerLock()
{
    static std::mutex Lock;
    return Lock;
}

// Our lock keeps the library's planning to one thread at a time; the transform
// library's own lock, switched on as the library is loaded (before any of its threads
// run), also keeps it apart from a host program that plans transforms of its own.
struct TPlannerThreadSafety
{
    TPlannerThreadSafety() { fftwf_make_planner_thread_safe(); }
};
const TPlannerThreadSafety PlannerThreadSafety;

fftwf_complex* AsTransform(std::complex<float>* Data)
{
    return reinterpret_cast<fftwf_complex*>(Data);
}
} // namespace

void TTransformBuffer::TFree::operator()(std::complex<float>* Data) const
{
    fftwf_free(Data);
}

bool TTransformBuffer::Allocate(size_t Count)
{
    m_data.reset(
        static_cast<std::complex<float>*>(fftwf_malloc(sizeof(std::complex<float>) * Count)));
    if (m_data)
        std::fill(m_data.get(), m_data.get() + Count, std::complex<float>());
    return m_data != nullptr;
}

void TTransformBuffer::Release()
{
    m_data.reset();
}

TComplexTransform::~TComplexTransform()
{
    Release();
}

void TComplexTransform::Release()
{
    if (!m_plan)
        return;
    std::lock_guard<std::mutex> Lock(GetPlannerLock());
    fftwf_destroy_plan(m_plan);
    m_plan = nullptr;
    m_size = 0;
}

bool TComplexTransform::Configure(uint32_t Size, TDirection Direction)
{
    Release();
    if (Size == 0 || Size > (1u << 26))
        return false;
    // Planned on arrays of the allocator's alignment, so that it runs on any such pair.
    TTransformBuffer In, Out;
    if (!In.Allocate(Size) || !Out.Allocate(Size))
        return false;
    std::lock_guard<std::mutex> Lock(GetPlannerLock());
    // Estimated plans are made at once and leave the buffers alone; measuring would
    // win little at these sizes and cost a tenth of a second per new size.
    m_plan = fftwf_plan_dft_1d(
        static_cast<int>(Size), AsTransform(In.Get()), AsTransform(Out.Get()),
        Direction == TDirection::Forward ? FFTW_FORWARD : FFTW_BACKWARD, FFTW_ESTIMATE);
    m_size = m_plan ? Size : 0;
    return m_plan != nullptr;
}

void TComplexTransform::Execute(const std::complex<float>* Input, std::complex<float>* Output) const
{
    // Out of place, the plan leaves its input alone.
    fftwf_execute_dft(m_plan, AsTransform(const_cast<std::complex<float>*>(Input)),
                      AsTransform(Output));
}
