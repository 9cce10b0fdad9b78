// Envelope detector: the carrier level is removed from the envelope, leaving the audio,
// and the ratio of the audio's peak to the carrier is the modulation depth.
#pragma once

#include "vesmerapi/channel/blocks/MeanTracker.h"
#include "vesmerapi/channel/demodulators/Demodulator.h"

class TDemodulatorAM : public TDemodulator
{
public:
    using TDemodulator::TDemodulator;
    bool Configure(double SampleRate) override;
    void Reset() override;
    void Process(const std::complex<float>* Input, uint32_t Count, float* Output) override;

private:
    TMeanTracker m_carrier;
    TMeanTracker m_audioPower;
};
