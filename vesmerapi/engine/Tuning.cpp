/*
 * Works out where DDC1, DDC2 and the demodulator sit to tune a frequency. GetOffsetRange bounds
 * the demodulator offset for a mode. Place first tries the current DDC1 band through PlaceInBand
 * and recentres DDC1 only when the channel cannot reach the target.
 */
#include "vesmerapi/engine/Tuning.h"

#include "contract/VesmerAPI.h"
#include "vesmerapi/engine/FrontEnd.h"

#include <algorithm>

namespace
{

// Places the channel inside a given DDC1 band; false when the passband cannot reach.
bool PlaceInBand(int64_t Target, int32_t Ddc1, int32_t Demodulator, uint32_t Ddc1Bandwidth,
                 uint32_t Ddc2Bandwidth, int32_t Min, int32_t Max, TPlacement* Result)
{
    // Half is how far the DDC2 centre may move from the DDC1 centre while its band stays inside; a
    // 1,600,000 Hz DDC1 band with a 100,000 Hz DDC2 band gives 750,000.
    const int64_t Half = Ddc1Bandwidth > Ddc2Bandwidth ? (Ddc1Bandwidth - Ddc2Bandwidth) / 2 : 0;
    const int64_t Ddc2 = std::clamp<int64_t>(Target - Ddc1 - Demodulator, -Half, Half);
    // DDC2 first moves so that the demodulator keeps its offset, and the demodulator offset covers
    // what the clamp cannot. With DDC1 at 15,000,000 and a target of 15,800,000, DDC2 stops at
    // 750,000. The offset of 50,000 then exceeds the AM range of ±45,000 for a 10,000 Hz passband,
    // so the call returns false.
    const int64_t Offset = Target - Ddc1 - Ddc2;
    Result->Ddc1Frequency = Ddc1;
    Result->Ddc2Frequency = static_cast<int32_t>(Ddc2);
    Result->DemodulatorFrequency = static_cast<int32_t>(std::clamp<int64_t>(Offset, Min, Max));
    return Offset >= Min && Offset <= Max;
}

} // namespace

namespace Tuning
{

void GetOffsetRange(uint32_t Mode, uint32_t Ddc2Bandwidth, uint32_t Bandwidth, int32_t* Min,
                    int32_t* Max)
{
    const int32_t D = static_cast<int32_t>(Ddc2Bandwidth);
    // The passband is capped at the DDC2 band, so Min never exceeds Max. A 100,000 Hz band with a
    // 3,000 Hz passband gives -50,000..47,000 for USB and ±48,500 for modes other than LSB and
    // USB.
    const int32_t B = static_cast<int32_t>(std::min(Bandwidth, Ddc2Bandwidth));
    if (Mode == VESMER_MODE_LSB)
    {
        *Min = B - D / 2;
        *Max = D / 2;
    }
    else if (Mode == VESMER_MODE_USB)
    {
        *Min = -D / 2;
        *Max = D / 2 - B;
    }
    else
    {
        *Min = (B - D) / 2;
        *Max = (D - B) / 2;
    }
}

TPlacement Place(int32_t Target, const TPlacement& Current, uint32_t Ddc1Bandwidth,
                 uint32_t Ddc2Bandwidth, uint32_t Mode, uint32_t Bandwidth)
{
    const int64_t Wanted = std::clamp<int64_t>(Target, 0, TFrontEnd::TopFrequency);
    int32_t Min = 0, Max = 0;
    GetOffsetRange(Mode, Ddc2Bandwidth, Bandwidth, &Min, &Max);
    // Clamped because a new mode or bandwidth may have narrowed the range.
    const int32_t Demodulator = std::clamp(Current.DemodulatorFrequency, Min, Max);
    TPlacement Result{};
    if (PlaceInBand(Wanted, Current.Ddc1Frequency, Demodulator, Ddc1Bandwidth, Ddc2Bandwidth, Min,
                    Max, &Result))
        return Result;
    const int64_t Half = Ddc1Bandwidth / 2;
    const int64_t Ddc1 =
        std::clamp<int64_t>(Wanted, Half, std::max<int64_t>(Half, TFrontEnd::TopFrequency - Half));
    PlaceInBand(Wanted, static_cast<int32_t>(Ddc1), Demodulator, Ddc1Bandwidth, Ddc2Bandwidth, Min,
                Max, &Result);
    return Result;
}

} // namespace Tuning
