/*
 * Extracts one decimated channel from the blocks of spectrum a TChannelizer produces. Configure
 * sizes an inverse transform of m_bins points from the channelizer's geometry, and SetFrequency
 * splits the channel's offset into a whole bin and a residual. For each block, Process weights the
 * m_bins bins around that bin by the channelizer's response and transforms them back to time. It
 * keeps m_keep samples, rotated to undo the bin shift's phase for that block and the residual.
 * m_residualAngle carries the residual rotation from block to block, and Configure clears it
 * through Reset.
 */
#include "vesmerapi/channel/ChannelTap.h"

#include "vesmerapi/channel/Channelizer.h"
#include "vesmerapi/channel/TransformLock.h"

#include <fftw3.h>
#include <volk/volk.h>

#include <cmath>
#include <numbers>

TChannelTap::~TChannelTap()
{
    Release();
}

void TChannelTap::Release()
{
    std::lock_guard<std::mutex> Lock(GetTransformLock());
    if (m_plan)
        fftwf_destroy_plan(m_plan);
    fftwf_free(m_in);
    fftwf_free(m_out);
    // Nulling the pointers lets both Configure and the destructor call Release.
    m_plan = nullptr;
    m_in = m_out = nullptr;
}

bool TChannelTap::Configure(const TChannelizer& Channelizer)
{
    Release();
    if (!Channelizer.IsConfigured())
        return false;
    m_size = Channelizer.GetSize();
    m_bins = m_size / Channelizer.GetDecimation();
    m_keep = Channelizer.GetHop() / Channelizer.GetDecimation();
    m_inputRate = Channelizer.GetInputRate();
    {
        std::lock_guard<std::mutex> Lock(GetTransformLock());
        m_in = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(*m_in) * m_bins));
        m_out = static_cast<std::complex<float>*>(fftwf_malloc(sizeof(*m_out) * m_bins));
        if (m_in && m_out)
            m_plan = fftwf_plan_dft_1d(
                static_cast<int>(m_bins), reinterpret_cast<fftwf_complex*>(m_in),
                reinterpret_cast<fftwf_complex*>(m_out), FFTW_BACKWARD, FFTW_ESTIMATE);
    }
    if (!m_plan)
    {
        Release();
        return false;
    }
    // A frequency set before Configure is kept and worked out again for the new sizes.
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
    // Example: an input rate of 1000000 with size 1000 gives 1000 Hz bins; 12300 Hz gives bin 12
    // and a 300 Hz residual, removed by turning -2π·300·D/rate per output sample, where D is the
    // decimation.
    m_bin = std::lround(Frequency / BinWidth);
    const double Residual = Frequency - m_bin * BinWidth;
    const double Decimation = static_cast<double>(m_size) / m_bins;
    m_residualStep = -2.0 * std::numbers::pi * Residual * Decimation / m_inputRate;
}

uint32_t TChannelTap::Process(const TChannelizer& Channelizer, uint32_t Blocks,
                              std::complex<float>* Output)
{
    constexpr double TwoPi = 2.0 * std::numbers::pi;
    if (!m_plan)
        return 0;
    const int64_t N = m_size;
    const int64_t Hop = Channelizer.GetHop();
    const uint32_t Decimation = m_size / m_bins;
    // Negative bins wrap into 0..N-1: with N at 1000, bin -12 becomes 988.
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
            m_in[Index] = Spectrum[From] * (Weights[Index] * Scale);
            if (++From == N)
                From = 0;
        }
        From = static_cast<uint32_t>((Bin + N - HalfBins) % N);
        // The response holds N weights in transform order, so the negative half takes the last
        // HalfBins of them.
        uint32_t Weight = static_cast<uint32_t>(N - HalfBins);
        for (uint32_t Index = m_bins - HalfBins; Index < m_bins; ++Index)
        {
            m_in[Index] = Spectrum[From] * (Weights[Weight++] * Scale);
            if (++From == N)
                From = 0;
        }
        fftwf_execute(m_plan);
        // Moving the block's bins by Bin mixed each block from its own first sample:
        // the phase the stream's mixer has there is put back, with the residual's.
        const uint64_t BlockIndex = Channelizer.GetFirstBlock() + Block;
        // The block's first sample is stream sample BlockIndex * Hop - (Size - Hop).
        const int64_t Start = static_cast<int64_t>(BlockIndex) * Hop - (N - Hop);
        // Taking Start % N keeps the product small, and the outer modulo makes it non-negative,
        // since the first blocks start before sample 0.
        const int64_t Turns = ((Bin * (Start % N)) % N + N) % N;
        const double BlockAngle = -TwoPi * static_cast<double>(Turns) / N;
        std::complex<float> Phase = std::polar(
            1.0f, static_cast<float>(std::remainder(BlockAngle + m_residualAngle, TwoPi)));
        const std::complex<float> Advance = std::polar(1.0f, static_cast<float>(m_residualStep));
        // Output must have room for Blocks * m_keep samples; the rotator applies Phase and steps
        // it by Advance at each sample.
        volk_32fc_s32fc_x2_rotator_32fc(Output + Written, m_out + First, Advance, &Phase, m_keep);
        // The residual angle carries on into the next block, kept within ±π by remainder.
        m_residualAngle = std::remainder(m_residualAngle + m_residualStep * m_keep, TwoPi);
        Written += m_keep;
    }
    return Written;
}
