/*
 * Multiplies each sample by a unit phasor stepped by the tone and keeps the real part. SetTone
 * uses the rate stored by Configure, so Configure must come first.
 */
#include "vesmerapi/channel/demodulators/DemodulatorCW.h"

#include <cmath>
#include <numbers>
#include <volk/volk.h>

bool TDemodulatorCW::Configure(double SampleRate)
{
    m_rate = SampleRate;
    Reset();
    return true;
}

void TDemodulatorCW::Reset()
{
    m_phase = {1.0f, 0.0f};
}

void TDemodulatorCW::SetTone(int32_t Tone)
{
    m_step = std::polar(1.0f, static_cast<float>(2.0 * std::numbers::pi * Tone / m_rate));
}

void TDemodulatorCW::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    for (uint32_t i = 0; i < Count; i++)
    {
        Output[i] = (Input[i] * m_phase).real();
        m_phase *= m_step;
    }
    // Rescaling to unit length once per block keeps rounding in the repeated multiply from growing
    // or shrinking the output.
    m_phase /= std::abs(m_phase);
}
