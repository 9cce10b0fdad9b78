#include "vesmerapi/sources/recording/RecordingIF.h"

#include "dsp/Window.h"
#include "vesmerapi/engine/FrontEnd.h"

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
        m_window[Index] = static_cast<float>(BlackmanWindow(Index, m_length));
        Sum += m_window[Index];
    }
    // A tone of amplitude a (stream units) is an antenna sine of a * VoltsPerUnit volts,
    // a real ADC sine of that over the ADC's volts per step; the windowed transform shows
    // it as a * Sum, and the inverse real transform makes a bin c a sine of 2 |c|.
    const double VoltsPerStep = TFrontEnd().GetVoltsPerUnit(1.0) / 32768.0;
    m_scale = static_cast<float>(VoltsPerUnit / VoltsPerStep / Sum / 2.0);
    m_scratch.resize(TRecordingFile::ScratchBytes);
    m_ready = m_samples.Allocate(m_length) && m_transformed.Allocate(m_length) &&
              m_spectrum.Allocate(BlockSize / 2 + 1) && m_block.Allocate(BlockSize / 2) &&
              m_forward.Configure(m_length, TTransformPlan::TKind::Forward) &&
              m_inverse.Configure(BlockSize, TTransformPlan::TKind::RealInverse);
}

TRecordingIF::~TRecordingIF() = default;

uint16_t TRecordingIF::Generate(int16_t* Out)
{
    // The floor: bins of random phase and equal magnitude B; the inverse transform of
    // N / 2 such bins (and their mirror images) is a block with an RMS of B sqrt(N).
    if (!m_ready)
    {
        std::fill(Out, Out + BlockSize, int16_t{0});
        return 0;
    }
    const float Floor = static_cast<float>(FloorRms / std::sqrt(static_cast<double>(BlockSize)));
    std::complex<float>* const Spectrum = m_spectrum.Get();
    for (uint32_t Index = 0; Index <= BlockSize / 2; ++Index)
    {
        std::complex<float>& Bin = Spectrum[Index];
        m_random ^= m_random << 13;
        m_random ^= m_random >> 7;
        m_random ^= m_random << 17;
        const float Phase =
            static_cast<float>(m_random >> 40) * (2.0f * std::numbers::pi_v<float> / 16777216.0f);
        Bin = std::polar(Floor, Phase);
    }
    Spectrum[0] = Spectrum[BlockSize / 2] = 0.0f;

    const TRecordingHeader& Info = m_playback->GetInfo();
    uint64_t Position = m_playback->GetPosition();
    if (Position + m_length > Info.SampleCount)
        Position = Info.SampleCount > m_length ? Info.SampleCount - m_length : 0;
    std::complex<float>* const Samples = m_samples.Get();
    const std::complex<float>* const Transformed = m_transformed.Get();
    const uint32_t Got = m_playback->GetFile().Read(Position, Samples, m_length, m_scratch.data());
    if (Got == m_length)
    {
        for (uint32_t Index = 0; Index < m_length; ++Index)
            Samples[Index] *= m_window[Index];
        m_forward.Execute(Samples, m_transformed.Get());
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
            Spectrum[Target] = Transformed[(Bin + m_length) % m_length] * m_scale;
        }
    }
    float* const Block = m_block.GetReal();
    m_inverse.Execute(Spectrum, Block);
    uint16_t Peak = 0;
    for (uint32_t Index = 0; Index < BlockSize; ++Index)
    {
        const float Value = std::clamp(std::round(Block[Index]), -32768.0f, 32767.0f);
        Out[Index] = static_cast<int16_t>(Value);
        Peak =
            std::max<uint16_t>(Peak, static_cast<uint16_t>(std::abs(static_cast<int32_t>(Value))));
    }
    return Peak;
}
