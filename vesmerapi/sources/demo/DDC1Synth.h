// Synthesises the DDC1 stream of the demo receiver: the scene's stations inside the band
// and the receiver noise, as the front end and the DDC filter shape them, in stream
// units (ADC full scale times the type's stream gain).
//
// Cost is what makes a live run cheap, so nothing is computed per sample that can be
// computed once. Every station sits on a multiple of 100 Hz and its modulation repeats
// every 10 ms, so seen from a centre on a 100 Hz multiple the whole band of stations
// repeats every 10 ms too: it is one table, rebuilt when the tuning or the front end
// changes, and the centre's remainder below 100 Hz is one VOLK rotator over it. Keyed
// (CW) stations do not repeat and are added one by one. The noise is fresh Gaussian
// noise (TNoiseSource), shaped by the DDC filter and the front end in the frequency
// domain; each synthesiser seeds it afresh, so no two runs hear the same noise. A
// narrowband station passes the DDC filter as a constant gain, its response at the
// station's offset.
//
// As a DDC1 source it offers the demo's types (DDCTypes) and is paced by the stream
// thread's clock.
#pragma once

#include "vesmerapi/engine/DDC1Source.h"
#include "vesmerapi/engine/FrontEnd.h"
#include "vesmerapi/sources/demo/NoiseSource.h"

#include <complex>
#include <cstdint>
#include <memory>
#include <vector>

class TDDC1Synth final : public TDDC1Source
{
public:
    TDDC1Synth(); // allocates for the widest type
    ~TDDC1Synth() override;
    TDDC1Synth(const TDDC1Synth&) = delete;
    TDDC1Synth& operator=(const TDDC1Synth&) = delete;

    // The source's operations.
    uint32_t GetTypeCount() const override;
    bool GetTypeInfo(uint32_t Type, VesmerDDCInfo* Info) const override;
    uint32_t GetDDC2Type(uint32_t Ddc1Type) const override;
    uint32_t GetDefaultType() const override;
    int32_t GetStartOffset(uint32_t Channel) const override;
    void GetFrequencyRange(int32_t* Low, int32_t* High) const override;
    bool Begin() override;
    void End() override {}
    int32_t SetTuning(int32_t Centre, const TFrontEnd& FrontEnd) override;
    bool Read(std::complex<float>* Out, uint32_t Count) override;
    double GetVoltsPerUnit() const override { return m_voltsPerUnit; }
    bool IsDevicePaced() const override { return false; }
    void Describe(VesmerDeviceInfo* Info) const override;
    std::unique_ptr<TIFSource> CreateIF() override;
    void FillCompensation(const TFrontEnd& FrontEnd, uint32_t Type, int32_t Ddc1Centre,
                          int64_t Centre, uint32_t Width, float* Table,
                          uint32_t Count) const override;

    // Everything below allocates nothing.
    // Selects the type and rebuilds the band; restarts the modulation time.
    bool Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd) override;
    // Restarts time: modulation and keying from their beginning (the noise runs on).
    void Restart();
    // Seeds the noise (the constructor seeds it from the system's entropy), for
    // repeatable runs. Allocates.
    void SetSeed(uint64_t Seed);
    // Writes Count samples (any count) and advances time.
    void Generate(std::complex<float>* Out, uint32_t Count);

    uint32_t GetType() const { return m_type; }
    uint32_t GetSampleRate() const { return m_sampleRate; }
    uint32_t GetBitsPerSample() const { return m_bits; }
    uint32_t GetActiveStationCount() const { return m_activeCount; }

    static constexpr uint32_t MaxKeyedStations = 4;

private:
    struct TKeyedStation
    {
        float Amplitude = 0.0f;
        std::complex<float> Increment;
        double Step = 0.0; // radians per sample
        std::complex<float> Phase{1.0f, 0.0f};
        std::complex<float>* Carrier = nullptr; // a millisecond of the carrier's amplitude
    };

    void BuildNoise();
    void BuildStations(const TFrontEnd& FrontEnd, int32_t Centre);
    void WriteStations(std::complex<float>* Out, uint32_t Count);
    void AddKeyed(TKeyedStation& Station, std::complex<float>* Out, uint32_t Count);

    uint32_t m_type = 0;
    uint32_t m_sampleRate = 0;
    uint32_t m_bits = 16;
    double m_streamGain = 1.0;
    double m_voltsPerUnit = 1.0;
    uint32_t m_tableLength = 0; // samples per modulation period
    uint64_t m_time = 0;        // samples since Configure

    std::unique_ptr<TNoiseSource> m_noise;
    std::vector<std::complex<float>> m_stations;   // one period of every repeating station
    std::vector<std::complex<float>> m_modulation; // one station's period, while building
    std::complex<float> m_remainderIncrement{1.0f, 0.0f};
    std::complex<float> m_remainderPhase{1.0f, 0.0f};
    std::vector<std::complex<float>> m_carriers; // MaxKeyedStations of them
    TKeyedStation m_keyed[MaxKeyedStations];
    uint32_t m_keyedCount = 0;
    uint32_t m_activeCount = 0;
    std::vector<std::complex<float>> m_work; // rotator output
    std::vector<float> m_density;            // noise power across the band, coarse grid
    std::vector<float> m_response;           // |H|^2 of the DDC filter per noise bin
    std::vector<float> m_power;              // noise power per noise bin
};
