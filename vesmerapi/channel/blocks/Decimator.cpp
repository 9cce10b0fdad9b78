/*
 * Decimating FIR in which each kept output is one dot product of the reversed taps with the newest
 * input. Configure stores the taps reversed at a 64-byte boundary, SetShift builds a complex copy
 * of them, and Process computes only every factor-th output. A buffer holds the last
 * taps-minus-one samples followed by the head of the new block, for windows that reach back before
 * the block. m_next carries the phase of the next output from one block to the next.
 */
#include "vesmerapi/channel/blocks/Decimator.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <volk/volk.h>

namespace
{
template <typename T> T* AlignedIn(std::vector<T>& Store)
{
    // Skips to the first element at a 64-byte boundary; the stores are sized 64 bytes beyond the
    // taps to leave room for this.
    const auto Address = reinterpret_cast<uintptr_t>(Store.data());
    return Store.data() + ((64 - Address % 64) % 64) / sizeof(T);
}
} // namespace

bool TDecimator::Configure(uint32_t Factor, const std::vector<float>& Taps, uint32_t MaxInput)
{
    if (Factor == 0 || Taps.empty() || MaxInput == 0)
        return false;
    m_factor = Factor;
    m_tapStore.assign(Taps.size() + 64 / sizeof(float), 0.0f);
    m_reversed = AlignedIn(m_tapStore);
    std::reverse_copy(Taps.begin(), Taps.end(), m_reversed);
    m_shiftedStore.assign(Taps.size() + 64 / sizeof(std::complex<float>), {0.0f, 0.0f});
    m_shiftedTaps = AlignedIn(m_shiftedStore);
    m_shifted = false;
    // With 64 taps, 63 samples carry over, and the buffer holds those 63, up to 63 head samples
    // and one spare.
    m_history = static_cast<uint32_t>(Taps.size()) - 1;
    m_buffer.assign(2 * static_cast<size_t>(m_history) + 1, {0.0f, 0.0f});
    Reset();
    return true;
}

void TDecimator::Reset()
{
    std::fill(m_buffer.begin(), m_buffer.end(), std::complex<float>(0.0f, 0.0f));
    // Buffer index H is input sample 0 of the next block, so the first output's window reaches
    // back into zeroed history.
    m_next = m_history;
}

void TDecimator::SetShift(double Omega)
{
    m_shifted = Omega != 0.0;
    if (!m_shifted)
        return;
    // Reversed index j holds tap k = history - j.
    for (uint32_t j = 0; j <= m_history; j++)
    {
        // Reversed index j holds tap history - j, so the phase uses the natural tap index.
        const double Phase = Omega * static_cast<double>(m_history - j);
        m_shiftedTaps[j] = std::complex<float>(static_cast<float>(m_reversed[j] * std::cos(Phase)),
                                               static_cast<float>(m_reversed[j] * std::sin(Phase)));
    }
}

void TDecimator::Dot(std::complex<float>* Result, const std::complex<float>* Samples) const
{
    if (m_shifted)
        volk_32fc_x2_dot_prod_32fc(Result, Samples, m_shiftedTaps, m_history + 1);
    else
        volk_32fc_32f_dot_prod_32fc(Result, Samples, m_reversed, m_history + 1);
}

uint32_t TDecimator::Process(const std::complex<float>* Input, uint32_t Count,
                             std::complex<float>* Output)
{
    const uint32_t H = m_history;
    // This shortcut needs factor 1 as well; a single tap with a larger factor goes through the
    // loops.
    if (H == 0 && m_factor == 1)
    {
        // A single tap (shifting it changes nothing): a plain scaling.
        volk_32f_s32f_multiply_32f(reinterpret_cast<float*>(Output),
                                   reinterpret_cast<const float*>(Input), m_reversed[0], 2 * Count);
        return Count;
    }
    // Buffer index b >= H is input sample b - H. Only the first H input samples can
    // share a window with the history, so only they are copied.
    const uint32_t Head = std::min(Count, H);
    std::memcpy(static_cast<void*>(m_buffer.data() + H), Input, sizeof(*Input) * Head);
    const uint32_t End = H + Count;
    uint32_t Written = 0;
    // Below buffer index 2H the window starts at m_next - H, inside the buffer. Example: H = 3,
    // factor 2, m_next 3: the windows start at buffer 0 and 2, and then index 7 starts at input
    // sample 1.
    for (; m_next < End && m_next < 2 * H; m_next += m_factor)
        Dot(Output + Written++, m_buffer.data() + (m_next - H));
    // From 2H on, the whole window lies in the input and starts at input sample m_next - 2H.
    for (; m_next < End; m_next += m_factor)
        Dot(Output + Written++, Input + (m_next - 2 * H));
    // Keep the newest H samples as history for the next block.
    if (Count >= H)
        std::memcpy(static_cast<void*>(m_buffer.data()), Input + (Count - H), sizeof(*Input) * H);
    else
        std::memmove(static_cast<void*>(m_buffer.data()), m_buffer.data() + Count,
                     sizeof(*Input) * H);
    // Rebases m_next onto the next block. After the loops it lies between End and End + factor -
    // 1, so it becomes H to H + factor - 1.
    m_next -= Count;
    return Written;
}
