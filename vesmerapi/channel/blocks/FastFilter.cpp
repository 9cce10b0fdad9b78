/*
 * Filters a complex stream by overlap-save convolution, using transforms twice the block size.
 * Process copies input into the upper half of m_time while it hands out the upper half of m_result
 * from the last completed block. When a block fills, RunBlock transforms m_time, multiplies it by
 * m_response, transforms it back into m_result, and moves the gathered half down to become the
 * previous block. SetTaps and SetResponse work only in the design buffers and m_response, so the
 * stream's history is kept. The other methods size their work by m_block, which stays zero unless
 * Configure succeeds.
 */
#include "vesmerapi/channel/blocks/FastFilter.h"

#include "dsp/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <volk/volk.h>

namespace
{
void Clear(std::complex<float>* Data, uint32_t Count)
{
    std::fill(Data, Data + Count, std::complex<float>(0.0f, 0.0f));
}
} // namespace

bool TFastFilter::Configure(uint32_t BlockSize)
{
    // The cap keeps 2 * BlockSize within uint32_t.
    if (BlockSize == 0 || BlockSize > (1u << 24))
        return false;
    m_block = 0;
    const uint32_t N = 2 * BlockSize;
    bool Ready = m_forward.Configure(N, TTransformPlan::TKind::Forward) &&
                 m_inverse.Configure(N, TTransformPlan::TKind::Inverse);
    for (TTransformBuffer* Buffer :
         {&m_time, &m_freq, &m_result, &m_response, &m_designIn, &m_designOut})
        Ready = Ready && Buffer->Allocate(N);
    if (!Ready)
    {
        m_forward.Release();
        m_inverse.Release();
        for (TTransformBuffer* Buffer :
             {&m_time, &m_freq, &m_result, &m_response, &m_designIn, &m_designOut})
            Buffer->Release();
        return false;
    }
    // m_block is set only after every allocation succeeds, so a failed call leaves it zero. The
    // default is a single unit tap, which passes the input unchanged apart from the one-block
    // delay.
    m_block = BlockSize;
    const std::complex<float> Unity(1.0f, 0.0f);
    SetTaps(&Unity, 1);
    Reset();
    return true;
}

void TFastFilter::Reset()
{
    Clear(m_time.Get(), 2 * m_block);
    Clear(m_result.Get(), 2 * m_block);
    m_pos = 0;
}

void TFastFilter::SetTaps(const std::complex<float>* Taps, uint32_t Count)
{
    const uint32_t N = 2 * m_block;
    // Taps beyond BlockSize + 1 are dropped. With at most that many taps and zeros after them, the
    // wrap-around of the circular convolution lands only in the lower half of the result, which
    // Process never reads.
    Count = std::min(Count, GetMaxTaps());
    std::complex<float>* const DesignIn = m_designIn.Get();
    std::complex<float>* const DesignOut = m_designOut.Get();
    std::complex<float>* const Response = m_response.Get();
    Clear(DesignIn, N);
    std::copy(Taps, Taps + Count, DesignIn);
    m_forward.Execute(DesignIn, DesignOut);
    // The inverse transform is unnormalised; its 1/N goes into the response.
    const float Scale = 1.0f / static_cast<float>(N);
    for (uint32_t k = 0; k < N; k++)
        Response[k] = DesignOut[k] * Scale;
}

void TFastFilter::SetResponse(const float* Response)
{
    const uint32_t N = 2 * m_block;
    // Impulse response of the zero-phase design, then a Blackman window over the
    // taps we keep, centred so the filter delays by half its length.
    std::complex<float>* const DesignIn = m_designIn.Get();
    std::complex<float>* const DesignOut = m_designOut.Get();
    std::complex<float>* const Taps = m_response.Get();
    for (uint32_t k = 0; k < N; k++)
        DesignIn[k] = {Response[k], 0.0f};
    m_inverse.Execute(DesignIn, DesignOut);
    const uint32_t Count = std::min(GetMaxTaps(), N);
    const int32_t Half = static_cast<int32_t>(GetMaxTaps() / 2);
    // The taps are built in m_response, which SetTaps reads before it overwrites it
    // with their transform.
    for (uint32_t n = 0; n < Count; n++)
    {
        // Tap n is read from the circular impulse response at n - Half, wrapped into range. With
        // BlockSize 4, N is 8 and Half is 2, so taps 0 to 4 read indices 6, 7, 0, 1 and 2.
        const int32_t Offset = static_cast<int32_t>(n) - Half;
        const uint32_t Index = static_cast<uint32_t>((Offset + static_cast<int32_t>(N)) % N);
        const double Window = BlackmanWindow(n, static_cast<double>(GetMaxTaps() - 1));
        Taps[n] = DesignOut[Index] * static_cast<float>(Window / N);
    }
    SetTaps(Taps, Count);
}

void TFastFilter::RunBlock()
{
    std::complex<float>* const Time = m_time.Get();
    std::complex<float>* const Freq = m_freq.Get();
    m_forward.Execute(Time, Freq);
    volk_32fc_x2_multiply_32fc(Freq, Freq, m_response.Get(), 2 * m_block);
    m_inverse.Execute(Freq, m_result.Get());
    // The block just gathered becomes the previous one.
    std::memcpy(static_cast<void*>(Time), Time + m_block, sizeof(std::complex<float>) * m_block);
}

void TFastFilter::Process(const std::complex<float>* Input, uint32_t Count,
                          std::complex<float>* Output)
{
    std::complex<float>* const Gathered = m_time.Get() + m_block;
    const std::complex<float>* const Filtered = m_result.Get() + m_block;
    while (Count > 0)
    {
        // Step never passes the end of the block. With BlockSize 4, m_pos 3 and Count 6, the steps
        // are 1, 4 and 1; they run two blocks and leave m_pos at 1.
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
