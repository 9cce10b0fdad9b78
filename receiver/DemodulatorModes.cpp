/*
 * Holds the table of demodulator modes, indexed by mode number, and answers lookups into it. Each
 * row's Measurements combines the local aliases of the MEASURE_ bits. The static asserts fix
 * TSideband's values to the library's sideband codes, so a stored sideband is passed on without
 * translation.
 */
#include "receiver/DemodulatorModes.h"

#include "contract/VesmerAPI.h"

#include <iterator>

namespace
{
constexpr uint32_t LockAMS = MEASURE_AMS_LOCK;
constexpr uint32_t LockDSB = MEASURE_DSB_LOCK;
constexpr uint32_t Error = MEASURE_TUNE_ERROR;
constexpr uint32_t Depth = MEASURE_AM_DEPTH;
constexpr uint32_t Deviation = MEASURE_FM_DEVIATION;

// Steps: fine enough for CW and the single sidebands, a channel's spacing for
// AM, a broadcast raster for FM.
constexpr TDemodulatorMode Modes[] = {
    {"AM", VESMER_MODE_AM, TPassband::Centred, 1000, TModeControl::None, Error | Depth},
    {"AMS", VESMER_MODE_AMS, TPassband::Centred, 1000, TModeControl::AMSSideband,
     Error | Depth | LockAMS},
    {"LSB", VESMER_MODE_LSB, TPassband::Lower, 10, TModeControl::None, Error},
    {"USB", VESMER_MODE_USB, TPassband::Upper, 10, TModeControl::None, Error},
    {"DSB", VESMER_MODE_DSB, TPassband::Centred, 100, TModeControl::DSBSideband, Error | LockDSB},
    {"ISB", VESMER_MODE_ISB, TPassband::Centred, 100, TModeControl::ISBSideband, Error},
    {"CW", VESMER_MODE_CW, TPassband::Centred, 10, TModeControl::CWTone, Error},
    {"FM", VESMER_MODE_FM, TPassband::Centred, 5000, TModeControl::None, Error | Deviation},
};
// The count is taken from the table itself, so adding a row updates both the count and the clamp
// in GetDemodulatorModeInfo.
constexpr uint32_t ModeCount = static_cast<uint32_t>(std::size(Modes));

// The model's sidebands travel to the library as they are.
static_assert(static_cast<int32_t>(TSideband::Lower) == VESMER_SIDEBAND_LOWER);
static_assert(static_cast<int32_t>(TSideband::Upper) == VESMER_SIDEBAND_UPPER);
static_assert(static_cast<int32_t>(TSideband::Both) == VESMER_SIDEBAND_BOTH);
} // namespace

uint32_t GetDemodulatorModeCount()
{
    return ModeCount;
}

const TDemodulatorMode& GetDemodulatorModeInfo(uint32_t Mode)
{
    // An out-of-range mode falls back to the last row. For example, mode 8 or mode 100 returns FM,
    // at index 7.
    return Modes[Mode < ModeCount ? Mode : ModeCount - 1];
}
