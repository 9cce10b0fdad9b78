#include "vesmerapi/channel/chain/ChannelTap.h"

#include "vesmerapi/channel/chain/Channelizer.h"

#include <volk/volk.h>

#include <cmath>
#include <numbers>

bool TChannelTap::Configure(const TChannelizer& Channelizer)
{
    m_transform.Release();
    if (!Channelizer.IsConfigured())
        return false;
    m_size = Channelizer.GetSize();
    m_bins = m_size / Channelizer.GetDecimation();
    m_keep = Channelizer.GetHop() / Channelizer.GetDecimation();
    m_inputRate = Channelizer.GetInputRate();
    if (!m_in.Allocate(m_bins) || !m_out.Allocate(m_bins) ||
        !m_transform.Configure(m_bins, TTransformPlan::TKind::Inverse))
    {
        m_transform.Release();
        m_in.Release();
        m_out.Release();
        return false;
    }
    SetFrequency(m_frequency);
    Reset();
    return true;
}

void TChannelTap::Reset()
{
    m_residualAngle = 0.0;
}

void TChannelTap::SetFrequency(int32_t Frequency)
{
    m_frequency = Frequency;
    if (m_size == 0)
        return;
    const double BinWidth = static_cast<double>(m_inputRate) / m_size;
    m_bin = std::lround(Frequency / BinWidth);
    const double Residual = Frequency - m_bin * BinWidth;
    const double Decimation = static_cast<double>(m_size) / m_bins;
    m_residualStep = -2.0 * std::numbers::pi * Residual * Decimation / m_inputRate;
}

uint32_t TChannelTap::Process(const TChannelizer& Channelizer, uint32_t Blocks,
                              std::complex<float>* Output)
{
    constexpr double TwoPi = 2.0 * std::numbers::pi;
    if (!m_transform.IsConfigured())
        return 0;
    std::complex<float>* const In = m_in.Get();
    const int64_t N = m_size;
    const int64_t Hop = Channelizer.GetHop();
    const uint32_t Decimation = m_size / m_bins;
    const int64_t Bin = ((m_bin % N) + N) % N;
    const std::vector<float>& Response = Channelizer.GetResponse();
    const float Scale = 1.0f / static_cast<float>(N);
    // The kept outputs: the Hop local samples that end half the filter before the
    // block's end, the last ones the centred filter sees whole.
    const uint32_t First =
        (m_size - Channelizer.GetHop() - Channelizer.GetHalfLength()) / Decimation;
    uint32_t Written = 0;
    for (uint32_t Block = 0; Block < Blocks; ++Block)
    {
        const std::complex<float>* Spectrum = Channelizer.GetSpectrum(Block);
        // Bins -m_bins/2 .. m_bins/2 - 1 around the channel, in transform order: the
        // indexes wrap at most once, so they are stepped rather than taken modulo.
        const uint32_t HalfBins = m_bins / 2;
        const float* Weights = Response.data();
        uint32_t From = static_cast<uint32_t>(Bin);
        for (uint32_t Index = 0; Index < m_bins - HalfBins; ++Index)
        {
            In[Index] = Spectrum[From] * (Weights[Index] * Scale);
            if (++From == N)
                From = 0;
        }
        From = static_cast<uint32_t>((Bin + N - HalfBins) % N);
        uint32_t Weight = static_cast<uint32_t>(N - HalfBins);
        for (uint32_t Index = m_bins - HalfBins; Index < m_bins; ++Index)
        {
            In[Index] = Spectrum[From] * (Weights[Weight++] * Scale);
            if (++From == N)
                From = 0;
        }
        m_transform.Execute(In, m_out.Get());
        // Moving the block's bins by Bin mixed each block from its own first sample:
        // the phase the stream's mixer has there is put back, with the residual's.
        const uint64_t BlockIndex = Channelizer.GetFirstBlock() + Block;
        // The block's first sample is stream sample BlockIndex * Hop - (Size - Hop).
        const int64_t Start = static_cast<int64_t>(BlockIndex) * Hop - (N - Hop);
        const int64_t Turns = ((Bin * (Start % N)) % N + N) % N;
        const double BlockAngle = -TwoPi * static_cast<double>(Turns) / N;
        std::complex<float> Phase = std::polar(
            1.0f, static_cast<float>(std::remainder(BlockAngle + m_residualAngle, TwoPi)));
        const std::complex<float> Advance = std::polar(1.0f, static_cast<float>(m_residualStep));
        volk_32fc_s32fc_x2_rotator_32fc(Output + Written, m_out.Get() + First, Advance, &Phase,
                                        m_keep);
        m_residualAngle = std::remainder(m_residualAngle + m_residualStep * m_keep, TwoPi);
        Written += m_keep;
    }
    return Written;
}
