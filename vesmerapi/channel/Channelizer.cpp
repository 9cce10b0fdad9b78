#include "vesmerapi/channel/Channelizer.h"

#include "vesmerapi/channel/TransformLock.h"

#include <complex>
#include <fftw3.h>
#include <liquid/liquid.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{

constexpr float StopBandAttenuation = 90.0f;

fftwf_complex* AsTransform(std::complex<float>* Data)
{
    return reinterpret_cast<fftwf_complex*>(Data);
}

} // namespace

TChannelizer::~TChannelizer()
{
    Release();
}

void TChannelizer::Release()
{
    std::lock_guard<std::mutex> Lock(GetTransformLock());
    if (m_plan)
        fftwf_destroy_plan(m_plan);
    fftwf_free(m_block);
    fftwf_free(m_spectra);
    m_plan = nullptr;
    m_block = m_spectra = nullptr;
}

bool TChannelizer::Configure(uint32_t InputRate, uint32_t OutputRate, uint32_t Bandwidth,
                             uint32_t MaxInput)
{
    Release();
    if (OutputRate == 0 || InputRate % OutputRate != 0 || InputRate == OutputRate ||
        Bandwidth >= OutputRate || MaxInput == 0)
        return false;
    m_inputRate = InputRate;
    m_decimation = InputRate / OutputRate;
    const uint32_t D = m_decimation;
    // Flat to half a bin beyond the band (a tap's frequency is placed to the bin, the
    // rest mixed at the output), at least 90 dB down from half the output rate.
    const double Guess = 0.5 * Bandwidth + 0.02 * (OutputRate - Bandwidth);
    const double Stop = 0.5 * OutputRate;
    unsigned Length = estimate_req_filter_len(static_cast<float>((Stop - Guess) / InputRate),
                                              StopBandAttenuation);
    // Half the length a whole number of output samples, so each block's kept outputs
    // fall on the output grid.
    const uint32_t Half = (Length / 2 + D - 1) / D * D;
    Length = 2 * Half + 1;
    // The taps' inverse transforms are Size / D long, a power of two; the forward one
    // adds the decimation's factors (2 and 5 for every DDC type). Measured, this beats
    // the smallest size with factors of 3 by a fifth.
    const uint32_t Size = D * std::bit_ceil((4 * Length + D - 1) / D);
    m_size = Size;
    m_hop = (Size - 2 * Half) / D * D;
    m_half = Half;
    m_maxBlocks = (MaxInput + m_hop - 1) / m_hop + 1;

    // The pass edge within half a bin of the band edge: the bins are this wide.
    const double Pass = 0.5 * Bandwidth + static_cast<double>(InputRate) / Size;
    std::vector<float> Taps(Length);
    liquid_firdes_kaiser(Length, static_cast<float>((Pass + Stop) / 2.0 / InputRate),
                         StopBandAttenuation, 0.0f, Taps.data());
    double Sum = 0.0;
    for (float Tap : Taps)
        Sum += Tap;
    {
        std::lock_guard<std::mutex> Lock(GetTransformLock());
        m_block = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(*m_block) * Size));
        m_spectra = static_cast<std::complex<float>*>(
            fftwf_malloc(sizeof(*m_spectra) * Size * static_cast<size_t>(m_maxBlocks)));
        if (m_block && m_spectra)
            m_plan = fftwf_plan_dft_1d(static_cast<int>(Size), AsTransform(m_block),
                                       AsTransform(m_spectra), FFTW_FORWARD, FFTW_ESTIMATE);
    }
    if (!m_plan)
    {
        Release();
        return false;
    }
    // The zero-phase response: the taps centred on sample 0, circularly.
    std::fill(m_block, m_block + Size, std::complex<float>());
    for (uint32_t Index = 0; Index < Length; ++Index)
    {
        const int64_t At = static_cast<int64_t>(Index) - Half;
        m_block[(At + Size) % Size] = static_cast<float>(Taps[Index] / Sum);
    }
    fftwf_execute_dft(m_plan, AsTransform(m_block), AsTransform(m_spectra));
    m_response.resize(Size);
    for (uint32_t Bin = 0; Bin < Size; ++Bin)
        m_response[Bin] = m_spectra[Bin].real();
    Reset();
    return true;
}

void TChannelizer::Reset()
{
    if (m_block)
        std::fill(m_block, m_block + m_size, std::complex<float>());
    m_fill = 0;
    m_ready = 0;
    m_blocks = 0;
}

uint32_t TChannelizer::Process(const std::complex<float>* Input, uint32_t Count)
{
    m_ready = 0;
    if (!m_plan)
        return 0;
    const uint32_t Overlap = m_size - m_hop;
    while (Count > 0 && m_ready < m_maxBlocks)
    {
        const uint32_t Piece = std::min(Count, m_hop - m_fill);
        std::memcpy(static_cast<void*>(m_block + Overlap + m_fill), Input, sizeof(*Input) * Piece);
        m_fill += Piece;
        Input += Piece;
        Count -= Piece;
        if (m_fill < m_hop)
            break;
        std::complex<float>* Spectrum = m_spectra + static_cast<size_t>(m_ready) * m_size;
        fftwf_execute_dft(m_plan, AsTransform(m_block), AsTransform(Spectrum));
        std::memmove(static_cast<void*>(m_block), m_block + m_hop, sizeof(*m_block) * Overlap);
        m_fill = 0;
        ++m_ready;
        ++m_blocks;
    }
    return m_ready;
}

const std::complex<float>* TChannelizer::GetSpectrum(uint32_t Index) const
{
    return m_spectra + static_cast<size_t>(Index) * m_size;
}

uint32_t TChannelizer::GetMaxOutput(uint32_t Count) const
{
    if (m_hop == 0)
        return 0;
    return ((Count + m_hop - 1) / m_hop + 1) * (m_hop / m_decimation);
}
