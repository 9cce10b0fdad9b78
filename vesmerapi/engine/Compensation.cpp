/*
 * Turns a front end and a DDC1 type into per-bin dB corrections. The full 50 MHz span around 25
 * MHz gets one flat IF value. Any other span gets the type's volts-per-unit base plus the inverse
 * DDC filter response, read by linear interpolation from a table built once on first use.
 */
#include "vesmerapi/engine/Compensation.h"

#include "vesmerapi/engine/DDCFilter.h"
#include "vesmerapi/engine/DDCTypes.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{

constexpr double MaxShapeCorrection = 20.0; // dB
constexpr uint32_t ShapePoints = 2049;      // across -0.5 .. +0.5 of the sample rate

// The filter's inverse response in dB on a fine grid, computed once.
const std::array<float, ShapePoints>& GetShape()
{
    static const std::array<float, ShapePoints> Shape = []
    {
        std::array<float, ShapePoints> Values{};
        for (uint32_t Point = 0; Point < ShapePoints; ++Point)
        {
            // Point 0 is -0.5 of the rate, point 1024 is 0 and point 2048 is +0.5.
            const double Frequency = static_cast<double>(Point) / (ShapePoints - 1) - 0.5;
            const double Magnitude = DDCFilter::GetMagnitude(Frequency);
            // The 1e-9 floor keeps log10 finite (it alone would give 180 dB); any loss beyond 20
            // dB is capped to MaxShapeCorrection.
            Values[Point] = static_cast<float>(
                std::min(MaxShapeCorrection, -20.0 * std::log10(std::max(Magnitude, 1e-9))));
        }
        return Values;
    }();
    return Shape;
}

} // namespace

namespace Compensation
{

void Fill(const TFrontEnd& FrontEnd, uint32_t Ddc1Type, int32_t Ddc1Centre, int64_t Centre,
          uint32_t Width, float* Table, uint32_t Count)
{
    if (Width == TFrontEnd::TopFrequency && Centre == TFrontEnd::TopFrequency / 2)
    {
        const float Value =
            static_cast<float>(10.0 + 20.0 * std::log10(2.0 * FrontEnd.GetVoltsPerUnit(1.0)));
        std::fill(Table, Table + Count, Value);
        return;
    }
    VesmerDDCInfo Info{};
    DDCTypes::GetInfo(Ddc1Type, &Info);
    const double Base =
        10.0 + 20.0 * std::log10(FrontEnd.GetVoltsPerUnit(DDCTypes::GetStreamGain(Ddc1Type)));
    const auto& Shape = GetShape();
    const double BinWidth = static_cast<double>(Width) / Count;
    for (uint32_t Bin = 0; Bin < Count; ++Bin)
    {
        // Offset of the bin from the DDC1 centre; e.g. Count 1024 across 1024000 Hz makes bins
        // 1000 Hz wide and puts bin 0 512000 Hz below Centre.
        const double Frequency = static_cast<double>(Centre) +
                                 (static_cast<double>(Bin) - Count / 2) * BinWidth - Ddc1Centre;
        // e.g. 25000 Hz at a 100000 Hz rate gives Grid (0.25 + 0.5) * 2048 = 1536; bins beyond
        // half the rate miss the grid and keep the 20 dB cap.
        const double Grid = (Frequency / Info.SampleRate + 0.5) * (ShapePoints - 1);
        double Correction = MaxShapeCorrection;
        if (Grid >= 0.0 && Grid <= ShapePoints - 1)
        {
            // Clamping Low lets Grid = 2048 read Shape[2048] through Fraction 1 instead of
            // indexing past the table.
            const uint32_t Low = std::min(static_cast<uint32_t>(Grid), ShapePoints - 2);
            const double Fraction = Grid - Low;
            Correction = Shape[Low] + (Shape[Low + 1] - Shape[Low]) * Fraction;
        }
        Table[Bin] = static_cast<float>(Base + Correction);
    }
}

} // namespace Compensation
