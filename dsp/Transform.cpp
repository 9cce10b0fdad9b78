#include "dsp/Transform.h"

#include "dsp/FFT.h"

#include <bit>
#include <fftw3.h>
#include <mutex>

namespace
{
// FFTW's planner keeps global state. Its own lock, switched on here during static
// initialisation (before any thread of ours or of a loaded library plans), serialises
// planning across everything in the process that uses it; our mutex keeps the
// allocation and the planning of one instance together.
std::mutex& GetPlannerLock()
{
    static std::mutex Lock;
    return Lock;
}

struct TPlannerThreadSafety
{
    TPlannerThreadSafety() { fftwf_make_planner_thread_safe(); }
};
const TPlannerThreadSafety PlannerThreadSafety;
} // namespace

TTransform::~TTransform()
{
    Release();
}

void TTransform::Release()
{
    std::lock_guard<std::mutex> Lock(GetPlannerLock());
    if (m_plan)
        fftwf_destroy_plan(m_plan);
    fftwf_free(m_input);
    fftwf_free(m_output);
    m_plan = nullptr;
    m_input = m_output = nullptr;
    m_size = 0;
}

bool TTransform::Configure(uint32_t Size, bool RealInput)
{
    Release();
    if (Size < 2 || Size > MaxFFTSize || !std::has_single_bit(Size))
        return false;
    std::lock_guard<std::mutex> Lock(GetPlannerLock());
    const int N = static_cast<int>(Size);
    // Estimated plans are made at once and leave the buffers alone: measuring takes
    // seconds per size on a loaded machine, which a resolution change on the GUI
    // thread cannot wait for.
    if (RealInput)
    {
        m_input = fftwf_alloc_real(Size);
        m_output = reinterpret_cast<float*>(fftwf_alloc_complex(Size / 2 + 1));
        if (m_input && m_output)
            m_plan = fftwf_plan_dft_r2c_1d(N, m_input, reinterpret_cast<fftwf_complex*>(m_output),
                                           FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    else
    {
        m_input = reinterpret_cast<float*>(fftwf_alloc_complex(Size));
        m_output = reinterpret_cast<float*>(fftwf_alloc_complex(Size));
        if (m_input && m_output)
            m_plan = fftwf_plan_dft_1d(N, reinterpret_cast<fftwf_complex*>(m_input),
                                       reinterpret_cast<fftwf_complex*>(m_output), FFTW_FORWARD,
                                       FFTW_ESTIMATE | FFTW_DESTROY_INPUT);
    }
    if (!m_plan)
    {
        fftwf_free(m_input);
        fftwf_free(m_output);
        m_input = m_output = nullptr;
        return false;
    }
    m_size = Size;
    m_realInput = RealInput;
    return true;
}

void TTransform::Execute()
{
    fftwf_execute(m_plan);
}
