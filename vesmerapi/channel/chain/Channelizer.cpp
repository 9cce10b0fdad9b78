#include "vesmerapi/channel/chain/Channelizer.h"

#include <complex>
#include <liquid/liquid.h>

#include <algorithm>
#include <bit>
#include <cstring>

namespace
{

constexpr float StopBandAttenuation = 90.0f;

} // namespace

void TChannelizer::Release()
{
    m_transform.Release();
    m_block.Release();
    m_spectra.Release();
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
    if (!m_block.Allocate(Size) || !m_spectra.Allocate(static_cast<size_t>(Size) * m_maxBlocks) ||
        !m_transform.Configure(Size, TTransformPlan::TKind::Forward))
    {
        Release();
        return false;
    }
    // The zero-phase response: the taps centred on sample 0, circularly.
    std::complex<float>* const Block = m_block.Get();
    std::fill(Block, Block + Size, std::complex<float>());
    for (uint32_t Index = 0; Index < Length; ++Index)
    {
        const int64_t At = static_cast<int64_t>(Index) - Half;
        Block[(At + Size) % Size] = static_cast<float>(Taps[Index] / Sum);
    }
    m_transform.Execute(Block, m_spectra.Get());
    m_response.resize(Size);
    for (uint32_t Bin = 0; Bin < Size; ++Bin)
        m_response[Bin] = m_spectra.Get()[Bin].real();
    Reset();
    return true;
}

void TChannelizer::Reset()
{
    if (m_block)
        std::fill(m_block.Get(), m_block.Get() + m_size, std::complex<float>());
    m_fill = 0;
    m_ready = 0;
    m_blocks = 0;
}

uint32_t TChannelizer::Process(const std::complex<float>* Input, uint32_t Count)
{
    m_ready = 0;
    if (!m_transform.IsConfigured())
        return 0;
    std::complex<float>* const Block = m_block.Get();
    const uint32_t Overlap = m_size - m_hop;
    while (Count > 0 && m_ready < m_maxBlocks)
    {
        const uint32_t Piece = std::min(Count, m_hop - m_fill);
        std::memcpy(static_cast<void*>(Block + Overlap + m_fill), Input, sizeof(*Input) * Piece);
        m_fill += Piece;
        Input += Piece;
        Count -= Piece;
        if (m_fill < m_hop)
            break;
        std::complex<float>* Spectrum = m_spectra.Get() + static_cast<size_t>(m_ready) * m_size;
        m_transform.Execute(Block, Spectrum);
        std::memmove(static_cast<void*>(Block), Block + m_hop, sizeof(*Block) * Overlap);
        m_fill = 0;
        ++m_ready;
        ++m_blocks;
    }
    return m_ready;
}

const std::complex<float>* TChannelizer::GetSpectrum(uint32_t Index) const
{
    return m_spectra.Get() + static_cast<size_t>(Index) * m_size;
}

uint32_t TChannelizer::GetMaxOutput(uint32_t Count) const
{
    if (m_hop == 0)
        return 0;
    return ((Count + m_hop - 1) / m_hop + 1) * (m_hop / m_decimation);
}
