// The library's own down-converter types, in ascending bandwidth (a source with rates of
// its own offers those instead, and ChooseDDC2 gives their DDC2).
//
// One table serves both stages: a DDC1 type is any entry, and the DDC2 type that goes
// with it is an entry too, chosen so that its sample rate divides the DDC1 rate exactly
// (the channel decimates by a whole number) and its band stays modest (at most 100 kHz),
// which keeps three demodulating channels cheap.
#pragma once

#include "contract/VesmerAPI.h"

#include <cstdint>

namespace DDCTypes
{

// Number of entries in the table.
uint32_t GetCount();

// False for an index at or beyond the count.
bool GetInfo(uint32_t Type, VesmerDDCInfo* Info);

// Largest sample rate of any entry (sizes the buffers).
uint32_t GetMaxSampleRate();

// The DDC2 type that goes with a DDC1 type (the DDC1 type itself for the narrowest).
uint32_t GetDDC2Type(uint32_t Ddc1Type);

// The DDC2 type for a DDC1 stream of another source's rate, by the same rule: the widest
// rate of at most 125,000 samples per second that divides the DDC1 rate and the DDC1
// samples of one stream step, with a band of 0.8 of its rate. False when none does.
bool ChooseDDC2(uint32_t Ddc1SampleRate, uint32_t StepsPerSecond, VesmerDDCInfo* Info);

// Gain from ADC full scale to DDC1 stream units for a type: 1 for the 32-bit types; for
// the 16-bit types a power of two that lifts the band's noise a few bits above the last
// one, as a real down-converter does when it decimates.
double GetStreamGain(uint32_t Type);

// Default type after opening: 2,000,000 samples per second, 1,600,000 Hz band.
constexpr uint32_t DefaultDDC1Type = 15;

} // namespace DDCTypes
