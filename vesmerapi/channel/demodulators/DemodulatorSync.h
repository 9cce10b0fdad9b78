// Synchronous detectors: AMS tracks the carrier with a phase-locked loop, DSB recovers
// the suppressed carrier with a Costas loop. Either then takes the lower, upper or both
// sidebands of the derotated signal (TSidebandSelector).
//
// The audio is not derotated by the loop's own oscillator: audio on one side only (the
// very case a lone sideband is chosen for) makes the loop wobble at the audio's
// frequencies, and that wobble, turned back into sound, is heard on the other side too
// (about 23 dB down at 300 Hz with a 30 Hz loop). The audio is derotated instead by the
// loop's phase smoothed over a few milliseconds on either side, which keeps the
// carrier's own drift and leaves out the wobble from 300 Hz up; the signal waits for the
// smoothing. With the selector's delay the audio leaves about 1.5 blocks of a fortieth
// of a second plus 5 ms after its DDC2 time, whichever sideband is chosen.
//
// The loop's frequency is the tuning error; AMS also
// measures the modulation depth against the recovered carrier, as AM does.
#pragma once

#include "vesmerapi/channel/blocks/CarrierLoop.h"
#include "vesmerapi/channel/blocks/MeanTracker.h"
#include "vesmerapi/channel/blocks/SidebandSelector.h"
#include "vesmerapi/channel/demodulators/Demodulator.h"

#include <vector>

class TSignalMeter;

class TDemodulatorSync : public TDemodulator
{
public:
    // Estimate: the channel's mean-frequency meter, used to pull the loop in.
    TDemodulatorSync(TChannelMeters& Meters, TCarrierLoop::TKind Kind,
                     const TSignalMeter& Estimate);
    bool Configure(double SampleRate) override;
    void Reset() override;
    void Process(const std::complex<float>* Input, uint32_t Count, float* Output) override;
    void SetSideband(int32_t Sideband) { m_selector.SetSideband(Sideband); }

    // Samples taken through the loop and the selector at a time.
    static constexpr uint32_t Chunk = 1024;

private:
    // Advances the loop by Input; returns the sample from the smoothing's delay ago,
    // derotated by the smoothed phase.
    std::complex<float> Derotate(std::complex<float> Input);

    TCarrierLoop::TKind m_kind;
    const TSignalMeter& m_estimate;
    TCarrierLoop m_loop;
    TSidebandSelector m_selector;
    std::vector<std::complex<float>> m_derotated; // Chunk samples

    // Three running means of the loop's phase steps, each m_boxLength long (odd), and
    // the input delayed to match them.
    static constexpr int BoxStages = 3;
    uint32_t m_boxLength = 1;
    uint32_t m_boxPos = 0;
    std::vector<double> m_boxes[BoxStages];
    double m_boxSums[BoxStages] = {};
    std::vector<std::complex<float>> m_delayed;
    uint32_t m_delayPos = 0;
    double m_phase = 0.0;      // the smoothed phase of the loop at the delayed sample
    TMeanTracker m_dc;         // the carrier, in AMS
    TMeanTracker m_audioPower; // for the modulation depth, in AMS
};
