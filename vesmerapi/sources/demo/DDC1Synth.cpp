/*
 * Synthesises a simulated band as a DDC1 stream. Configure sets the rate and gain for a table
 * type. SetTuning builds one modulation period of the continuous stations into a table and shapes
 * the noise by the front end's density and the DDC filter. Generate repeats that table, rotated by
 * the centre's last 100 Hz, adds the noise, then adds the keyed stations on a 1 ms envelope.
 * m_time, the samples since Restart, ties the table position, the keying ticks and the remainder
 * phase together.
 */
#include "vesmerapi/sources/demo/DDC1Synth.h"

#include "vesmerapi/engine/Compensation.h"
#include "vesmerapi/engine/DDCFilter.h"
#include "vesmerapi/engine/DDCTypes.h"
#include "vesmerapi/engine/SerialNumbers.h"
#include "vesmerapi/sources/demo/IFSynth.h"
#include "vesmerapi/sources/demo/Scene.h"

#include <complex>
#include <liquid/liquid.h>
#include <volk/volk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <random>

namespace
{

// Generate works in pieces no longer than this so that AddKeyed's scratch buffer m_work always
// fits.
constexpr uint32_t WorkSize = 16384;
constexpr uint32_t DensityPoints = 513; // noise density grid across the band

uint64_t FreshSeed()
{
    std::random_device Device;
    return (static_cast<uint64_t>(Device()) << 32) ^ Device();
}

} // namespace

// Every table is sized for the widest rate, so a later Configure needs no allocation. Each keyed
// station gets one keying tick of carrier plus one sample.
TDDC1Synth::TDDC1Synth()
    : m_stations(DDCTypes::GetMaxSampleRate() / Scene::ModulationRate),
      m_modulation(DDCTypes::GetMaxSampleRate() / Scene::ModulationRate),
      m_carriers(MaxKeyedStations * (DDCTypes::GetMaxSampleRate() / Scene::KeyingRate + 1)),
      m_work(WorkSize), m_density(DensityPoints), m_response(TNoiseSource::BlockSize),
      m_power(TNoiseSource::BlockSize)
{
    // m_sampleRate is still zero here, so SetSeed only creates the noise source, and shaping waits
    // for Configure.
    SetSeed(FreshSeed());
    // |H|^2 of the DDC filter on the noise source's frequency grid.
    const uint32_t Size = TNoiseSource::BlockSize;
    std::vector<std::complex<float>> Taps(Size), Spectrum(Size);
    const auto Filter = DDCFilter::GetTaps();
    // Taps are zero-padded to the noise block so that the FFT bins line up with the noise source's
    // bins; the filter must not have more taps than the block size.
    std::copy(Filter.begin(), Filter.end(), Taps.begin());
    fftplan Forward = fft_create_plan(Size, Taps.data(), Spectrum.data(), LIQUID_FFT_FORWARD, 0);
    fft_execute(Forward);
    fft_destroy_plan(Forward);
    for (uint32_t Bin = 0; Bin < Size; ++Bin)
        m_response[Bin] = std::norm(Spectrum[Bin]);
}

void TDDC1Synth::SetSeed(uint64_t Seed)
{
    // A fresh source has no shaping, so a configured synth rebuilds the spectrum.
    m_noise = std::make_unique<TNoiseSource>(Seed);
    if (m_sampleRate != 0)
        BuildNoise();
}

TDDC1Synth::~TDDC1Synth() = default;

uint32_t TDDC1Synth::GetTypeCount() const
{
    return DDCTypes::GetCount();
}

bool TDDC1Synth::GetTypeInfo(uint32_t Type, VesmerDDCInfo* Info) const
{
    return DDCTypes::GetInfo(Type, Info);
}

uint32_t TDDC1Synth::GetDDC2Type(uint32_t Ddc1Type) const
{
    return DDCTypes::GetDDC2Type(Ddc1Type);
}

uint32_t TDDC1Synth::GetDefaultType() const
{
    return DDCTypes::DefaultDDC1Type;
}

int32_t TDDC1Synth::GetStartOffset(uint32_t Channel) const
{
    // Channel 0 on the 15 MHz AM station, the others on the AM stations 400 kHz either
    // side of it.
    return Channel == 1 ? 400000 : Channel == 2 ? -400000 : 0;
}

void TDDC1Synth::GetFrequencyRange(int32_t* Low, int32_t* High) const
{
    *Low = 0;
    *High = TFrontEnd::TopFrequency;
}

void TDDC1Synth::Describe(VesmerDeviceInfo* Info) const
{
    // strncpy writes at most one byte short of each field and zero-pads shorter text; the final
    // byte keeps what the record held.
    std::strncpy(reinterpret_cast<char*>(Info->Opaque), "Vesmer demo receiver",
                 sizeof(Info->Opaque) - 1);
    std::strncpy(Info->SerialNumber, DemoSerialNumber, sizeof(Info->SerialNumber) - 1);
}

std::unique_ptr<TIFSource> TDDC1Synth::CreateIF()
{
    return std::make_unique<TIFSynth>();
}

void TDDC1Synth::FillCompensation(const TFrontEnd& FrontEnd, uint32_t Type, int32_t Ddc1Centre,
                                  int64_t Centre, uint32_t Width, float* Table,
                                  uint32_t Count) const
{
    Compensation::Fill(FrontEnd, Type, Ddc1Centre, Centre, Width, Table, Count);
}

bool TDDC1Synth::Begin()
{
    Restart();
    return true;
}

bool TDDC1Synth::Read(std::complex<float>* Out, uint32_t Count)
{
    Generate(Out, Count);
    return true;
}

bool TDDC1Synth::Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd)
{
    VesmerDDCInfo Info{};
    // An unknown type returns false and leaves the previous configuration in place.
    if (!DDCTypes::GetInfo(Type, &Info))
        return false;
    m_type = Type;
    m_sampleRate = Info.SampleRate;
    m_bits = Info.BitsPerSample;
    m_streamGain = DDCTypes::GetStreamGain(Type);
    // Rate, gain and table length are set first because SetTuning builds from them.
    m_tableLength = m_sampleRate / Scene::ModulationRate;
    SetTuning(Centre, FrontEnd);
    Restart();
    return true;
}

void TDDC1Synth::Restart()
{
    m_time = 0;
    m_remainderPhase = {1.0f, 0.0f};
    for (uint32_t Index = 0; Index < m_keyedCount; ++Index)
        m_keyed[Index].Phase = {1.0f, 0.0f};
}

int32_t TDDC1Synth::SetTuning(int32_t Centre, const TFrontEnd& FrontEnd)
{
    // Before Configure there is no rate to build for. The centre comes back unchanged in every
    // case.
    if (m_sampleRate == 0)
        return Centre;
    m_voltsPerUnit = FrontEnd.GetVoltsPerUnit(m_streamGain);
    // Noise power per Hz in stream units across the band, from the front end's density.
    const double Gain2 = m_streamGain * m_streamGain;
    for (uint32_t Point = 0; Point < DensityPoints; ++Point)
    {
        // Point k lies (k/512 - 0.5) of the rate from the centre: at 2,000,000 samples per second,
        // point 0 is 1 MHz below, point 256 is the centre and point 512 is 1 MHz above. The
        // absolute value folds frequencies below zero back above it.
        const double Offset =
            (static_cast<double>(Point) / (DensityPoints - 1) - 0.5) * m_sampleRate;
        const double Density = FrontEnd.GetNoiseDensity(std::abs(Centre + Offset));
        m_density[Point] = static_cast<float>(std::pow(10.0, (Density - 10.0) / 10.0) * Gain2);
    }
    // Both builders read the rate and stream gain that Configure set.
    BuildNoise();
    BuildStations(FrontEnd, Centre);
    return Centre;
}

void TDDC1Synth::BuildNoise()
{
    // A complex sample's power per Hz is 10^((dBm/Hz - 10) / 10) of full scale, the same
    // rule that reads a tone of amplitude a as 10 + 20 log10(a) dBm.
    const uint32_t Size = TNoiseSource::BlockSize;
    const double BinWidth = static_cast<double>(m_sampleRate) / Size;
    for (uint32_t Bin = 0; Bin < Size; ++Bin)
    {
        const double Signed =
            Bin <= Size / 2 ? static_cast<double>(Bin) : static_cast<double>(Bin) - Size;
        // Maps -Size/2..Size/2 onto grid 0..512, so a bin at a quarter of the block lands on 384.
        const double Grid = (Signed / Size + 0.5) * (DensityPoints - 1);
        // Capped at 511 so that Low + 1 stays on the grid when the top bin lands exactly on point
        // 512.
        const uint32_t Low = std::min(static_cast<uint32_t>(Grid), DensityPoints - 2);
        const double Fraction = Grid - Low;
        const double Density = m_density[Low] + (m_density[Low + 1] - m_density[Low]) * Fraction;
        m_power[Bin] = static_cast<float>(BinWidth * Density * m_response[Bin]);
    }
    m_noise->SetPower(m_power.data());
}

void TDDC1Synth::BuildStations(const TFrontEnd& FrontEnd, int32_t Centre)
{
    // Centre = 100 C + Remainder: a station at 100 K Hz is at 100 (K - C) - Remainder.
    const int32_t Remainder = ((Centre % 100) + 100) % 100;
    const int64_t Base = static_cast<int64_t>(Centre) - Remainder;
    const double Rate = m_sampleRate;
    // The rotator shifts the table down by Remainder Hz. Its phase is later set from m_time modulo
    // the rate, which is exact because a whole number of hertz makes whole turns every second.
    m_remainderIncrement =
        std::complex<float>(std::polar(1.0, -2.0 * std::numbers::pi * Remainder / Rate));
    std::fill_n(m_stations.begin(), m_tableLength, std::complex<float>());
    m_keyedCount = 0;
    m_activeCount = 0;
    const uint32_t CarrierLength = m_sampleRate / Scene::KeyingRate + 1;
    for (const TStation& Station : Scene::GetStations())
    {
        const double Offset = static_cast<double>(Station.Frequency) - Centre;
        // Stations at or beyond half the rate from the centre are left out.
        if (std::abs(Offset) >= 0.5 * Rate)
            continue;
        // Antenna volts pass through the front-end gain and preselector, become ADC full-scale
        // units, then take the stream gain and the DDC filter's magnitude at the station's offset.
        const double Amplitude = Scene::LevelToVolts(Station.Level) * FrontEnd.GetGain() *
                                 FrontEnd.GetPreselectorGain(Station.Frequency) /
                                 TFrontEnd::FullScaleVolts * m_streamGain *
                                 DDCFilter::GetMagnitude(Offset / Rate);
        if (Station.Modulation == TModulation::CW)
        {
            // Keyed stations beyond MaxKeyedStations are dropped.
            if (m_keyedCount == MaxKeyedStations)
                continue;
            TKeyedStation& Keyed = m_keyed[m_keyedCount];
            Keyed.Amplitude = static_cast<float>(Amplitude);
            Keyed.Step = 2.0 * std::numbers::pi * Offset / Rate;
            Keyed.Increment = std::complex<float>(std::polar(1.0, Keyed.Step));
            Keyed.Carrier = m_carriers.data() + static_cast<size_t>(m_keyedCount) * CarrierLength;
            // A constant carrier long enough for any one tick's segment, which the rotator turns
            // for each key-down stretch.
            std::fill_n(Keyed.Carrier, CarrierLength, std::complex<float>(Keyed.Amplitude));
            ++m_keyedCount;
            ++m_activeCount;
            continue;
        }
        // Whole multiples of 100 Hz turn a whole number of times in a period.
        const double Step =
            2.0 * std::numbers::pi * static_cast<double>(Station.Frequency - Base) / Rate;
        Scene::BuildModulation(Station, m_sampleRate, m_modulation.data());
        // Rotation is kept in double so that the carrier does not drift across the table before it
        // is summed in float.
        const std::complex<double> Increment = std::polar(1.0, Step);
        std::complex<double> Rotation = Amplitude;
        for (uint32_t Sample = 0; Sample < m_tableLength; ++Sample)
        {
            m_stations[Sample] += m_modulation[Sample] * std::complex<float>(Rotation);
            Rotation *= Increment;
        }
        ++m_activeCount;
    }
    // The remainder's phase follows time, so a retune does not jump the stations' phase.
    m_remainderPhase =
        std::complex<float>(std::polar(1.0, -2.0 * std::numbers::pi * Remainder *
                                                static_cast<double>(m_time % m_sampleRate) / Rate));
}

void TDDC1Synth::Generate(std::complex<float>* Out, uint32_t Count)
{
    while (Count > 0)
    {
        const uint32_t Piece = std::min(Count, WorkSize);
        // WriteStations overwrites Out, so it runs first and the noise and keyed stations add on
        // top. m_time moves only after all three, because each reads it as the piece's start.
        WriteStations(Out, Piece);
        m_noise->Add(Out, Piece);
        for (uint32_t Index = 0; Index < m_keyedCount; ++Index)
            AddKeyed(m_keyed[Index], Out, Piece);
        m_time += Piece;
        Out += Piece;
        Count -= Piece;
    }
}

void TDDC1Synth::WriteStations(std::complex<float>* Out, uint32_t Count)
{
    // The table holds one modulation period, so the position is time modulo its length.
    // m_remainderPhase carries over between segments and calls.
    uint32_t Position = static_cast<uint32_t>(m_time % m_tableLength);
    while (Count > 0)
    {
        const uint32_t Segment = std::min(Count, m_tableLength - Position);
        volk_32fc_s32fc_x2_rotator_32fc(Out, m_stations.data() + Position, m_remainderIncrement,
                                        &m_remainderPhase, Segment);
        Position = 0;
        Out += Segment;
        Count -= Segment;
    }
}

void TDDC1Synth::AddKeyed(TKeyedStation& Station, std::complex<float>* Out, uint32_t Count)
{
    // The keying envelope changes on a 1 ms grid: whole milliseconds key-up are skipped,
    // key-down ones are a plain rotated carrier, and only the edges go sample by sample.
    const auto Envelope = Scene::GetKeyingEnvelope();
    const uint64_t Rate = m_sampleRate;
    uint64_t Time = m_time;
    while (Count > 0)
    {
        const uint64_t Tick = Time * Scene::KeyingRate / Rate;
        // Tick is the keying tick that holds Time, and NextTime is the first sample of the next
        // tick, rounded up. At 125,000 samples per second on the 1 ms grid, Time 300 is in tick 2
        // and the segment ends before sample 375.
        const uint64_t NextTime = ((Tick + 1) * Rate + Scene::KeyingRate - 1) / Scene::KeyingRate;
        const uint32_t Segment = static_cast<uint32_t>(std::min<uint64_t>(Count, NextTime - Time));
        // The envelope repeats; From and To are its values at the start and end of this tick.
        const float From = Envelope[Tick % Envelope.size()];
        const float To = Envelope[(Tick + 1) % Envelope.size()];
        if (From == 0.0f && To == 0.0f)
        {
            // Key-up adds nothing, but the phase advances by the whole segment so that the carrier
            // stays continuous.
            Station.Phase *= std::complex<float>(std::polar(1.0, Station.Step * Segment));
        }
        else if (From == 1.0f && To == 1.0f)
        {
            // Key-down rotates the constant carrier into m_work and then adds it as 2 × Segment
            // interleaved floats.
            volk_32fc_s32fc_x2_rotator_32fc(m_work.data(), Station.Carrier, Station.Increment,
                                            &Station.Phase, Segment);
            volk_32f_x2_add_32f(reinterpret_cast<float*>(Out), reinterpret_cast<float*>(Out),
                                reinterpret_cast<const float*>(m_work.data()), 2 * Segment);
        }
        else
        {
            for (uint32_t Index = 0; Index < Segment; ++Index)
            {
                const double Position =
                    static_cast<double>((Time + Index) * Scene::KeyingRate) / Rate - Tick;
                // At an edge, the gain ramps linearly from From to To across the tick.
                const float Gain = From + (To - From) * static_cast<float>(Position);
                Out[Index] += Station.Amplitude * Gain * Station.Phase;
                Station.Phase *= Station.Increment;
            }
        }
        // Renormalised after each segment so that float rounding in the repeated products cannot
        // change the amplitude.
        Station.Phase /= std::abs(Station.Phase);
        Time += Segment;
        Out += Segment;
        Count -= Segment;
    }
}
