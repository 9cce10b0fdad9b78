#include "dsp/TransformPlan.h"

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

// Switched on during static initialisation, before any thread of ours plans.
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

TTransformPlan::~TTransformPlan()
{
    Release();
}

void TTransformPlan::Release()
{
    if (!m_plan)
        return;
    std::lock_guard<std::mutex> Lock(GetPlannerLock());
    fftwf_destroy_plan(m_plan);
    m_plan = nullptr;
    m_size = 0;
}

bool TTransformPlan::Configure(uint32_t Size, TKind Kind, bool MayOverwriteInput)
{
    Release();
    const bool Real = Kind == TKind::RealForward || Kind == TKind::RealInverse;
    if (Size == 0 || Size > MaxSize || (Real && Size % 2 != 0))
        return false;
    // Planned on arrays of the allocator's alignment, so that it runs on any such pair.
    TTransformBuffer In, Out;
    if (!In.Allocate(Size) || !Out.Allocate(Size))
        return false;
    std::lock_guard<std::mutex> Lock(GetPlannerLock());
    // Estimated plans are made at once and leave the arrays alone: measuring takes
    // seconds per size on a loaded machine, which a change of resolution or rate on a
    // controlling thread cannot wait for.
    const int N = static_cast<int>(Size);
    const unsigned Flags = FFTW_ESTIMATE | (MayOverwriteInput ? FFTW_DESTROY_INPUT : 0u);
    switch (Kind)
    {
    case TKind::Forward:
    case TKind::Inverse:
        m_plan = fftwf_plan_dft_1d(N, AsTransform(In.Get()), AsTransform(Out.Get()),
                                   Kind == TKind::Forward ? FFTW_FORWARD : FFTW_BACKWARD, Flags);
        break;
    case TKind::RealForward:
        m_plan = fftwf_plan_dft_r2c_1d(N, In.GetReal(), AsTransform(Out.Get()), Flags);
        break;
    case TKind::RealInverse:
        m_plan = fftwf_plan_dft_c2r_1d(N, AsTransform(In.Get()), Out.GetReal(), FFTW_ESTIMATE);
        break;
    }
    m_size = m_plan ? Size : 0;
    return m_plan != nullptr;
}

void TTransformPlan::Execute(const std::complex<float>* Input, std::complex<float>* Output) const
{
    fftwf_execute_dft(m_plan, AsTransform(const_cast<std::complex<float>*>(Input)),
                      AsTransform(Output));
}

void TTransformPlan::Execute(const float* Input, std::complex<float>* Output) const
{
    fftwf_execute_dft_r2c(m_plan, const_cast<float*>(Input), AsTransform(Output));
}

void TTransformPlan::Execute(std::complex<float>* Input, float* Output) const
{
    fftwf_execute_dft_c2r(m_plan, AsTransform(Input), Output);
}
