#include "vesmerapi/channel/TFastFilter.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <numbers>

namespace
{
// The transform library's planner keeps global state; plans are made and destroyed
// one at a time.
std::mutex PlannerLock;
} // namespace

TFastFilter::~TFastFilter()
{
    ReleasePlans();
}

void TFastFilter::ReleasePlans()
{
    std::lock_guard<std::mutex> Lock(PlannerLock);
    if (m_forward)
        fft_destroy_plan(m_forward);
    if (m_inverse)
        fft_destroy_plan(m_inverse);
    m_forward = m_inverse = nullptr;
    for (std::complex<float>** Buffer : {&m_time, &m_freq, &m_result})
    {
        if (*Buffer)
            fft_free(*Buffer);
        *Buffer = nullptr;
    }
}

bool TFastFilter::Configure(uint32_t BlockSize)
{
    if (BlockSize == 0)
        return false;
    ReleasePlans();
    m_block = BlockSize;
    const uint32_t N = 2 * BlockSize;
    m_in.assign(BlockSize, {0.0f, 0.0f});
    m_out.assign(BlockSize, {0.0f, 0.0f});
    m_response.assign(N, {0.0f, 0.0f});
    m_window.assign(N, {0.0f, 0.0f});
    {
        std::lock_guard<std::mutex> Lock(PlannerLock);
        const size_t Bytes = sizeof(std::complex<float>) * N;
        m_time = static_cast<std::complex<float>*>(fft_malloc(Bytes));
        m_freq = static_cast<std::complex<float>*>(fft_malloc(Bytes));
        m_result = static_cast<std::complex<float>*>(fft_malloc(Bytes));
        if (!m_time || !m_freq || !m_result)
            return false;
        m_forward = fft_create_plan(N, m_time, m_freq, LIQUID_FFT_FORWARD, 0);
        m_inverse = fft_create_plan(N, m_freq, m_result, LIQUID_FFT_BACKWARD, 0);
    }
    std::fill(m_time, m_time + N, std::complex<float>(0.0f, 0.0f));
    const std::complex<float> Unity(1.0f, 0.0f);
    SetTaps(&Unity, 1);
    Reset();
    return m_forward && m_inverse;
}

void TFastFilter::Reset()
{
    std::fill(m_in.begin(), m_in.end(), std::complex<float>(0.0f, 0.0f));
    std::fill(m_out.begin(), m_out.end(), std::complex<float>(0.0f, 0.0f));
    std::fill(m_time, m_time + 2 * m_block, std::complex<float>(0.0f, 0.0f));
    m_pos = 0;
}

void TFastFilter::SetTaps(const std::complex<float>* Taps, uint32_t Count)
{
    const uint32_t N = 2 * m_block;
    Count = std::min(Count, GetMaxTaps());
    // The forward plan is bound to m_time, which holds the previous block's samples;
    // keep them aside while the taps are transformed.
    std::copy(m_time, m_time + N, m_window.begin());
    std::fill(m_time, m_time + N, std::complex<float>(0.0f, 0.0f));
    std::copy(Taps, Taps + Count, m_time);
    fft_execute(m_forward);
    const float Scale = 1.0f / static_cast<float>(N);
    for (uint32_t k = 0; k < N; k++)
        m_response[k] = m_freq[k] * Scale;
    std::copy(m_window.begin(), m_window.end(), m_time);
}

void TFastFilter::SetResponse(const float* Response)
{
    const uint32_t N = 2 * m_block;
    // Impulse response of the zero-phase design, then a Blackman window over the
    // taps we keep, centred so the filter delays by half its length.
    for (uint32_t k = 0; k < N; k++)
        m_freq[k] = {Response[k], 0.0f};
    fft_execute(m_inverse);
    const uint32_t Taps = GetMaxTaps();
    const int32_t Half = static_cast<int32_t>(Taps / 2);
    // m_in and m_out hold stream state, so the taps are built in m_response, which
    // SetTaps reads before it overwrites it with their transform.
    std::complex<float>* Work = m_response.data();
    for (uint32_t n = 0; n < Taps && n < N; n++)
    {
        const int32_t Offset = static_cast<int32_t>(n) - Half;
        const uint32_t Index = static_cast<uint32_t>((Offset + static_cast<int32_t>(N)) % N);
        const double Phase = 2.0 * std::numbers::pi * n / (Taps - 1);
        const double Window = 0.42 - 0.5 * std::cos(Phase) + 0.08 * std::cos(2.0 * Phase);
        Work[n] = m_result[Index] * static_cast<float>(Window / N);
    }
    SetTaps(Work, std::min(Taps, N));
}

void TFastFilter::RunBlock()
{
    // m_time holds the previous block in its upper half; slide it down, add the new.
    std::memmove(static_cast<void*>(m_time), m_time + m_block,
                 sizeof(std::complex<float>) * m_block);
    std::copy(m_in.begin(), m_in.end(), m_time + m_block);
    fft_execute(m_forward);
    const uint32_t N = 2 * m_block;
    for (uint32_t k = 0; k < N; k++)
        m_freq[k] *= m_response[k];
    fft_execute(m_inverse);
    std::copy(m_result + m_block, m_result + N, m_out.begin());
}

void TFastFilter::Process(const std::complex<float>* Input, uint32_t Count,
                          std::complex<float>* Output)
{
    while (Count > 0)
    {
        const uint32_t Step = std::min(Count, m_block - m_pos);
        // Output may alias Input: read the new samples before handing out the old.
        for (uint32_t i = 0; i < Step; i++)
        {
            const std::complex<float> Sample = Input[i];
            Output[i] = m_out[m_pos + i];
            m_in[m_pos + i] = Sample;
        }
        m_pos += Step;
        Input += Step;
        Output += Step;
        Count -= Step;
        if (m_pos == m_block)
        {
            RunBlock();
            m_pos = 0;
        }
    }
}
