// Synthesises the demo receiver's IF stream: blocks of 16-bit ADC samples at
// 100,000,000 samples per second covering 0-50 MHz.
//
// An IF block is a 655 microsecond snapshot shown as a spectrum with at best 1.5 kHz
// resolution, so it is drawn from a rendering of the scene that is rebuilt only when the
// front end changes: every station's spectral lines (rounded to a 500 Hz grid) and the
// antenna noise through the preselectors and the front-end gain, in one 2 ms period
// made by an inverse transform. Each block reads that period from a new place and adds
// white ADC noise from a second table; the sum is quantised to 16 bits and clips at
// full scale like the converter does. Keying and modulation are frozen in this view.
#pragma once

#include "vesmerapi/engine/FrontEnd.h"
#include "vesmerapi/engine/IFSource.h"

#include <complex>
#include <cstdint>
#include <vector>

class TIFSynth final : public TIFSource
{
public:
    TIFSynth(); // allocates
    ~TIFSynth() override;
    TIFSynth(const TIFSynth&) = delete;
    TIFSynth& operator=(const TIFSynth&) = delete;

    // Rebuilds the rendering; allocates nothing.
    void SetFrontEnd(const TFrontEnd& FrontEnd) override;
    // Writes BlockSize samples and returns the largest absolute sample.
    uint16_t Generate(int16_t* Out) override;

    // Antenna volts of one ADC unit (sample / 32768).
    double GetVoltsPerUnit() const { return m_voltsPerUnit; }

private:
    static constexpr uint32_t Period = 200000; // samples: 2 ms, a 500 Hz line grid

    std::vector<std::complex<float>> m_spectrum;
    std::vector<std::complex<float>> m_samples;
    std::vector<std::complex<float>> m_noiseBins; // unit Gaussian per bin
    std::vector<float> m_rendering;               // Period real samples, full scale 1
    std::vector<float> m_adcNoise;
    void* m_plan = nullptr;
    uint64_t m_blockState = 0x1F0A;
    uint64_t m_blockIndex = 0;
    double m_voltsPerUnit = 1.0;
};
