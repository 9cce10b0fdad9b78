// Running measurements of the filtered baseband: mean power and the power-weighted mean
// frequency, from the lag-one autocorrelation. For a carrier, or for two sidebands
// balanced around it, the mean frequency is the carrier's offset from zero.
#pragma once

#include <complex>
#include <cstdint>

class TSignalMeter
{
public:
    void Configure(double SampleRate, double TimeConstant);
    void Reset();
    void Process(const std::complex<float>* Input, uint32_t Count);
    double GetPower() const { return m_power; } // mean |x|^2
    double GetFrequency() const;                // Hz

private:
    double m_rate = 1.0;
    double m_timeConstant = 0.1;
    bool m_started = false;
    double m_power = 0.0;
    std::complex<double> m_correlation{0.0, 0.0};
    std::complex<float> m_last{0.0f, 0.0f};
};
