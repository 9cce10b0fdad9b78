#pragma once

#include <cstdint>

// What each demodulator mode means to the program: the one table that maps a
// mode to its name, its library code and the behaviour that goes with it. The
// receiver and the views ask it; nothing else compares mode codes or names.

// Where a mode's passband lies around the demodulator frequency: the DDC2
// spectrum draws the band there, and the offset and bandwidth ranges keep it
// inside DDC2.
enum class TPassband
{
    Centred,
    Lower, // below the demodulator frequency
    Upper, // above it
};

// The one setting of its own a mode has, beside those every mode shares.
enum class TModeControl
{
    None,
    AMSSideband,
    DSBSideband,
    ISBSideband,
    CWTone,
};

// What a mode measures beyond the signal level and the current gain, which
// every mode has: bits of TDemodulatorMode::Measurements.
constexpr uint32_t MEASURE_TUNE_ERROR = 1;
constexpr uint32_t MEASURE_AM_DEPTH = 2;
constexpr uint32_t MEASURE_FM_DEVIATION = 4;
constexpr uint32_t MEASURE_AMS_LOCK = 8;
constexpr uint32_t MEASURE_DSB_LOCK = 16;

// The AMS, DSB and ISB sideband settings, as the receiver stores them.
enum class TSideband : int32_t
{
    Lower = 1,
    Upper = 2,
    Both = 3,
};

struct TDemodulatorMode
{
    const char* Name; // as the mode buttons show it
    uint32_t Code;    // the receiver library's demodulator code
    TPassband Passband;
    int32_t TuningStep; // Hz: the step a channel takes until the user chooses one
    TModeControl Control;
    uint32_t Measurements; // MEASURE_ bits

    bool Measures(uint32_t Measurement) const { return (Measurements & Measurement) != 0; }
    // Whether the mode reports a demodulator lock at all.
    bool HasLock() const { return Measures(MEASURE_AMS_LOCK | MEASURE_DSB_LOCK); }
};

// Modes are numbered from 0 in the table's order; mode 0 is the one a channel
// opens in.
uint32_t GetDemodulatorModeCount();
// Mode at or beyond the count gives the last mode, as a request for it would.
const TDemodulatorMode& GetDemodulatorModeInfo(uint32_t Mode);
