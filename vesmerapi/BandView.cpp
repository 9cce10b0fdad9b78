/*
 * Turns a snapshot of a narrow complex band into a block of real IF samples that carries the same
 * power at each frequency. Offer, called by the band's producer, keeps the newest Size samples
 * under m_lock. Generate copies them out under that lock and measures their spectrum with a
 * Hann-windowed forward transform. It then folds each bin inside the band onto the IF bin at its
 * absolute frequency. Last, it builds a real signal by giving each filled IF bin a random phase
 * and running the inverse real transform. Both FFTW plans are bound to the member buffers, so
 * those buffers must keep their size.
 */
#include "vesmerapi/BandView.h"

#include "vesmerapi/FrontEnd.h"
#include "vesmerapi/channel/TransformLock.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

constexpr uint32_t Half = TIFSource::BlockSize / 2 + 1; // IF bins 0..25 MHz... 50 MHz
constexpr double IFBinWidth = TFrontEnd::AdcSampleRate / TIFSource::BlockSize;

} // namespace

// try_to_lock lets the producer drop an offer rather than wait while Generate is copying the
// snapshot out.
void TBandSnapshot::Offer(const std::complex<float>* Samples, uint32_t Count, int32_t Centre,
                          uint32_t SampleRate, uint32_t Bandwidth)
{
    std::unique_lock Guard(m_lock, std::try_to_lock);
    if (!Guard.owns_lock())
        return;
    Count = std::min(Count, Size);
    // Keep the newest Size samples: shift the old ones along when the offer is short.
    if (Count < Size)
    {
        // Example: with m_count equal to Size and an offer of Size/4 samples, Keep is three
        // quarters of Size; those newest samples move to the front and the offer fills the rest.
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

TBandView::TBandView(std::shared_ptr<TBandSnapshot> Snapshot)
    : m_snapshot(std::move(Snapshot)), m_band(TBandSnapshot::Size),
      m_spectrum(TBandSnapshot::Size), m_power(Half), m_half(Half), m_signal(BlockSize)
{
    // FFTW's planner is not thread-safe, so plans are made and destroyed under the one lock shared
    // with the other transforms.
    std::lock_guard Guard(GetTransformLock());
    m_forward = fftwf_plan_dft_1d(TBandSnapshot::Size, reinterpret_cast<fftwf_complex*>(m_band.data()),
                                  reinterpret_cast<fftwf_complex*>(m_spectrum.data()), FFTW_FORWARD,
                                  FFTW_ESTIMATE);
    m_backward = fftwf_plan_dft_c2r_1d(BlockSize, reinterpret_cast<fftwf_complex*>(m_half.data()),
                                       m_signal.data(), FFTW_ESTIMATE);
}

TBandView::~TBandView()
{
    std::lock_guard Guard(GetTransformLock());
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_forward));
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_backward));
}

uint16_t TBandView::Generate(int16_t* Out)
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
        std::copy(m_snapshot->m_samples, m_snapshot->m_samples + Count, m_band.begin());
    }
    std::fill(m_power.begin(), m_power.end(), 0.0f);
    // Power stays zero, and the output silent, until the snapshot holds a full Size samples with a
    // known rate.
    if (Count == Size && Rate > 0)
    {
        // Hann window; its mean square (3/8) is taken back out below, so that the power
        // of the band, gathered bin by bin, is kept.
        for (uint32_t Index = 0; Index < Size; ++Index)
            m_band[Index] *= static_cast<float>(
                0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * Index / Size));
        fftwf_execute(static_cast<fftwf_plan>(m_forward));
        // The unnormalised transform's bins sum to Size times the windowed energy, that is Size *
        // Size * 3/8 * mean power, so this scale leaves the band's mean power summed over the
        // bins.
        const double Scale = 1.0 / (0.375 * Size * static_cast<double>(Size));
        for (uint32_t Bin = 0; Bin < Size; ++Bin)
        {
            // Bins past the middle stand for negative offsets: bin Size - 1 is the offset
            // -Rate/Size.
            const int32_t Signed = Bin < Size / 2 ? static_cast<int32_t>(Bin)
                                                  : static_cast<int32_t>(Bin) - static_cast<int32_t>(Size);
            const double Offset = static_cast<double>(Signed) * Rate / Size;
            if (std::abs(Offset) > Bandwidth / 2.0)
                continue;
            const double Frequency = Centre + Offset;
            const long IFBin = std::lround(Frequency / IFBinWidth);
            // Band bins that land below 0 Hz or past the last IF bin are dropped; several band
            // bins that round to one IF bin add their power.
            if (IFBin < 0 || IFBin >= static_cast<long>(Half))
                continue;
            m_power[IFBin] += static_cast<float>(std::norm(m_spectrum[Bin]) * Scale);
        }
    }
    // A real sine of amplitude A is A * BlockSize / 2 in its bin of the half spectrum.
    for (uint32_t Bin = 0; Bin < Half; ++Bin)
    {
        if (m_power[Bin] == 0.0f)
        {
            m_half[Bin] = {};
            continue;
        }
        // Each filled bin draws a fresh phase; the top 53 bits of the state times 2^-53 give a
        // fraction in [0, 1).
        m_random = m_random * 6364136223846793005ull + 1442695040888963407ull;
        const double Phase = 2.0 * std::numbers::pi * static_cast<double>(m_random >> 11) * 0x1p-53;
        m_half[Bin] = std::polar(static_cast<float>(std::sqrt(m_power[Bin]) * BlockSize / 2.0),
                                 static_cast<float>(Phase));
    }
    fftwf_execute(static_cast<fftwf_plan>(m_backward));
    uint16_t Peak = 0;
    for (uint32_t Index = 0; Index < BlockSize; ++Index)
    {
        // The inverse real transform is unnormalised, so dividing by BlockSize and scaling by
        // 32768 maps amplitude 1 to full scale, clamped to the int16 range.
        const long Value = std::clamp(std::lround(m_signal[Index] * 32768.0 / BlockSize), -32768l, 32767l);
        Out[Index] = static_cast<int16_t>(Value);
        // The peak is taken from the clamped value, so -32768 reports 32768, which still fits
        // uint16.
        Peak = std::max<uint16_t>(Peak, static_cast<uint16_t>(std::abs(Value)));
    }
    return Peak;
}
