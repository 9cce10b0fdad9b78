// The IF stream of a receiver that plays a recording: the 0-50 MHz band with the
// recorded band at its place, and the ADC's noise floor everywhere else.
//
// Each block shows the recording's samples at the play position (read with a buffer of
// its own, so the DDC1 stream is left alone): their spectrum, windowed, is laid into the
// bins of the IF around the recording's centre, the floor's bins get noise of random
// phase, and one inverse transform makes the block of real ADC samples. Levels follow the
// recording's calibration, so a station shows in the IF as strong as in DDC1.
#pragma once

#include "dsp/TransformPlan.h"
#include "vesmerapi/engine/IFSource.h"
#include "vesmerapi/sources/recording/Playback.h"

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

class TRecordingIF final : public TIFSource
{
public:
    TRecordingIF(std::shared_ptr<TPlayback> Playback, int32_t Centre, uint32_t Bandwidth,
                 double VoltsPerUnit); // allocates, plans the transforms
    ~TRecordingIF() override;
    TRecordingIF(const TRecordingIF&) = delete;
    TRecordingIF& operator=(const TRecordingIF&) = delete;

    void SetFrontEnd(const TFrontEnd&) override {} // a recording is what it is
    uint16_t Generate(int16_t* Out) override;

private:
    std::shared_ptr<TPlayback> m_playback;
    double m_centre;
    double m_bandwidth;
    uint32_t m_length; // recording samples per block (as long as the block in time)
    float m_scale;     // recording bin to IF bin
    std::vector<float> m_window;
    TTransformBuffer m_samples;     // m_length, windowed
    TTransformBuffer m_transformed; // their transform
    TTransformBuffer m_spectrum;    // BlockSize / 2 + 1 bins
    TTransformBuffer m_block;       // BlockSize real samples
    std::vector<uint8_t> m_scratch;
    TTransformPlan m_forward;
    TTransformPlan m_inverse;
    bool m_ready = false; // everything allocated and planned
    uint64_t m_random = 0x9E3779B97F4A7C15ull;
};
