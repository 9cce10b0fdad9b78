// Single and independent sideband. The passband filter has already kept only the wanted
// side (LSB, USB, or ISB's lower or upper sideband) or both of ISB's sides, so the audio
// is the real part: a tone of amplitude a in either sideband is heard at amplitude a.
#pragma once

#include "vesmerapi/channel/demodulators/Demodulator.h"

class TDemodulatorSSB : public TDemodulator
{
public:
    using TDemodulator::TDemodulator;
    bool Configure(double SampleRate) override;
    void Reset() override;
    void Process(const std::complex<float>* Input, uint32_t Count, float* Output) override;
};
