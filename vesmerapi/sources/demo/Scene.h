// The demo receiver's signal scene: what its antenna hears, the same on every run.
//
// Levels are dBm into 50 ohms at the antenna: the carrier for AM and CW (key down) and
// FM, each tone for the suppressed-carrier modes (ISB two-tone, DSB). Every modulating
// tone is a multiple of 100 Hz, so all modulation repeats every 10 ms.
//
// Inside the default band (15 MHz, 1.6 MHz wide), one station per mode family:
//   15,000,000  AM  1000 Hz tone, 50 % depth, carrier -50 dBm (the promised demo signal)
//   15,120,000  ISB upper sideband 700 Hz and 1900 Hz tones, lower sideband 1200 Hz tone,
//                   each -63 dBm (USB and LSB listening both work, with distinct tones)
//   15,200,000  CW  beacon keyed "VVV DE VSM DEMO" at 20 words per minute, 2 s pause,
//                   5 ms raised-cosine key edges, -70 dBm key down
//   14,850,000  FM  1000 Hz tone, 3000 Hz peak deviation, carrier -60 dBm
//   15,300,000  DSB suppressed carrier, 600 Hz tone, each sideband -60 dBm
//   15,400,000  AM  400 Hz, 30 %, -45 dBm      14,600,000  AM  1500 Hz, 70 %, -65 dBm
//   15,650,000  AM  800 Hz, 40 %, -58 dBm
// and around it, across 0-50 MHz, broadcast, amateur, citizens-band and beacon stations
// (the table in Scene.cpp).
#pragma once

#include <complex>
#include <cstdint>
#include <span>

enum class TModulation
{
    AM,  // ToneA at Depth
    ISB, // upper ToneA and ToneB, lower ToneC (0 = absent), suppressed carrier
    CW,  // keyed carrier
    FM,  // ToneA at Deviation
    DSB, // ToneA, suppressed carrier
};

struct TStation
{
    uint32_t Frequency; // Hz
    double Level;       // dBm
    TModulation Modulation;
    uint32_t ToneA;
    uint32_t ToneB;
    uint32_t ToneC;
    double Depth;       // AM, 0..1
    uint32_t Deviation; // FM, Hz
};

namespace Scene
{

// Modulation repeats after this many seconds (and every rate is a multiple of 1/this).
constexpr uint32_t ModulationRate = 100; // Hz: the period is 1 / 100 s

std::span<const TStation> GetStations();

// Peak volts of a sine of Level dBm into 50 ohms.
double LevelToVolts(double Level);

// Writes one period (SampleRate / ModulationRate samples) of the station's complex
// modulation at SampleRate, scaled so that the component that Level refers to has
// amplitude 1. A CW station's table is its steady carrier (1); keying is separate.
void BuildModulation(const TStation& Station, uint32_t SampleRate, std::complex<float>* Table);

// The station's spectral lines for the same scaling: offset from the carrier (Hz) and
// complex amplitude. Returns the number written (at most MaxLines).
constexpr uint32_t MaxLines = 24;
uint32_t GetLines(const TStation& Station, int32_t* Offsets, std::complex<double>* Amplitudes);

// CW keying envelope, 0..1, at time Seconds from the start of the stream; the keying
// repeats. Sampled every millisecond with linear interpolation in between.
constexpr uint32_t KeyingRate = 1000;       // Hz
std::span<const float> GetKeyingEnvelope(); // one period, KeyingRate samples per second

} // namespace Scene
