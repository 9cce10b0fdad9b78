/*
 * Owns one forward transform plan and its input and output buffers. Configure sizes them, and
 * Execute runs the plan on the buffer view matching the configured input kind.
 */
#include "dsp/Transform.h"

#include <bit>

void TTransform::Release()
{
    m_plan.Release();
    m_input.Release();
    m_output.Release();
}

bool TTransform::Configure(uint32_t Size, bool RealInput)
{
    Release();
    if (Size < 2 || Size > MaxFFTSize || !std::has_single_bit(Size))
        return false;
    // For Size 1024 with real input there are 513 bins. The input of 1024 floats takes 512 complex
    // places.
    const uint32_t Bins = RealInput ? Size / 2 + 1 : Size;
    // A real input of Size floats takes Size / 2 complex places.
    if (!m_input.Allocate(RealInput ? Size / 2 : Size) || !m_output.Allocate(Bins) ||
        !m_plan.Configure(
            Size, RealInput ? TTransformPlan::TKind::RealForward : TTransformPlan::TKind::Forward,
            true))
    {
        // A failure in any step frees whatever the earlier steps allocated.
        Release();
        return false;
    }
    m_realInput = RealInput;
    return true;
}

void TTransform::Execute()
{
    if (m_realInput)
        m_plan.Execute(m_input.GetReal(), m_output.Get());
    else
        m_plan.Execute(m_input.Get(), m_output.Get());
}
