#include "vesmerapi/sources/recording/RecordingIF.h"

#include "vesmerapi/engine/FrontEnd.h"

#include <fftw3.h>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace
{

// The floor: the ADC's noise of -150 dBm/Hz over 50 MHz is -73 dBm, 83 dB below the
// +10 dBm full scale, about 2.3 of the 32,768 steps of a 16-bit sample (RMS).
constexpr double FloorRms = 2.3;

} // namespace

TRecordingIF::TRecordingIF(std::shared_ptr<TPlayback> Playback, int32_t Centre, uint32_t Bandwidth,
                           double VoltsPerUnit)
    : m_playback(std::move(Playback)), m_centre(Centre), m_bandwidth(Bandwidth)
{
    const double Rate = m_playback->GetInfo().SampleRate;
    // One recording bin per IF bin: as many samples as the IF block is long in time.
    m_length = static_cast<uint32_t>(
        std::clamp<double>(std::round(BlockSize * Rate / TFrontEnd::AdcSampleRate), 16.0,
                           std::min<double>(BlockSize, TRecordingFile::MaxReadSamples)));
    m_window.resize(m_length);
    double Sum = 0.0;
    for (uint32_t Index = 0; Index < m_length; ++Index)
    {
        // Blackman: the recording's strong stations must not leak over its floor.
        const double Phase = 2.0 * std::numbers::pi * Index / m_length;
        m_window[Index] =
            static_cast<float>(0.42 - 0.5 * std::cos(Phase) + 0.08 * std::cos(2 * Phase));
        Sum += m_window[Index];
    }
    // A tone of amplitude a (stream units) is an antenna sine of a * VoltsPerUnit volts,
    // a real ADC sine of that over the ADC's volts per step; the windowed transform shows
    // it as a * Sum, and the inverse real transform makes a bin c a sine of 2 |c|.
    const double VoltsPerStep = TFrontEnd().GetVoltsPerUnit(1.0) / 32768.0;
    m_scale = static_cast<float>(VoltsPerUnit / VoltsPerStep / Sum / 2.0);
    m_samples.resize(m_length);
    m_spectrum.resize(BlockSize / 2 + 1);
    m_block.resize(BlockSize);
    m_scratch.resize(TRecordingFile::ScratchBytes);
    m_forward = fftwf_plan_dft_1d(
        static_cast<int>(m_length), reinterpret_cast<fftwf_complex*>(m_samples.data()),
        reinterpret_cast<fftwf_complex*>(m_samples.data()), FFTW_FORWARD, FFTW_ESTIMATE);
    m_inverse = fftwf_plan_dft_c2r_1d(static_cast<int>(BlockSize),
                                      reinterpret_cast<fftwf_complex*>(m_spectrum.data()),
                                      m_block.data(), FFTW_ESTIMATE);
}

TRecordingIF::~TRecordingIF()
{
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_forward));
    fftwf_destroy_plan(static_cast<fftwf_plan>(m_inverse));
}

uint16_t TRecordingIF::Generate(int16_t* Out)
{
    // The floor: bins of random phase and equal magnitude B; the inverse transform of
    // N / 2 such bins (and their mirror images) is a block with an RMS of B sqrt(N).
    const float Floor = static_cast<float>(FloorRms / std::sqrt(static_cast<double>(BlockSize)));
    for (auto& Bin : m_spectrum)
    {
        m_random ^= m_random << 13;
        m_random ^= m_random >> 7;
        m_random ^= m_random << 17;
        const float Phase =
            static_cast<float>(m_random >> 40) * (2.0f * std::numbers::pi_v<float> / 16777216.0f);
        Bin = std::polar(Floor, Phase);
    }
    m_spectrum.front() = m_spectrum.back() = 0.0f;

    const TRecordingHeader& Info = m_playback->GetInfo();
    uint64_t Position = m_playback->GetPosition();
    if (Position + m_length > Info.SampleCount)
        Position = Info.SampleCount > m_length ? Info.SampleCount - m_length : 0;
    const uint32_t Got =
        m_playback->GetFile().Read(Position, m_samples.data(), m_length, m_scratch.data());
    if (Got == m_length)
    {
        for (uint32_t Index = 0; Index < m_length; ++Index)
            m_samples[Index] *= m_window[Index];
        fftwf_execute(static_cast<fftwf_plan>(m_forward));
        const double RecordingBin = static_cast<double>(Info.SampleRate) / m_length;
        const double IFBin = TFrontEnd::AdcSampleRate / BlockSize;
        const int32_t Half = static_cast<int32_t>(m_length / 2);
        for (int32_t Bin = -Half; Bin < Half; ++Bin)
        {
            const double Offset = Bin * RecordingBin;
            if (std::fabs(Offset) > m_bandwidth / 2)
                continue;
            const auto Target = static_cast<int64_t>(std::lround((m_centre + Offset) / IFBin));
            if (Target <= 0 || Target >= static_cast<int64_t>(BlockSize / 2))
                continue;
            m_spectrum[Target] = m_samples[(Bin + m_length) % m_length] * m_scale;
        }
    }
    fftwf_execute(static_cast<fftwf_plan>(m_inverse));
    uint16_t Peak = 0;
    for (uint32_t Index = 0; Index < BlockSize; ++Index)
    {
        const float Value = std::clamp(std::round(m_block[Index]), -32768.0f, 32767.0f);
        Out[Index] = static_cast<int16_t>(Value);
        Peak =
            std::max<uint16_t>(Peak, static_cast<uint16_t>(std::abs(static_cast<int32_t>(Value))));
    }
    return Peak;
}
