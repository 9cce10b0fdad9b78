// CW: the narrow passband centred on the demodulator frequency is shifted up by the
// CW tone, so a carrier at the demodulator frequency is heard at the tone's pitch.
#pragma once

#include "vesmerapi/channel/demodulators/Demodulator.h"

class TDemodulatorCW : public TDemodulator
{
public:
    using TDemodulator::TDemodulator;
    bool Configure(double SampleRate) override;
    void Reset() override;
    void Process(const std::complex<float>* Input, uint32_t Count, float* Output) override;
    void SetTone(int32_t Tone);

private:
    double m_rate = 1.0;
    std::complex<float> m_step{1.0f, 0.0f};
    std::complex<float> m_phase{1.0f, 0.0f};
};
