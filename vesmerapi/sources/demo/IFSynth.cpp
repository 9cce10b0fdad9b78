#include "vesmerapi/sources/demo/IFSynth.h"

#include "vesmerapi/sources/demo/Random.h"
#include "vesmerapi/sources/demo/Scene.h"

#include <complex>
#include <liquid/liquid.h>

#include <algorithm>
#include <cmath>

namespace
{

constexpr uint32_t AdcNoiseLength = 1u << 18;
constexpr double LineSpacing = TFrontEnd::AdcSampleRate / 200000;

} // namespace

TIFSynth::TIFSynth()
    : m_spectrum(Period), m_samples(Period), m_noiseBins(Period / 2), m_rendering(Period),
      m_adcNoise(AdcNoiseLength)
{
    TRandom Random(0x1F5EED);
    for (auto& Bin : m_noiseBins)
        Bin = std::complex<float>(static_cast<float>(Random.Gaussian() * std::sqrt(0.5)),
                                  static_cast<float>(Random.Gaussian() * std::sqrt(0.5)));
    // Real white noise of the ADC's density: variance = rate * 10^((dBm/Hz - 16.02) / 10)
    // of full scale, the rule that reads a full-scale sine as +10 dBm.
    const double Sigma = std::sqrt(TFrontEnd::AdcSampleRate *
                                   std::pow(10.0, (TFrontEnd::AdcNoiseDensity - 10.0) / 10.0) / 4);
    for (auto& Sample : m_adcNoise)
        Sample = static_cast<float>(Random.Gaussian() * Sigma);
    m_plan = fft_create_plan(Period, m_spectrum.data(), m_samples.data(), LIQUID_FFT_BACKWARD, 0);
    SetFrontEnd(TFrontEnd{});
}

TIFSynth::~TIFSynth()
{
    fft_destroy_plan(static_cast<fftplan>(m_plan));
}

void TIFSynth::SetFrontEnd(const TFrontEnd& FrontEnd)
{
    const double Gain = FrontEnd.GetGain();
    m_voltsPerUnit = FrontEnd.GetVoltsPerUnit(1.0);
    // Antenna noise: each bin k of the one-sided spectrum adds a real cosine, so the
    // variance per bin is |X|^2 / 2 = 2 * spacing * 10^((dBm/Hz - 16.02) / 10).
    const double AntennaPower =
        std::pow(10.0, (TFrontEnd::AntennaNoiseDensity - 10.0) / 10.0) * LineSpacing * Gain * Gain;
    std::fill(m_spectrum.begin(), m_spectrum.end(), std::complex<float>());
    for (uint32_t Bin = 1; Bin < Period / 2; ++Bin)
    {
        const double Preselector = FrontEnd.GetPreselectorGain(Bin * LineSpacing);
        m_spectrum[Bin] =
            m_noiseBins[Bin] * static_cast<float>(std::sqrt(AntennaPower) * Preselector);
    }
    int32_t Offsets[Scene::MaxLines];
    std::complex<double> Amplitudes[Scene::MaxLines];
    TRandom Phases(0xC0FFEE);
    for (const TStation& Station : Scene::GetStations())
    {
        const double Carrier =
            Scene::LevelToVolts(Station.Level) * Gain / TFrontEnd::FullScaleVolts;
        const std::complex<double> Rotation = std::polar(1.0, 2 * M_PI * Phases.Uniform());
        const uint32_t Count = Scene::GetLines(Station, Offsets, Amplitudes);
        for (uint32_t Line = 0; Line < Count; ++Line)
        {
            const double Frequency = static_cast<double>(Station.Frequency) + Offsets[Line];
            const long Bin = std::lround(Frequency / LineSpacing);
            if (Bin <= 0 || Bin >= static_cast<long>(Period / 2))
                continue;
            m_spectrum[Bin] += std::complex<float>(Amplitudes[Line] * Rotation * Carrier *
                                                   FrontEnd.GetPreselectorGain(Frequency));
        }
    }
    fft_execute(static_cast<fftplan>(m_plan));
    for (uint32_t Index = 0; Index < Period; ++Index)
        m_rendering[Index] = m_samples[Index].real();
}

uint16_t TIFSynth::Generate(int16_t* Out)
{
    TRandom Random(m_blockState);
    m_blockState = Random.Next();
    // Successive blocks start 0.618 of a millisecond further into the rendering each
    // time, so that a few blocks already see the modulation at every phase evenly
    // (an AM carrier's reading, averaged over them, settles quickly).
    uint32_t Position = static_cast<uint32_t>(m_blockIndex++ * 61803 % Period);
    uint32_t NoisePosition = static_cast<uint32_t>(Random.Next() % AdcNoiseLength);
    int32_t Peak = 0;
    for (uint32_t Index = 0; Index < BlockSize; ++Index)
    {
        const float Value = (m_rendering[Position] + m_adcNoise[NoisePosition]) * 32768.0f;
        const float Clipped = std::clamp(std::nearbyint(Value), -32768.0f, 32767.0f);
        const int16_t Sample = static_cast<int16_t>(Clipped);
        Out[Index] = Sample;
        Peak = std::max(Peak, std::abs(static_cast<int32_t>(Sample)));
        if (++Position == Period)
            Position = 0;
        if (++NoisePosition == AdcNoiseLength)
            NoisePosition = 0;
    }
    return static_cast<uint16_t>(Peak);
}
