/*
 * Keeps taps-1 samples of history ahead of each new block in m_buffer and steps m_next through it
 * by the factor, one dot product per kept output. After each block, the history and the leftover
 * phase move to the front for the next call.
 */
#include "vesmerapi/channel/TDecimator.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <volk/volk.h>

bool TDecimator::Configure(uint32_t Factor, const std::vector<float>& Taps, uint32_t MaxInput)
{
    if (Factor == 0 || Taps.empty() || MaxInput == 0)
        return false;
    m_factor = Factor;
    // The 16 spare floats let the start move up to 15 floats to reach a 64-byte boundary and still
    // fit every tap.
    constexpr size_t Alignment = 64 / sizeof(float);
    m_tapStore.assign(Taps.size() + Alignment, 0.0f);
    const auto Address = reinterpret_cast<uintptr_t>(m_tapStore.data());
    const size_t Skip = ((64 - Address % 64) % 64) / sizeof(float);
    m_reversed = m_tapStore.data() + Skip;
    std::reverse_copy(Taps.begin(), Taps.end(), m_reversed);
    m_history = static_cast<uint32_t>(Taps.size()) - 1;
    m_buffer.assign(static_cast<size_t>(m_history) + MaxInput, {0.0f, 0.0f});
    Reset();
    return true;
}

void TDecimator::Reset()
{
    std::fill(m_buffer.begin(), m_buffer.end(), std::complex<float>(0.0f, 0.0f));
    m_next = m_history;
}

uint32_t TDecimator::Commit(uint32_t Count, std::complex<float>* Output)
{
    const uint32_t End = m_history + Count;
    const uint32_t Taps = m_history + 1;
    uint32_t Written = 0;
    // Take factor 4, 9 taps and Count 10: m_next visits 8, 12 and 16, giving three outputs, then
    // 20 - 10 leaves 10 for the next block.
    for (; m_next < End; m_next += m_factor)
        volk_32fc_32f_dot_prod_32fc(Output + Written++, m_buffer.data() + (m_next - m_history),
                                    m_reversed, Taps);
    // Keep the newest taps-1 samples as history for the next block.
    std::memmove(static_cast<void*>(m_buffer.data()), m_buffer.data() + Count,
                 sizeof(std::complex<float>) * m_history);
    m_next -= Count;
    return Written;
}

uint32_t TDecimator::Process(const std::complex<float>* Input, uint32_t Count,
                             std::complex<float>* Output)
{
    // Count must not exceed the MaxInput given to Configure, which is the size of the input slot.
    std::memcpy(static_cast<void*>(GetInputSlot()), Input, sizeof(std::complex<float>) * Count);
    return Commit(Count, Output);
}
