// Running mean with a time constant, used to take a carrier or an offset out of a
// demodulated signal. Until a time constant's worth of samples has been seen it is the
// plain average of all samples so far, and it starts at the first non-zero sample (the
// filters ahead of it deliver zeros until they fill), so a stream start leaves no long
// transient for the AGC to react to.
#pragma once

#include <cmath>
#include <cstdint>

class TMeanTracker
{
public:
    void Configure(double TimeConstant, double SampleRate)
    {
        m_samples = static_cast<float>(TimeConstant * SampleRate);
        m_smoothing = static_cast<float>(1.0 - std::exp(-1.0 / (TimeConstant * SampleRate)));
        Reset();
    }
    void Reset()
    {
        m_mean = 0.0f;
        m_count = 0.0f;
    }
    float Update(float Value)
    {
        if (m_count < m_samples)
        {
            if (m_count == 0.0f && Value == 0.0f)
                return 0.0f;
            m_count += 1.0f;
            m_mean += (Value - m_mean) / m_count;
        }
        else
            m_mean += m_smoothing * (Value - m_mean);
        return m_mean;
    }
    float Get() const { return m_mean; }

private:
    float m_samples = 1.0f;
    float m_smoothing = 1.0f;
    float m_mean = 0.0f;
    float m_count = 0.0f;
};
