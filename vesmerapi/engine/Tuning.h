// Where a receiver puts DDC1, DDC2 and the demodulator to tune a frequency.
#pragma once

#include <cstdint>

struct TPlacement
{
    int32_t Ddc1Frequency;        // Hz, absolute
    int32_t Ddc2Frequency;        // Hz, relative to the DDC1 centre
    int32_t DemodulatorFrequency; // Hz, relative to the DDC2 centre
};

namespace Tuning
{

// The demodulator offsets (relative to the DDC2 centre) that keep a passband of
// Bandwidth inside a DDC2 band of Ddc2Bandwidth for a demodulator mode: LSB listens
// below the offset, USB above it, every other mode around it.
void GetOffsetRange(uint32_t Mode, uint32_t Ddc2Bandwidth, uint32_t Bandwidth, int32_t* Min,
                    int32_t* Max);

// Tunes Target with the least change: when the channel can reach it inside the current
// DDC1 band (keeping its demodulator offset if it can, otherwise moving the offset
// within its range), only the channel moves; otherwise DDC1 is centred on Target (as
// far as the 0-50 MHz range allows) and the channel placed in it.
TPlacement Place(int32_t Target, const TPlacement& Current, uint32_t Ddc1Bandwidth,
                 uint32_t Ddc2Bandwidth, uint32_t Mode, uint32_t Bandwidth);

} // namespace Tuning
