// A demodulator turns the channel's filtered complex baseband (the demodulator
// frequency at zero, everything outside the passband removed) into real audio at the
// same rate, and keeps the meters that belong to its mode.
#pragma once

#include <complex>
#include <cstdint>

#include "vesmerapi/channel/demodulators/ChannelMeters.h"

class TDemodulator
{
public:
    explicit TDemodulator(TChannelMeters& Meters) : m_meters(Meters) {}
    virtual ~TDemodulator() = default;
    TDemodulator(const TDemodulator&) = delete;
    TDemodulator& operator=(const TDemodulator&) = delete;

    // Off the streaming path.
    virtual bool Configure(double SampleRate) = 0;
    // Real-time safe from here on.
    virtual void Reset() = 0;
    virtual void Process(const std::complex<float>* Input, uint32_t Count, float* Output) = 0;
    // The passband's bandwidth in Hz, for modes whose output scale depends on it.
    virtual void SetBandwidth(uint32_t) {}

protected:
    TChannelMeters& m_meters;
};
