// Single and independent sideband. For LSB and USB the passband filter has already
// removed the other side, so the audio is the real part. ISB takes the lower, upper or
// both sidebands of a passband centred on the demodulator frequency.
#pragma once

#include "vesmerapi/channel/TDemodulator.h"
#include "vesmerapi/channel/TSidebandSelector.h"

class TDemodulatorSSB : public TDemodulator
{
public:
    TDemodulatorSSB(TChannelProcessor::TMeters& Meters, bool Independent);
    bool Configure(double SampleRate) override;
    void Reset() override;
    void Process(const std::complex<float>* Input, uint32_t Count, float* Output) override;
    void SetSideband(int32_t Sideband) { m_selector.SetSideband(Sideband); }

private:
    bool m_independent;
    TSidebandSelector m_selector{0.5f};
};
