// The DDC1 source of a radio behind SoapySDR, local or on another computer through the
// remote module: its wideband stream, decimated by a whole number where the DDC1 type
// asks for less than the device delivers, tuned by the DDC1 frequency.
//
// Types: every rate the device offers (from its list, or the common rates inside its
// ranges) and every whole-number fraction of one, from 32,000 to 5,000,000 samples per
// second, with 0.8 of the rate usable (the device's own filters and ours keep that much
// flat). Samples come in the device's native format (CS8, CS16 or CF32) and are
// converted once.
//
// Front end: the attenuator and preamplifier act on the device's gain elements. A
// switchable amplifier element ("AMP") is the preamplifier; every other element takes
// its share of the remaining gain in the device's own order, starting from the middle of
// their ranges: the attenuator takes dB off it, the preamplifier (without such an
// element) adds 20 dB. The preselector edges change nothing. Levels are nominal: full
// scale at 0 dB of gain is taken as 0 dBm at the antenna.
//
// HF: a device whose tuner starts above the wanted centre but which has a direct-sampling
// setting ("direct_samp") is switched to sampling the antenna directly there.
//
// The stream: one reader (the device's DDC thread) reads with a 100 ms timeout and loops
// until a step is filled (a remote device gives a packet at a time). Overflows are
// counted (the first is logged on stderr). Errors before the first samples are passed
// over (a remote server reports its start-up); a device that has given no samples for
// 1.5 s since (5 s before its first) is lost.
#pragma once

#include "vesmerapi/channel/blocks/Decimator.h"
#include "vesmerapi/engine/DDC1Source.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

namespace SoapySDR
{
class Device;
class Stream;
} // namespace SoapySDR

class TBandSnapshot;

class TSoapySource final : public TDDC1Source
{
public:
    // Opens the device of these SoapySDR arguments; null when it cannot be opened or
    // offers no usable stream. Serial is the record's.
    static std::unique_ptr<TSoapySource> Open(const std::string& Arguments,
                                              const std::string& Serial);
    ~TSoapySource() override;
    TSoapySource(const TSoapySource&) = delete;
    TSoapySource& operator=(const TSoapySource&) = delete;

    uint32_t GetTypeCount() const override { return static_cast<uint32_t>(m_types.size()); }
    bool GetTypeInfo(uint32_t Type, VesmerDDCInfo* Info) const override;
    uint32_t GetDDC2Type(uint32_t Ddc1Type) const override { return GetTypeCount() + Ddc1Type; }
    uint32_t GetDefaultType() const override;
    void GetFrequencyRange(int32_t* Low, int32_t* High) const override;
    bool Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd) override;
    bool Begin() override;
    void End() override;
    int32_t SetTuning(int32_t Centre, const TFrontEnd& FrontEnd) override;
    bool Read(std::complex<float>* Out, uint32_t Count) override;
    double GetVoltsPerUnit() const override { return m_voltsPerUnit; }
    bool IsDevicePaced() const override { return true; }
    void Describe(VesmerDeviceInfo* Info) const override;
    std::unique_ptr<TIFSource> CreateIF() override;
    void FillCompensation(const TFrontEnd& FrontEnd, uint32_t Type, int32_t Ddc1Centre,
                          int64_t Centre, uint32_t Width, float* Table,
                          uint32_t Count) const override;
    bool IsLost() const override { return m_lost.load(); }
    void Interrupt() override { m_interrupted.store(true); }

    uint64_t GetOverflowCount() const { return m_overflows.load(); }

    // The record's opaque bytes of a device: a tag and its arguments.
    static bool WriteRecord(const std::string& Arguments, VesmerDeviceInfo* Info);
    static bool ReadRecord(const VesmerDeviceInfo* Info, std::string* Arguments);

private:
    struct TType
    {
        VesmerDDCInfo Info;
        VesmerDDCInfo Ddc2;
        double DeviceRate;
        uint32_t Decimation;
    };
    struct TGain
    {
        std::string Name;
        double Minimum, Maximum;
    };

    TSoapySource() = default;
    bool Setup(const std::string& Arguments);
    void BuildTypes();
    void ApplyGains(const TFrontEnd& FrontEnd);
    double GetTotalGain(const TFrontEnd& FrontEnd) const;
    double GetVoltsPerUnit(const TFrontEnd& FrontEnd) const;
    // Reads up to Count device samples as complex floats; 0 when none came.
    uint32_t ReadDevice(std::complex<float>* Out, uint32_t Count);

    std::string m_arguments;
    std::string m_serial;
    SoapySDR::Device* m_device = nullptr;
    SoapySDR::Stream* m_stream = nullptr;
    std::string m_format;
    double m_fullScale = 1.0;
    std::vector<TType> m_types;
    std::vector<TGain> m_gains;
    bool m_hasAmp = false;
    bool m_hasDirectSampling = false;
    double m_tunerLow = 0.0; // lowest frequency of the tuner
    double m_rangeLow = 0.0, m_rangeHigh = 0.0;

    uint32_t m_type = 0;
    double m_voltsPerUnit = 1.0;
    int32_t m_centre = 0;
    int32_t m_tunedCentre = 0;
    bool m_direct = false;
    TDecimator m_decimator; // for types that decimate
    std::vector<std::complex<float>> m_input;
    std::vector<uint8_t> m_raw;
    std::complex<float> m_correction{1.0f, 0.0f}; // rotates a tuning residual away
    std::complex<float> m_correctionPhase{1.0f, 0.0f};
    bool m_correcting = false;
    std::shared_ptr<TBandSnapshot> m_snapshot;

    std::atomic<bool> m_lost{false};
    std::atomic<bool> m_interrupted{false};
    std::atomic<uint64_t> m_overflows{0};
    bool m_gotSamples = false;
    std::chrono::steady_clock::time_point m_lastSamples;
};
