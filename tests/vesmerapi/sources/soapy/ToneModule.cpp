// A radio for the tests, as a SoapySDR module (driver "tonegen"): one receive channel that
// streams a single tone at a settable RF frequency, paced in real time (in transfers of
// about 2 ms, at most 16,384 samples), in CS8, CS16 or CF32, behind gain elements and a
// direct-sampling setting shaped like a common USB dongle's (tuner 24 MHz - 1.7 GHz; HF only with
// direct sampling on).
//
// Set through the environment of whoever makes the device:
//   TONEGEN_DEVICES      how many devices find() lists (1 by default), serials TG0001...
//   TONEGEN_TONE         the tone's RF frequency in Hz (14,100,000 by default)
//   TONEGEN_FORMAT       the native format: CS8, CS16 (default) or CF32
//   TONEGEN_AM           1: the tone is a carrier, 50 % amplitude-modulated by 1 kHz
//   TONEGEN_RATES        the sample rates offered, comma-separated
//   TONEGEN_TUNING_STEP  the synthesiser's step in Hz: frequencies are rounded to it
//   TONEGEN_NOISE        a noise floor under the tone, its total power in dB below full
//                        scale (none by default: the formats' own rounding alone)
//   TONEGEN_UNPLUG_FILE  once this file exists, the device is gone: reads fail
// A reader more than a quarter of a second behind loses samples and is told once with
// an overflow, as a device whose buffers ran full.
#include <SoapySDR/Device.hpp>
#include <SoapySDR/Formats.hpp>
#include <SoapySDR/Registry.hpp>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <complex>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <numbers>
#include <sstream>
#include <thread>

namespace
{

std::string GetEnv(const char* Name, const std::string& Default)
{
    const char* Value = std::getenv(Name);
    return Value != nullptr && *Value ? Value : Default;
}

constexpr uint64_t PacketLimit = 16384;

class TToneDevice final : public SoapySDR::Device
{
public:
    explicit TToneDevice(const SoapySDR::Kwargs& Args)
        : m_serial(Args.count("serial") ? Args.at("serial") : "TG0001"),
          m_tone(std::stod(GetEnv("TONEGEN_TONE", "14100000"))),
          m_format(GetEnv("TONEGEN_FORMAT", "CS16")), m_cs8(m_format == "CS8"),
          m_cs16(m_format == "CS16"), m_am(GetEnv("TONEGEN_AM", "0") == "1"),
          m_tuningStep(std::stod(GetEnv("TONEGEN_TUNING_STEP", "0"))),
          m_noise(GetNoiseAmplitude(GetEnv("TONEGEN_NOISE", ""))),
          m_unplugFile(GetEnv("TONEGEN_UNPLUG_FILE", ""))
    {
        std::stringstream Rates(GetEnv("TONEGEN_RATES", "250000,1024000,2400000"));
        for (std::string Rate; std::getline(Rates, Rate, ',');)
            m_rates.push_back(std::stod(Rate));
        m_rate = m_rates.front();
    }

    std::string getDriverKey() const override { return "tonegen"; }
    std::string getHardwareKey() const override { return "tonegen"; }
    size_t getNumChannels(const int Direction) const override
    {
        return Direction == SOAPY_SDR_RX ? 1 : 0;
    }

    std::vector<std::string> getStreamFormats(const int, const size_t) const override
    {
        return {m_format};
    }
    std::string getNativeStreamFormat(const int, const size_t, double& FullScale) const override
    {
        FullScale = m_format == "CS8" ? 128.0 : m_format == "CS16" ? 32768.0 : 1.0;
        return m_format;
    }
    SoapySDR::Stream* setupStream(const int Direction, const std::string& Format,
                                  const std::vector<size_t>&, const SoapySDR::Kwargs&) override
    {
        if (Direction != SOAPY_SDR_RX || Format != m_format)
            throw std::runtime_error("tonegen: unsupported stream");
        return reinterpret_cast<SoapySDR::Stream*>(this);
    }
    void closeStream(SoapySDR::Stream*) override {}
    size_t getStreamMTU(SoapySDR::Stream*) const override { return PacketLimit; }
    int activateStream(SoapySDR::Stream*, const int, const long long, const size_t) override
    {
        std::lock_guard Guard(m_lock);
        m_start = std::chrono::steady_clock::now();
        m_produced = 0;
        m_active = true;
        return 0;
    }
    int deactivateStream(SoapySDR::Stream*, const int, const long long) override
    {
        std::lock_guard Guard(m_lock);
        m_active = false;
        return 0;
    }

    int readStream(SoapySDR::Stream*, void* const* Buffers, const size_t Count, int& Flags,
                   long long& TimeNs, const long TimeoutUs) override
    {
        Flags = 0;
        TimeNs = 0;
        struct stat Info;
        if (!m_unplugFile.empty() && stat(m_unplugFile.c_str(), &Info) == 0)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            return SOAPY_SDR_STREAM_ERROR;
        }
        const auto Deadline =
            std::chrono::steady_clock::now() + std::chrono::microseconds(TimeoutUs);
        std::unique_lock Guard(m_lock);
        for (;;)
        {
            if (!m_active)
            {
                // Not started yet (a server reads from the moment the stream is set up).
                if (std::chrono::steady_clock::now() >= Deadline)
                    return SOAPY_SDR_TIMEOUT;
                Guard.unlock();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                Guard.lock();
                continue;
            }
            const auto Now = std::chrono::steady_clock::now();
            const double Elapsed = std::chrono::duration<double>(Now - m_start).count();
            const uint64_t Due = static_cast<uint64_t>(Elapsed * m_rate);
            if (Due > m_produced + static_cast<uint64_t>(m_rate / 4))
            {
                m_produced = Due;
                ++m_overflows;
                return SOAPY_SDR_OVERFLOW;
            }
            // Samples arrive a whole transfer at a time, as from a USB device: a reader
            // that keeps up waits for the next one rather than taking a few samples at
            // a time as the clock lets them through.
            const uint64_t Packet = GetPacketSamples();
            const uint64_t Arrived = Due / Packet * Packet;
            if (Arrived > m_produced)
            {
                const size_t Ready = std::min<uint64_t>(Count, Arrived - m_produced);
                Write(Buffers[0], Ready);
                m_produced += Ready;
                return static_cast<int>(Ready);
            }
            if (Now >= Deadline)
                return SOAPY_SDR_TIMEOUT;
            const auto Next =
                m_start + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                              std::chrono::duration<double>((Arrived + Packet) / m_rate));
            Guard.unlock();
            std::this_thread::sleep_until(std::min(Next, Deadline));
            Guard.lock();
        }
    }

    std::vector<std::string> listGains(const int, const size_t) const override
    {
        return {"LNA", "AMP", "VGA"};
    }
    void setGain(const int, const size_t, const std::string& Name, const double Value) override
    {
        std::lock_guard Guard(m_lock);
        const SoapySDR::Range Range = GetRange(Name);
        m_gains[Index(Name)] = std::clamp(Value, Range.minimum(), Range.maximum());
    }
    double getGain(const int, const size_t, const std::string& Name) const override
    {
        std::lock_guard Guard(m_lock);
        return m_gains[Index(Name)];
    }
    SoapySDR::Range getGainRange(const int, const size_t, const std::string& Name) const override
    {
        return GetRange(Name);
    }

    void setFrequency(const int, const size_t, const double Frequency,
                      const SoapySDR::Kwargs&) override
    {
        std::lock_guard Guard(m_lock);
        // The synthesiser tunes in whole steps; the tuner cannot go below 24 MHz, and
        // direct sampling reaches 0-28.8 MHz.
        const double Tuned =
            m_tuningStep > 0.0 ? std::round(Frequency / m_tuningStep) * m_tuningStep : Frequency;
        m_frequency = m_directSampling ? std::clamp(Tuned, 0.0, 28800000.0)
                                       : std::clamp(Tuned, 24000000.0, 1700000000.0);
    }
    double getFrequency(const int, const size_t) const override
    {
        std::lock_guard Guard(m_lock);
        return m_frequency;
    }
    SoapySDR::RangeList getFrequencyRange(const int, const size_t) const override
    {
        return {SoapySDR::Range(24000000.0, 1700000000.0)};
    }

    void setSampleRate(const int, const size_t, const double Rate) override
    {
        std::lock_guard Guard(m_lock);
        if (std::find(m_rates.begin(), m_rates.end(), Rate) == m_rates.end())
            throw std::runtime_error("tonegen: unsupported rate");
        m_rate = Rate;
    }
    double getSampleRate(const int, const size_t) const override
    {
        std::lock_guard Guard(m_lock);
        return m_rate;
    }
    std::vector<double> listSampleRates(const int, const size_t) const override { return m_rates; }

    SoapySDR::ArgInfoList getSettingInfo() const override
    {
        SoapySDR::ArgInfo Info;
        Info.key = "direct_samp";
        Info.value = "0";
        Info.type = SoapySDR::ArgInfo::STRING;
        Info.options = {"0", "1", "2"};
        return {Info};
    }
    void writeSetting(const std::string& Key, const std::string& Value) override
    {
        std::lock_guard Guard(m_lock);
        if (Key == "direct_samp")
            m_directSampling = Value != "0";
    }
    std::string readSetting(const std::string& Key) const override
    {
        std::lock_guard Guard(m_lock);
        if (Key == "direct_samp")
            return m_directSampling ? "2" : "0";
        if (Key == "overflows")
            return std::to_string(m_overflows);
        return "";
    }

private:
    // The total power P (dBFS) split over the two parts, each the sum of two uniform
    // draws in [-w, w] (variance 2 w^2 / 3 each).
    static float GetNoiseAmplitude(const std::string& Level)
    {
        if (Level.empty())
            return 0.0f;
        const double Power = std::pow(10.0, std::stod(Level) / 10.0);
        return static_cast<float>(std::sqrt(0.75 * Power));
    }
    float Draw()
    {
        m_random ^= m_random << 13;
        m_random ^= m_random >> 7;
        m_random ^= m_random << 17;
        const float First = static_cast<float>(static_cast<int32_t>(m_random)) * 0x1p-31f;
        const float Second = static_cast<float>(static_cast<int32_t>(m_random >> 32)) * 0x1p-31f;
        return m_noise * (First + Second);
    }

    // About 2 ms of samples, at most a transfer's worth.
    uint64_t GetPacketSamples() const
    {
        return std::clamp<uint64_t>(static_cast<uint64_t>(m_rate / 500), 1, PacketLimit);
    }
    static size_t Index(const std::string& Name)
    {
        return Name == "LNA" ? 0 : Name == "AMP" ? 1 : 2;
    }
    static SoapySDR::Range GetRange(const std::string& Name)
    {
        if (Name == "AMP")
            return SoapySDR::Range(0.0, 14.0, 14.0);
        return Name == "LNA" ? SoapySDR::Range(0.0, 30.0, 1.0) : SoapySDR::Range(0.0, 20.0, 1.0);
    }

    // The tone, where the device can hear it: 0 dB of gain gives an amplitude of 1/100
    // of full scale, and the tuner cannot hear HF (nor the direct path VHF). A rotating
    // phasor keeps it cheap at ten million samples a second.
    void Write(void* Buffer, size_t Count)
    {
        const bool Audible = m_directSampling ? m_tone < 28800000.0 : m_tone >= 24000000.0;
        const double Offset = m_tone - m_frequency;
        const double Gain = m_gains[0] + m_gains[1] + m_gains[2];
        const float Amplitude =
            static_cast<float>(Audible && std::abs(Offset) < m_rate / 2
                                   ? std::min(0.01 * std::pow(10.0, Gain / 20.0), 0.9)
                                   : 0.0);
        const std::complex<float> Step =
            std::polar(1.0f, static_cast<float>(2.0 * std::numbers::pi * Offset / m_rate));
        const std::complex<float> ModulationStep =
            std::polar(1.0f, static_cast<float>(2.0 * std::numbers::pi * 1000.0 / m_rate));
        for (size_t Index = 0; Index < Count; ++Index)
        {
            m_phase *= Step;
            float Envelope = Amplitude;
            if (m_am)
            {
                m_modulation *= ModulationStep;
                Envelope *= (1.0f + 0.5f * m_modulation.real()) / 1.5f;
            }
            std::complex<float> Sample = Envelope * m_phase;
            if (m_noise > 0.0f)
                Sample += std::complex<float>(Draw(), Draw());
            if (m_cs8)
            {
                static_cast<int8_t*>(Buffer)[2 * Index] =
                    static_cast<int8_t>(std::lround(Sample.real() * 127));
                static_cast<int8_t*>(Buffer)[2 * Index + 1] =
                    static_cast<int8_t>(std::lround(Sample.imag() * 127));
            }
            else if (m_cs16)
            {
                static_cast<int16_t*>(Buffer)[2 * Index] =
                    static_cast<int16_t>(std::lround(Sample.real() * 32767));
                static_cast<int16_t*>(Buffer)[2 * Index + 1] =
                    static_cast<int16_t>(std::lround(Sample.imag() * 32767));
            }
            else
                static_cast<std::complex<float>*>(Buffer)[Index] = Sample;
        }
        // Back to unit length, once per read.
        m_phase /= std::abs(m_phase);
        m_modulation /= std::abs(m_modulation);
    }

    const std::string m_serial;
    const double m_tone;
    const std::string m_format;
    const bool m_cs8, m_cs16;
    const bool m_am;
    const double m_tuningStep;
    const float m_noise; // half-width of each part's uniform draws
    const std::string m_unplugFile;
    std::vector<double> m_rates;
    mutable std::mutex m_lock;
    double m_rate = 0.0;
    double m_frequency = 100000000.0;
    double m_gains[3] = {0.0, 0.0, 0.0};
    bool m_directSampling = false;
    bool m_active = false;
    std::chrono::steady_clock::time_point m_start;
    uint64_t m_produced = 0;
    uint64_t m_overflows = 0;
    std::complex<float> m_phase{1.0f, 0.0f};
    std::complex<float> m_modulation{1.0f, 0.0f};
    uint64_t m_random = 0x9E3779B97F4A7C15ull;
};

SoapySDR::KwargsList FindTone(const SoapySDR::Kwargs& Args)
{
    if (Args.count("driver") && Args.at("driver") != "tonegen")
        return {};
    SoapySDR::KwargsList Found;
    const int Count = std::atoi(GetEnv("TONEGEN_DEVICES", "1").c_str());
    for (int Index = 1; Index <= Count; ++Index)
    {
        char Serial[16];
        std::snprintf(Serial, sizeof(Serial), "TG%04d", Index);
        if (Args.count("serial") && Args.at("serial") != Serial)
            continue;
        Found.push_back({{"driver", "tonegen"},
                         {"serial", Serial},
                         {"label", std::string("Tone generator ") + Serial}});
    }
    return Found;
}

SoapySDR::Device* MakeTone(const SoapySDR::Kwargs& Args)
{
    return new TToneDevice(Args);
}

const SoapySDR::Registry Registration("tonegen", &FindTone, &MakeTone, SOAPY_SDR_ABI_VERSION);

} // namespace
