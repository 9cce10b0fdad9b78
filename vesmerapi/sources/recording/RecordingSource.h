// A recording as the DDC1 source of a receiver: the recorded band is the DDC1 band, one
// DDC1 type of the recording's rate and a band of 0.8 of it, centred where it was
// recorded; the stream thread's clock paces it in real time. A rate that the chain
// cannot run (not a multiple of its step rate, below the narrowest or above the widest
// DDC1 rate) is resampled to the nearest rate of the demo's types that holds the band.
//
// Levels: a recording holds fractions of the full scale of the stream it was made from,
// as ours are written; read as the demo's type of the same rate with the front end the
// demo starts with (no attenuation, no preamplifier), they show at the levels they were
// recorded at. The front-end settings leave a recording as it is.
//
// Pause, position and loop belong to the shared TPlayback: while it is paused or has
// played out, Read delivers nothing and the stream stands still.
#pragma once

#include "vesmerapi/engine/DDC1Source.h"
#include "vesmerapi/sources/recording/Playback.h"

#include <complex>
#include <memory>
#include <string>
#include <vector>

class TRecordingSource final : public TDDC1Source
{
public:
    // Checks that the recording can be played: false with a one-line Error when its band
    // lies outside the receiver's range.
    static bool Check(const TRecordingHeader& Info, std::string& Error);

    TRecordingSource(std::shared_ptr<TPlayback> Playback, uint64_t Token);
    ~TRecordingSource() override;

    uint32_t GetTypeCount() const override { return 1; }
    bool GetTypeInfo(uint32_t Type, VesmerDDCInfo* Info) const override;
    uint32_t GetDDC2Type(uint32_t) const override { return 1; }
    uint32_t GetDefaultType() const override { return 0; }
    void GetFrequencyRange(int32_t* Low, int32_t* High) const override;
    bool Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd) override;
    bool Begin() override;
    void End() override {}
    int32_t SetTuning(int32_t, const TFrontEnd&) override { return m_centre; }
    bool Read(std::complex<float>* Out, uint32_t Count) override;
    double GetVoltsPerUnit() const override { return m_voltsPerUnit; }
    bool IsDevicePaced() const override { return false; }
    void Describe(VesmerDeviceInfo* Info) const override;
    std::unique_ptr<TIFSource> CreateIF() override;
    void FillCompensation(const TFrontEnd& FrontEnd, uint32_t Type, int32_t Ddc1Centre,
                          int64_t Centre, uint32_t Width, float* Table,
                          uint32_t Count) const override;

    // The DDC1 rate the recording plays at (its own, or the one it is resampled to).
    uint32_t GetStreamRate() const { return m_ddc1.SampleRate; }

private:
    struct TPlan
    {
        VesmerDDCInfo Ddc1{};
        int32_t Centre = 0;
        int32_t DemoType = -1; // the demo's type of the same rate, -1 for none
    };
    static bool MakePlan(const TRecordingHeader& Info, TPlan& Plan, std::string& Error);

    std::shared_ptr<TPlayback> m_playback;
    uint64_t m_token;
    VesmerDDCInfo m_ddc1{};
    VesmerDDCInfo m_ddc2{};
    int32_t m_centre = 0;
    int32_t m_demoType = -1;
    double m_voltsPerUnit = 1.0;

    // Resampling, when the recording's rate is not the stream's.
    void* m_resampler = nullptr; // liquid-dsp msresamp_crcf
    double m_ratio = 1.0;        // stream rate / recording rate
    std::vector<std::complex<float>> m_input;
    std::vector<std::complex<float>> m_output; // resampled, not yet delivered
    uint32_t m_outputFill = 0;
};
