/*
 * Turns the newest complex baseband block offered by a stream into a real IF block. It measures
 * the block's spectrum, places its power at the matching IF frequencies, and resynthesises them
 * with random phases. Offer runs on the producing thread and Generate on the consuming thread, and
 * they share the snapshot under its mutex. Generate copies the snapshot under the lock and does
 * all transforms outside it.
 */
#include "vesmerapi/engine/BandIF.h"

#include "dsp/Window.h"
#include "vesmerapi/engine/FrontEnd.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr uint32_t Half = TIFSource::BlockSize / 2 + 1; // the IF bins from 0 to 50 MHz
constexpr double IFBinWidth = TFrontEnd::AdcSampleRate / TIFSource::BlockSize;

} // namespace

void TBandSnapshot::Offer(const std::complex<float>* Samples, uint32_t Count, int32_t Centre,
                          uint32_t SampleRate, uint32_t Bandwidth)
{
    // The producer never waits: if Generate is copying at that moment, this offer is dropped.
    std::unique_lock Guard(m_lock, std::try_to_lock);
    if (!Guard.owns_lock())
        return;
    Count = std::min(Count, Size);
    // Keep the newest Size samples: shift the old ones along when the offer is short.
    if (Count < Size)
    {
        // For example, with a Size of 4096, a full buffer and an offer of 1000, the last 3096 old
        // samples move to the front and the offer fills the rest.
        const uint32_t Keep = std::min(m_count, Size - Count);
        std::copy(m_samples + m_count - Keep, m_samples + m_count, m_samples);
        m_count = Keep;
    }
    else
        m_count = 0;
    std::copy(Samples, Samples + Count, m_samples + m_count);
    m_count += Count;
    m_centre = Centre;
    m_sampleRate = SampleRate;
    m_bandwidth = Bandwidth;
}

TBandIF::TBandIF(std::shared_ptr<TBandSnapshot> Snapshot)
    : m_snapshot(std::move(Snapshot)), m_power(Half)
{
    m_band.Allocate(TBandSnapshot::Size);
    m_spectrum.Allocate(TBandSnapshot::Size);
    m_bins.Allocate(BlockSize);
    m_signal.Allocate(BlockSize);
    m_forward.Configure(TBandSnapshot::Size, TTransformPlan::TKind::Forward);
    m_inverse.Configure(BlockSize, TTransformPlan::TKind::Inverse);
}

TBandIF::~TBandIF() = default;

uint16_t TBandIF::Generate(int16_t* Out)
{
    constexpr uint32_t Size = TBandSnapshot::Size;
    int32_t Centre = 0;
    uint32_t Rate = 0, Bandwidth = 0, Count = 0;
    {
        std::lock_guard Guard(m_snapshot->m_lock);
        Count = m_snapshot->m_count;
        Centre = m_snapshot->m_centre;
        Rate = m_snapshot->m_sampleRate;
        Bandwidth = m_snapshot->m_bandwidth;
        if (m_band)
            std::copy(m_snapshot->m_samples, m_snapshot->m_samples + Count, m_band.Get());
    }
    if (!m_forward.IsConfigured() || !m_inverse.IsConfigured() || !m_spectrum || !m_bins ||
        !m_signal)
    {
        std::fill(Out, Out + BlockSize, int16_t{0});
        return 0;
    }
    std::complex<float>* Band = m_band.Get();
    const std::complex<float>* Spectrum = m_spectrum.Get();
    std::complex<float>* Bins = m_bins.Get();
    std::fill(m_power.begin(), m_power.end(), 0.0f);
    // Until a full block at a known rate has been offered, every power bin stays zero and the
    // output is silence.
    if (Count == Size && Rate > 0)
    {
        // Hann window; its mean square (3/8) is taken back out below, so that the power
        // of the band, gathered bin by bin, is kept.
        for (uint32_t Index = 0; Index < Size; ++Index)
            Band[Index] *= static_cast<float>(HannWindow(Index, Size));
        m_forward.Execute(Band, m_spectrum.Get());
        const double Scale = 1.0 / (0.375 * Size * static_cast<double>(Size));
        for (uint32_t Bin = 0; Bin < Size; ++Bin)
        {
            // Bins in the upper half stand for negative frequencies. For example, with a Size of
            // 1024 and a Rate of 192000, bin 1000 is -24, an offset of -4500 Hz.
            const int32_t Signed = Bin < Size / 2
                                       ? static_cast<int32_t>(Bin)
                                       : static_cast<int32_t>(Bin) - static_cast<int32_t>(Size);
            const double Offset = static_cast<double>(Signed) * Rate / Size;
            // Only the part of the spectrum inside the offered bandwidth counts.
            if (std::abs(Offset) > Bandwidth / 2.0)
                continue;
            const double Frequency = Centre + Offset;
            // Several snapshot bins can land in one IF bin, and their powers add up. Any that fall
            // outside 0 to Nyquist are dropped.
            const long IFBin = std::lround(Frequency / IFBinWidth);
            if (IFBin < 0 || IFBin >= static_cast<long>(Half))
                continue;
            m_power[IFBin] += static_cast<float>(std::norm(Spectrum[Bin]) * Scale);
        }
    }
    // A real sine of amplitude A is A * BlockSize / 2 in its bin and the mirror bin
    // (conjugate), so that the inverse is real.
    std::fill(Bins, Bins + BlockSize, std::complex<float>{});
    // DC and Nyquist are skipped because they have no separate mirror bin. The mirror indices
    // written therefore stay between Half and BlockSize - 1.
    for (uint32_t Bin = 1; Bin < Half - 1; ++Bin)
    {
        if (m_power[Bin] == 0.0f)
            continue;
        // Advances a 64-bit linear congruential generator, and its top 53 bits give a uniform
        // phase in [0, 2π), so each block gets fresh phases.
        m_random = m_random * 6364136223846793005ull + 1442695040888963407ull;
        const double Phase = 2.0 * std::numbers::pi * static_cast<double>(m_random >> 11) * 0x1p-53;
        Bins[Bin] = std::polar(static_cast<float>(std::sqrt(m_power[Bin]) * BlockSize / 2.0),
                               static_cast<float>(Phase));
        Bins[BlockSize - Bin] = std::conj(Bins[Bin]);
    }
    m_inverse.Execute(Bins, m_signal.Get());
    const std::complex<float>* Signal = m_signal.Get();
    uint16_t Peak = 0;
    for (uint32_t Index = 0; Index < BlockSize; ++Index)
    {
        // Divides the inverse by BlockSize and scales to 16-bit full scale, clamping to the
        // int16_t range.
        const long Value =
            std::clamp(std::lround(Signal[Index].real() * 32768.0 / BlockSize), -32768l, 32767l);
        Out[Index] = static_cast<int16_t>(Value);
        // The magnitude of -32768 is 32768, which still fits uint16_t, so Peak can reach 32768.
        Peak = std::max<uint16_t>(Peak, static_cast<uint16_t>(std::abs(Value)));
    }
    return Peak;
}
