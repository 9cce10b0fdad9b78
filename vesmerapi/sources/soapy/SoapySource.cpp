/*
 * Drives a SoapySDR device as a DDC1 source. Open stores the serial, and Setup opens the device,
 * picks a stream format and full scale, lists the gains, derives the tunable range and builds the
 * DDC1 types. Configure then sets the device rate and decimation filter for one type and tunes,
 * while Begin and End start and stop the stream. The stream thread calls Read, which pulls
 * converted samples through ReadDevice, decimates them, rotates away a synthesiser residual and
 * offers the block to the band snapshot that CreateIF's TBandIF shares. ReadDevice sets m_lost
 * when the device falls silent, and Read checks it on every pass.
 */
#include "vesmerapi/sources/soapy/SoapySource.h"

#include "vesmerapi/engine/BandIF.h"
#include "vesmerapi/engine/DDCStream.h"
#include "vesmerapi/engine/DDCTypes.h"

#include <SoapySDR/Device.hpp>
#include <SoapySDR/Errors.hpp>
#include <SoapySDR/Formats.hpp>

#include <complex>
#include <liquid/liquid.h>
#include <volk/volk.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <numbers>
#include <thread>

namespace
{

constexpr char RecordTag[] = "soapy:";
// Each readStream call waits at most 100 ms for samples.
constexpr long ReadTimeoutUs = 100000;
constexpr uint32_t ReadChunk = 65536; // device samples per read at most
constexpr uint32_t MinRate = 32000;
// The widest DDC1 rate the stream's steps can carry; output rates above it are not offered.
constexpr uint32_t MaxRate = TDDCStream::MaxStep * TDDCStream::StepsPerSecond;
constexpr double FullScaleVoltsAtZeroGain = 0.31622776601683794; // 0 dBm into 50 ohms, peak
// The silence allowed once samples have flowed; before the first samples StartLimit applies
// instead, which leaves room for a slow start-up.
constexpr auto SilenceLimit = std::chrono::milliseconds(1500);
constexpr auto StartLimit = std::chrono::seconds(5);

// Rates tried inside a device's rate ranges, and the fractions kept as DDC1 types.
constexpr uint32_t CommonRates[] = {
    32000,   40000,   48000,   50000,   62500,   64000,    80000,    96000,    100000,  120000,
    125000,  128000,  160000,  192000,  200000,  240000,   250000,   256000,   300000,  384000,
    400000,  480000,  500000,  512000,  600000,  768000,   800000,   960000,   1000000, 1024000,
    1200000, 1250000, 1536000, 1600000, 2000000, 2048000,  2400000,  2500000,  2560000, 3000000,
    3200000, 4000000, 5000000, 6000000, 8000000, 10000000, 12000000, 16000000, 20000000};

uint32_t GetSampleBytes(const std::string& Format)
{
    return Format == SOAPY_SDR_CS8 ? 2 : Format == SOAPY_SDR_CS16 ? 4 : 8;
}

} // namespace

bool TSoapySource::WriteRecord(const std::string& Arguments, VesmerDeviceInfo* Info)
{
    const size_t Tag = sizeof(RecordTag) - 1;
    // The tag, the arguments and at least one terminating zero must fit, and the memset zeroes the
    // rest so ReadRecord can find the end.
    if (Tag + Arguments.size() + 1 > sizeof(Info->Opaque))
        return false;
    std::memset(Info->Opaque, 0, sizeof(Info->Opaque));
    std::memcpy(Info->Opaque, RecordTag, Tag);
    std::memcpy(Info->Opaque + Tag, Arguments.data(), Arguments.size());
    return true;
}

bool TSoapySource::ReadRecord(const VesmerDeviceInfo* Info, std::string* Arguments)
{
    const size_t Tag = sizeof(RecordTag) - 1;
    if (Info == nullptr || std::memcmp(Info->Opaque, RecordTag, Tag) != 0)
        return false;
    const char* Text = reinterpret_cast<const char*>(Info->Opaque) + Tag;
    const size_t Length = strnlen(Text, sizeof(Info->Opaque) - Tag);
    // An empty string is refused, and so is one with no zero inside the field.
    if (Length == 0 || Length == sizeof(Info->Opaque) - Tag)
        return false;
    Arguments->assign(Text, Length);
    return true;
}

std::unique_ptr<TSoapySource> TSoapySource::Open(const std::string& Arguments,
                                                 const std::string& Serial)
{
    // When Setup fails, the unique_ptr's destructor closes whatever device and stream were already
    // made.
    std::unique_ptr<TSoapySource> Source(new TSoapySource);
    Source->m_serial = Serial;
    if (!Source->Setup(Arguments))
        return nullptr;
    return Source;
}

bool TSoapySource::Setup(const std::string& Arguments)
{
    m_arguments = Arguments;
    try
    {
        m_device = SoapySDR::Device::make(Arguments);
        if (m_device == nullptr || m_device->getNumChannels(SOAPY_SDR_RX) == 0)
            return false;
        // The native format call fills m_fullScale with the value that stands for full scale,
        // which ReadDevice divides by.
        m_format = m_device->getNativeStreamFormat(SOAPY_SDR_RX, 0, m_fullScale);
        if (m_format != SOAPY_SDR_CS8 && m_format != SOAPY_SDR_CS16 && m_format != SOAPY_SDR_CF32)
        {
            // Another native format: the device's own conversion to the widest we take.
            const auto Formats = m_device->getStreamFormats(SOAPY_SDR_RX, 0);
            const bool HasCS16 =
                std::find(Formats.begin(), Formats.end(), SOAPY_SDR_CS16) != Formats.end();
            m_format = HasCS16 ? SOAPY_SDR_CS16 : SOAPY_SDR_CF32;
            m_fullScale = HasCS16 ? 32768.0 : 1.0;
        }
        // Written this way, the test also replaces a NaN full scale.
        if (!(m_fullScale > 0.0))
            m_fullScale = 1.0;
        m_stream = m_device->setupStream(SOAPY_SDR_RX, m_format, {0});
        if (m_stream == nullptr)
            return false;
        // Automatic gain is switched off so the values ApplyGains sets stay in force, and with
        // them the volts-per-unit figure.
        if (m_device->hasGainMode(SOAPY_SDR_RX, 0))
            m_device->setGainMode(SOAPY_SDR_RX, 0, false);
        for (const std::string& Name : m_device->listGains(SOAPY_SDR_RX, 0))
        {
            const SoapySDR::Range Range = m_device->getGainRange(SOAPY_SDR_RX, 0, Name);
            m_gains.push_back({Name, Range.minimum(), Range.maximum()});
            m_hasAmp = m_hasAmp || Name == "AMP";
        }
        for (const SoapySDR::ArgInfo& Setting : m_device->getSettingInfo())
            m_hasDirectSampling = m_hasDirectSampling || Setting.key == "direct_samp";
        const SoapySDR::RangeList Ranges = m_device->getFrequencyRange(SOAPY_SDR_RX, 0);
        // Takes the lowest minimum and highest maximum over all ranges; with no range at all, the
        // device is taken to reach from 0 up to TopFrequency.
        m_tunerLow = Ranges.empty() ? 0.0 : Ranges.front().minimum();
        double High = Ranges.empty() ? TFrontEnd::TopFrequency : Ranges.front().maximum();
        for (const SoapySDR::Range& Range : Ranges)
        {
            m_tunerLow = std::min(m_tunerLow, Range.minimum());
            High = std::max(High, Range.maximum());
        }
        // Direct sampling reaches below the tuner, so with it the range starts at 0; the top is
        // always cut at TopFrequency.
        m_rangeLow = m_hasDirectSampling ? 0.0 : std::max(0.0, m_tunerLow);
        m_rangeHigh = std::min<double>(High, TFrontEnd::TopFrequency);
        if (m_rangeLow >= m_rangeHigh)
        {
            std::fprintf(stderr, "vesmer-demo: %s does not tune within 0-50 MHz\n",
                         Arguments.c_str());
            return false;
        }
        BuildTypes();
    }
    catch (const std::exception& Error)
    {
        std::fprintf(stderr, "vesmer-demo: cannot open %s: %s\n", Arguments.c_str(), Error.what());
        return false;
    }
    if (m_types.empty())
    {
        std::fprintf(stderr, "vesmer-demo: %s offers no usable sample rate\n", Arguments.c_str());
        return false;
    }
    m_input.resize(ReadChunk);
    m_raw.resize(static_cast<size_t>(ReadChunk) * GetSampleBytes(m_format));
    m_snapshot = std::make_shared<TBandSnapshot>();
    return true;
}

TSoapySource::~TSoapySource()
{
    if (m_device == nullptr)
        return;
    try
    {
        if (m_stream != nullptr)
            m_device->closeStream(m_stream);
        SoapySDR::Device::unmake(m_device);
    }
    catch (const std::exception&)
    {
        // A device that is gone may complain as it is closed; it is closed all the same.
    }
}

void TSoapySource::BuildTypes()
{
    std::vector<double> DeviceRates = m_device->listSampleRates(SOAPY_SDR_RX, 0);
    // A common rate inside a range is added only when it lies on the range's step grid, counted
    // from its minimum; a step of 0 or less admits any rate.
    for (const SoapySDR::Range& Range : m_device->getSampleRateRange(SOAPY_SDR_RX, 0))
        for (uint32_t Rate : CommonRates)
            if (Rate >= Range.minimum() && Rate <= Range.maximum() &&
                (Range.step() <= 0.0 || std::fmod(Rate - Range.minimum(), Range.step()) == 0.0))
                DeviceRates.push_back(Rate);
    // Each DDC1 rate from the device rate that needs the least decimation.
    std::map<uint32_t, TType> ByRate;
    for (double DeviceRate : DeviceRates)
    {
        // Fractional or absurd rates are skipped before the cast to uint32_t.
        if (DeviceRate != std::floor(DeviceRate) || DeviceRate < MinRate || DeviceRate > 1e9)
            continue;
        const uint32_t Rate = static_cast<uint32_t>(DeviceRate);
        // Decimations run from 1 to 64 while the output stays at or above MinRate. For example,
        // 2048000 divided by 2 gives 1024000, a common rate, while 3 does not divide it evenly and
        // is skipped.
        for (uint32_t Decimation = 1; Decimation <= 64 && Rate / Decimation >= MinRate;
             ++Decimation)
        {
            const uint32_t Out = Rate / Decimation;
            if (Rate % Decimation != 0 || Out > MaxRate || Out % TDDCStream::StepsPerSecond != 0)
                continue;
            // Fractions only onto the common rates; the device's own rates as they are.
            if (Decimation > 1 && std::find(std::begin(CommonRates), std::end(CommonRates), Out) ==
                                      std::end(CommonRates))
                continue;
            VesmerDDCInfo Ddc2{};
            if (!DDCTypes::ChooseDDC2(Out, TDDCStream::StepsPerSecond, &Ddc2))
                continue;
            auto Found = ByRate.find(Out);
            // A rate reached in several ways keeps the smallest decimation, so a device rate equal
            // to the output rate always wins.
            if (Found != ByRate.end() && Found->second.Decimation <= Decimation)
                continue;
            // Only undecimated CS8 or CS16 streams are announced with 16 bits; float or decimated
            // streams are announced with 32.
            const uint32_t Bits = m_format == SOAPY_SDR_CF32 || Decimation > 1 ? 32 : 16;
            // The band is 0.8 of the rate, so 2400000 gives 1920000.
            ByRate[Out] = {{Out, Out / 5 * 4, Bits}, Ddc2, DeviceRate, Decimation};
        }
    }
    // The map is ordered by rate, so the types ascend by sample rate, which GetDefaultType relies
    // on.
    for (const auto& [Rate, Type] : ByRate)
        m_types.push_back(Type);
}

bool TSoapySource::GetTypeInfo(uint32_t Type, VesmerDDCInfo* Info) const
{
    if (Info == nullptr)
        return false;
    // Types 0 to n-1 are the DDC1 types and n to 2n-1 their DDC2 types, so with 5 types, type 7
    // gives the DDC2 of type 2.
    if (Type < m_types.size())
        *Info = m_types[Type].Info;
    else if (Type - m_types.size() < m_types.size())
        *Info = m_types[Type - m_types.size()].Ddc2;
    else
        return false;
    return true;
}

uint32_t TSoapySource::GetDefaultType() const
{
    // The widest band up to 2.5 MHz of samples: a common dongle's best, and cheap.
    uint32_t Best = 0;
    // Types ascend by rate, so this ends at the widest type not above 2.5 MHz. With none that low,
    // type 0, the narrowest, is kept.
    for (uint32_t Type = 0; Type < m_types.size(); ++Type)
        if (m_types[Type].Info.SampleRate <= 2500000)
            Best = Type;
    return Best;
}

// The limits are rounded inwards, so both ends lie inside the range Setup derived.
void TSoapySource::GetFrequencyRange(int32_t* Low, int32_t* High) const
{
    *Low = static_cast<int32_t>(std::ceil(m_rangeLow));
    *High = static_cast<int32_t>(std::floor(m_rangeHigh));
}

bool TSoapySource::Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd)
{
    if (Type >= m_types.size())
        return false;
    const TType& Chosen = m_types[Type];
    try
    {
        // If the device refuses the rate, m_type and the decimator stay as they were.
        m_device->setSampleRate(SOAPY_SDR_RX, 0, Chosen.DeviceRate);
    }
    catch (const std::exception& Error)
    {
        std::fprintf(stderr, "vesmer-demo: %s: rate %.0f refused: %s\n", m_serial.c_str(),
                     Chosen.DeviceRate, Error.what());
        return false;
    }
    m_type = Type;
    if (Chosen.Decimation > 1)
    {
        // Flat to 0.4 of the output rate, 80 dB down from 0.6 (nothing folds into the
        // usable band), unity gain.
        const uint32_t Length = 26 * Chosen.Decimation + 1;
        std::vector<float> Taps(Length);
        // For example, decimation 4 gives 105 taps with a cutoff of 0.125 of the device rate.
        liquid_firdes_kaiser(Length, 0.5f / Chosen.Decimation, 80.0f, 0.0f, Taps.data());
        // The taps are scaled to sum to 1, so a constant input passes the filter at the same
        // level.
        float Sum = 0.0f;
        for (float Tap : Taps)
            Sum += Tap;
        for (float& Tap : Taps)
            Tap /= Sum;
        m_decimator.Configure(Chosen.Decimation, Taps, ReadChunk);
    }
    // Tuning also applies the gains and sets the volts per unit, and it uses the new type's rate
    // for the residual test.
    SetTuning(Centre, FrontEnd);
    return true;
}

bool TSoapySource::Begin()
{
    // The flags and the watchdog clock are reset before the stream starts, so a new run is not
    // judged by the silence of the last one, and the decimator starts without the old history.
    m_interrupted.store(false);
    m_gotSamples = false;
    m_lastSamples = std::chrono::steady_clock::now();
    m_decimator.Reset();
    try
    {
        const int Result = m_device->activateStream(m_stream);
        // A remote server may report its device's start-up trouble here; the samples
        // that follow (or the watchdog) tell.
        if (Result != 0)
            std::fprintf(stderr, "vesmer-demo: %s: stream start reported %s\n", m_serial.c_str(),
                         SoapySDR::errToStr(Result));
    }
    catch (const std::exception& Error)
    {
        std::fprintf(stderr, "vesmer-demo: %s: stream start failed: %s\n", m_serial.c_str(),
                     Error.what());
        return false;
    }
    return true;
}

void TSoapySource::End()
{
    try
    {
        // Failures are ignored, so End always returns normally.
        m_device->deactivateStream(m_stream);
    }
    catch (const std::exception&)
    {
    }
}

double TSoapySource::GetTotalGain(const TFrontEnd& FrontEnd) const
{
    // Low and High are the sums of the element ranges. Middle, the sum of their midpoints, is the
    // gain used with no attenuation and no preamplifier.
    double Low = 0.0, High = 0.0, Middle = 0.0;
    for (const TGain& Gain : m_gains)
        if (Gain.Name != "AMP")
        {
            Low += Gain.Minimum;
            High += Gain.Maximum;
            Middle += (Gain.Minimum + Gain.Maximum) / 2.0;
        }
    // PreampGain is added to the total only when no AMP element exists to carry it.
    const double Preamp = FrontEnd.Preamp && !m_hasAmp ? TFrontEnd::PreampGain : 0.0;
    // Example: elements of 0-40 and 0-20 dB give a middle of 30 dB, and 10 dB of attenuation
    // leaves 20, clamped to the range 0-60.
    return std::clamp(Middle - FrontEnd.Attenuation + Preamp, Low, High);
}

double TSoapySource::GetVoltsPerUnit(const TFrontEnd& FrontEnd) const
{
    double Gain = GetTotalGain(FrontEnd);
    for (const TGain& Element : m_gains)
        if (Element.Name == "AMP")
            Gain += FrontEnd.Preamp ? Element.Maximum : Element.Minimum;
    // Full scale scales down with the total gain, so at 20 dB it is 0.0316 V.
    return FullScaleVoltsAtZeroGain * std::pow(10.0, -Gain / 20.0);
}

void TSoapySource::ApplyGains(const TFrontEnd& FrontEnd)
{
    // Remaining starts as the gain above all minimums and is poured into the elements in the order
    // listed, each filled to its maximum before the next. For example, 20 dB over elements of 0-40
    // and 0-20 sets them to 20 and 0.
    double Remaining = GetTotalGain(FrontEnd);
    for (const TGain& Gain : m_gains)
        if (Gain.Name != "AMP")
            Remaining -= Gain.Minimum;
    for (const TGain& Gain : m_gains)
    {
        double Value = 0.0;
        if (Gain.Name == "AMP")
            Value = FrontEnd.Preamp ? Gain.Maximum : Gain.Minimum;
        else
        {
            Value = Gain.Minimum + std::clamp(Remaining, 0.0, Gain.Maximum - Gain.Minimum);
            Remaining -= Value - Gain.Minimum;
        }
        m_device->setGain(SOAPY_SDR_RX, 0, Gain.Name, Value);
    }
}

int32_t TSoapySource::SetTuning(int32_t Centre, const TFrontEnd& FrontEnd)
{
    const double Rate = m_types[m_type].Info.SampleRate;
    try
    {
        // Below the tuner's lowest frequency, a device that has direct sampling is switched to it.
        // The setting is written only when that choice changes.
        const bool Direct = m_hasDirectSampling && Centre < m_tunerLow;
        if (Direct != m_direct)
        {
            // Q branch: the input that direct-sampling conversions wire to the antenna.
            m_device->writeSetting("direct_samp", Direct ? "2" : "0");
            m_direct = Direct;
        }
        m_device->setFrequency(SOAPY_SDR_RX, 0, Centre);
        ApplyGains(FrontEnd);
        const double Tuned = m_device->getFrequency(SOAPY_SDR_RX, 0);
        // A residual the device's synthesiser leaves is rotated away; a clamped centre
        // is reported as it is.
        const double Residual = Tuned - Centre;
        // Residuals below half a hertz are ignored. Those of a quarter of the rate or more are not
        // rotated; the centre the device reached is reported instead.
        m_correcting = std::abs(Residual) >= 0.5 && std::abs(Residual) < Rate / 4;
        // The phase step per sample is 2π times the residual over the rate, so a 100 Hz residual
        // at 1000000 samples per second turns 0.000628 rad per sample.
        if (m_correcting)
            m_correction =
                std::polar(1.0f, static_cast<float>(2.0 * std::numbers::pi * Residual / Rate));
        m_tunedCentre = m_correcting || std::abs(Residual) < 0.5
                            ? Centre
                            : static_cast<int32_t>(std::lround(Tuned));
    }
    catch (const std::exception& Error)
    {
        std::fprintf(stderr, "vesmer-demo: %s: tuning failed: %s\n", m_serial.c_str(),
                     Error.what());
        // On failure the requested centre is reported as the tuned one.
        m_tunedCentre = Centre;
    }
    // This is updated even when tuning failed, so it follows the front-end settings.
    m_voltsPerUnit = GetVoltsPerUnit(FrontEnd);
    m_centre = m_tunedCentre;
    return m_tunedCentre;
}

uint32_t TSoapySource::ReadDevice(std::complex<float>* Out, uint32_t Count)
{
    void* Buffers[] = {m_raw.data()};
    int Flags = 0;
    long long Time = 0;
    // Reads at most ReadChunk samples, the size m_raw was allocated for.
    const int Result = m_device->readStream(m_stream, Buffers, std::min(Count, ReadChunk), Flags,
                                            Time, ReadTimeoutUs);
    const auto Now = std::chrono::steady_clock::now();
    if (Result > 0)
    {
        const uint32_t Got = static_cast<uint32_t>(Result);
        float* Values = reinterpret_cast<float*>(Out);
        const float Scale = static_cast<float>(m_fullScale);
        if (m_format == SOAPY_SDR_CS8)
            volk_8i_s32f_convert_32f(Values, reinterpret_cast<const int8_t*>(m_raw.data()), Scale,
                                     2 * Got);
        else if (m_format == SOAPY_SDR_CS16)
            volk_16i_s32f_convert_32f(Values, reinterpret_cast<const int16_t*>(m_raw.data()), Scale,
                                      2 * Got);
        else
            volk_32f_s32f_multiply_32f(Values, reinterpret_cast<const float*>(m_raw.data()),
                                       1.0f / Scale, 2 * Got);
        m_gotSamples = true;
        m_lastSamples = Now;
        return Got;
    }
    if (Result == SOAPY_SDR_OVERFLOW)
    {
        // The device is alive: it only had to drop what we were too slow to take.
        if (m_overflows.fetch_add(1) == 0)
            std::fprintf(stderr,
                         "vesmer-demo: %s: samples lost (overflow); later ones are only counted\n",
                         m_serial.c_str());
        m_lastSamples = Now;
        return 0;
    }
    // A timeout has already waited inside readStream, so only other errors sleep here.
    if (Result != SOAPY_SDR_TIMEOUT)
        std::this_thread::sleep_for(std::chrono::milliseconds(10)); // no spinning on errors
    // The watchdog fires after SilenceLimit of silence once samples have come, or after StartLimit
    // from Begin when none have; Read then stops delivering.
    if (Now - m_lastSamples > (m_gotSamples ? std::chrono::nanoseconds(SilenceLimit)
                                            : std::chrono::nanoseconds(StartLimit)))
    {
        std::fprintf(stderr, "vesmer-demo: %s: no samples any more (%s): disconnected\n",
                     m_serial.c_str(), SoapySDR::errToStr(Result));
        m_lost.store(true);
    }
    return 0;
}

bool TSoapySource::Read(std::complex<float>* Out, uint32_t Count)
{
    if (m_lost.load())
    {
        // Nothing will come: the stream thread waits here rather than spinning until the
        // device is closed.
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        return false;
    }
    const TType& Type = m_types[m_type];
    const uint32_t Decimation = Type.Decimation;
    uint32_t Produced = 0;
    while (Produced < Count)
    {
        // Checked on every pass, so a stop request or a lost device ends the block part way.
        if (m_interrupted.load() || m_lost.load())
            return false;
        if (Decimation == 1)
        {
            Produced += ReadDevice(Out + Produced, std::min(Count - Produced, ReadChunk));
            continue;
        }
        // Just the device samples that complete the outputs still wanted.
        const uint32_t Wanted =
            m_decimator.GetNextOffset() + (Count - Produced - 1) * Decimation + 1;
        // The request above is capped at ReadChunk, the size of m_input. For example, next offset
        // 0, decimation 4 and 3 outputs still wanted ask for 9 device samples.
        const uint32_t Got = ReadDevice(m_input.data(), std::min(Wanted, ReadChunk));
        Produced += m_decimator.Process(m_input.data(), Got, Out + Produced);
    }
    // The rotation runs over the finished block and keeps its phase in m_correctionPhase, so it
    // carries on smoothly across calls.
    if (m_correcting)
        volk_32fc_s32fc_x2_rotator_32fc(reinterpret_cast<lv_32fc_t*>(Out),
                                        reinterpret_cast<const lv_32fc_t*>(Out), m_correction,
                                        reinterpret_cast<lv_32fc_t*>(&m_correctionPhase), Count);
    // Every delivered block goes to the snapshot with the centre, rate and band it was taken at.
    m_snapshot->Offer(Out, Count, m_centre, Type.Info.SampleRate, Type.Info.Bandwidth);
    return true;
}

void TSoapySource::Describe(VesmerDeviceInfo* Info) const
{
    WriteRecord(m_arguments, Info);
    std::strncpy(Info->SerialNumber, m_serial.c_str(), sizeof(Info->SerialNumber) - 1);
}

std::unique_ptr<TIFSource> TSoapySource::CreateIF()
{
    // The IF shares the snapshot that Read fills.
    return std::make_unique<TBandIF>(m_snapshot);
}

void TSoapySource::FillCompensation(const TFrontEnd& FrontEnd, uint32_t, int32_t, int64_t Centre,
                                    uint32_t Width, float* Table, uint32_t Count) const
{
    // A request whose width is TopFrequency, centred at half of it, is taken as the IF view, whose
    // volts are doubled, adding 6 dB.
    const bool IF = Width == TFrontEnd::TopFrequency && Centre == TFrontEnd::TopFrequency / 2;
    const double Volts = GetVoltsPerUnit(FrontEnd) * (IF ? 2.0 : 1.0);
    // Every bin gets the same value, 10 + 20 log10 of the volts per unit, so 0.3162 V at zero gain
    // gives 0.
    std::fill(Table, Table + Count, static_cast<float>(10.0 + 20.0 * std::log10(Volts)));
}
