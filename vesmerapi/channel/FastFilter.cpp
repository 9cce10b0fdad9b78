#include "vesmerapi/channel/FastFilter.h"

#include "vesmerapi/channel/TransformLock.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fftw3.h>
#include <mutex>
#include <numbers>
#include <volk/volk.h>

namespace
{
fftwf_complex* AsTransform(std::complex<float>* Data)
{
    return reinterpret_cast<fftwf_complex*>(Data);
}

void Clear(std::complex<float>* Data, uint32_t Count)
{
    std::fill(Data, Data + Count, std::complex<float>(0.0f, 0.0f));
}
} // namespace

TFastFilter::~TFastFilter()
{
    Release();
}

void TFastFilter::Release()
{
    std::lock_guard<std::mutex> Lock(GetTransformLock());
    for (fftwf_plan_s** Plan : {&m_forward, &m_inverse})
    {
        if (*Plan)
            fftwf_destroy_plan(*Plan);
        *Plan = nullptr;
    }
    for (std::complex<float>** Buffer :
         {&m_time, &m_freq, &m_result, &m_response, &m_designIn, &m_designOut})
    {
        if (*Buffer)
            fftwf_free(*Buffer);
        *Buffer = nullptr;
    }
}

bool TFastFilter::Configure(uint32_t BlockSize)
{
    if (BlockSize == 0 || BlockSize > (1u << 24))
        return false;
    Release();
    m_block = BlockSize;
    const uint32_t N = 2 * BlockSize;
    {
        std::lock_guard<std::mutex> Lock(GetTransformLock());
        bool Allocated = true;
        for (std::complex<float>** Buffer :
             {&m_time, &m_freq, &m_result, &m_response, &m_designIn, &m_designOut})
        {
            *Buffer = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(**Buffer) * N));
            Allocated = Allocated && *Buffer;
        }
        // Estimated plans are made at once and leave the buffers alone; measuring would
        // win little at these sizes and cost a tenth of a second per new size.
        if (Allocated)
        {
            m_forward = fftwf_plan_dft_1d(static_cast<int>(N), AsTransform(m_time),
                                          AsTransform(m_freq), FFTW_FORWARD, FFTW_ESTIMATE);
            m_inverse = fftwf_plan_dft_1d(static_cast<int>(N), AsTransform(m_freq),
                                          AsTransform(m_result), FFTW_BACKWARD, FFTW_ESTIMATE);
        }
    }
    if (!m_forward || !m_inverse)
    {
        Release();
        m_block = 0;
        return false;
    }
    const std::complex<float> Unity(1.0f, 0.0f);
    SetTaps(&Unity, 1);
    Reset();
    return true;
}

void TFastFilter::Reset()
{
    Clear(m_time, 2 * m_block);
    Clear(m_result, 2 * m_block);
    m_pos = 0;
}

void TFastFilter::SetTaps(const std::complex<float>* Taps, uint32_t Count)
{
    const uint32_t N = 2 * m_block;
    Count = std::min(Count, GetMaxTaps());
    Clear(m_designIn, N);
    std::copy(Taps, Taps + Count, m_designIn);
    fftwf_execute_dft(m_forward, AsTransform(m_designIn), AsTransform(m_designOut));
    // The inverse transform is unnormalised; its 1/N goes into the response.
    const float Scale = 1.0f / static_cast<float>(N);
    for (uint32_t k = 0; k < N; k++)
        m_response[k] = m_designOut[k] * Scale;
}

void TFastFilter::SetResponse(const float* Response)
{
    const uint32_t N = 2 * m_block;
    // Impulse response of the zero-phase design, then a Blackman window over the
    // taps we keep, centred so the filter delays by half its length.
    for (uint32_t k = 0; k < N; k++)
        m_designIn[k] = {Response[k], 0.0f};
    fftwf_execute_dft(m_inverse, AsTransform(m_designIn), AsTransform(m_designOut));
    const uint32_t Taps = std::min(GetMaxTaps(), N);
    const int32_t Half = static_cast<int32_t>(GetMaxTaps() / 2);
    // The taps are built in m_response, which SetTaps reads before it overwrites it
    // with their transform.
    for (uint32_t n = 0; n < Taps; n++)
    {
        const int32_t Offset = static_cast<int32_t>(n) - Half;
        const uint32_t Index = static_cast<uint32_t>((Offset + static_cast<int32_t>(N)) % N);
        const double Phase = 2.0 * std::numbers::pi * n / (GetMaxTaps() - 1);
        const double Window = 0.42 - 0.5 * std::cos(Phase) + 0.08 * std::cos(2.0 * Phase);
        m_response[n] = m_designOut[Index] * static_cast<float>(Window / N);
    }
    SetTaps(m_response, Taps);
}

void TFastFilter::RunBlock()
{
    fftwf_execute_dft(m_forward, AsTransform(m_time), AsTransform(m_freq));
    volk_32fc_x2_multiply_32fc(m_freq, m_freq, m_response, 2 * m_block);
    fftwf_execute_dft(m_inverse, AsTransform(m_freq), AsTransform(m_result));
    // The block just gathered becomes the previous one.
    std::memcpy(static_cast<void*>(m_time), m_time + m_block,
                sizeof(std::complex<float>) * m_block);
}

void TFastFilter::Process(const std::complex<float>* Input, uint32_t Count,
                          std::complex<float>* Output)
{
    std::complex<float>* const Gathered = m_time + m_block;
    const std::complex<float>* const Filtered = m_result + m_block;
    while (Count > 0)
    {
        const uint32_t Step = std::min(Count, m_block - m_pos);
        // Output may alias Input: read the new samples before handing out the old.
        for (uint32_t i = 0; i < Step; i++)
        {
            const std::complex<float> Sample = Input[i];
            Output[i] = Filtered[m_pos + i];
            Gathered[m_pos + i] = Sample;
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
