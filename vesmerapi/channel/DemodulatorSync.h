// Synchronous detectors: AMS tracks the carrier with a phase-locked loop, DSB recovers
// the suppressed carrier with a Costas loop. Either then takes the lower, upper or both
// sidebands of the derotated signal. The loop's frequency is the tuning error; AMS also
// measures the modulation depth against the recovered carrier, as AM does.
#pragma once

#include "vesmerapi/channel/CarrierLoop.h"
#include "vesmerapi/channel/Demodulator.h"
#include "vesmerapi/channel/MeanTracker.h"
#include "vesmerapi/channel/SidebandSelector.h"

class TSignalMeter;

class TDemodulatorSync : public TDemodulator
{
public:
    // Estimate: the channel's mean-frequency meter, used to pull the loop in.
    TDemodulatorSync(TChannelProcessor::TMeters& Meters, TCarrierLoop::TKind Kind,
                     const TSignalMeter& Estimate);
    bool Configure(double SampleRate) override;
    void Reset() override;
    void Process(const std::complex<float>* Input, uint32_t Count, float* Output) override;
    void SetSideband(int32_t Sideband) { m_selector.SetSideband(Sideband); }

private:
    TCarrierLoop::TKind m_kind;
    const TSignalMeter& m_estimate;
    TCarrierLoop m_loop;
    TSidebandSelector m_selector{1.0f};
    TMeanTracker m_dc;         // the carrier, in AMS
    TMeanTracker m_audioPower; // for the modulation depth, in AMS
};
