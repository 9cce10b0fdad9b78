/*
 * Describes the library's down-converter rates with one ascending table and derives two things
 * from it: the DDC2 rate that goes with a DDC1 rate, and the gain of each 16-bit stream.
 * GetDDC2Type picks a DDC2 entry for a table type. ChooseDDC2 applies the same 125,000
 * samples-per-second limit to a rate that is not in the table.
 */
#include "vesmerapi/engine/DDCTypes.h"

#include <cmath>
#include <iterator>

namespace
{

// Every rate is a multiple of 100 Hz: the scene's modulation repeats every 10 ms, so
// each station's modulation table holds a whole number of samples at any rate.
constexpr VesmerDDCInfo Types[] = {
    {32000, 24000, 16},     {40000, 32000, 16},     {50000, 40000, 16},     {62500, 50000, 16},
    {80000, 64000, 16},     {100000, 80000, 16},    {125000, 100000, 16},   {160000, 128000, 16},
    {200000, 160000, 16},   {250000, 200000, 16},   {400000, 320000, 16},   {500000, 400000, 16},
    {800000, 640000, 16},   {1000000, 800000, 16},  {1250000, 1000000, 32}, {2000000, 1600000, 32},
    {2500000, 2000000, 32}, {4000000, 3200000, 32}, {5000000, 4000000, 32},
};
constexpr uint32_t TypeCount = std::size(Types);
constexpr uint32_t MaxDDC2SampleRate = 125000;

} // namespace

namespace DDCTypes
{

uint32_t GetCount()
{
    return TypeCount;
}

bool GetInfo(uint32_t Type, VesmerDDCInfo* Info)
{
    if (Type >= TypeCount || Info == nullptr)
        return false;
    *Info = Types[Type];
    return true;
}

uint32_t GetMaxSampleRate()
{
    // Relies on the table's ascending order, so the last entry holds the largest rate.
    return Types[TypeCount - 1].SampleRate;
}

uint32_t GetDDC2Type(uint32_t Ddc1Type)
{
    // An out-of-range type is treated as the widest one.
    if (Ddc1Type >= TypeCount)
        Ddc1Type = TypeCount - 1;
    const uint32_t Rate = Types[Ddc1Type].SampleRate;
    // Walks down from the DDC1 type itself to entry 0, so the first match is the widest fitting
    // rate: for type 15 (2,000,000), entries 14 down to 7 exceed 125,000, and entry 6 (125,000)
    // divides it exactly, giving 6.
    for (uint32_t Index = Ddc1Type + 1; Index-- > 0;)
        if (Types[Index].SampleRate <= MaxDDC2SampleRate && Rate % Types[Index].SampleRate == 0)
            return Index;
    return 0;
}

bool ChooseDDC2(uint32_t Ddc1SampleRate, uint32_t StepsPerSecond, VesmerDDCInfo* Info)
{
    if (StepsPerSecond == 0 || Ddc1SampleRate % StepsPerSecond != 0)
        return false;
    // Step is the count of DDC1 samples in one stream step, and it divides the rate, so every
    // trial rate is exact. Divisors are tried smallest first, so the widest rate wins: 2,048,000
    // at 1000 steps gives Step 2048, and divisor 32 is the first under the limit, giving 64,000
    // with a 51,200 Hz band.
    const uint32_t Step = Ddc1SampleRate / StepsPerSecond;
    for (uint32_t Factor = 1; Factor <= Step; ++Factor)
    {
        if (Step % Factor != 0 || Ddc1SampleRate / Factor > MaxDDC2SampleRate)
            continue;
        const uint32_t Rate = Ddc1SampleRate / Factor;
        *Info = {Rate, Rate / 5 * 4, 32};
        return true;
    }
    return false;
}

double GetStreamGain(uint32_t Type)
{
    if (Type >= TypeCount || Types[Type].BitsPerSample == 32)
        return 1.0;
    // Keep the band's noise (about 1e-16 of full-scale power per Hz) near 2^-13 RMS.
    const double NoiseRms = std::sqrt(1e-16 * Types[Type].SampleRate);
    // At 32,000 samples per second the noise RMS is about 1.79e-6, about 68 times below 2^-13, and
    // log2 of 68 rounds to 6, so the gain is 64. At 1,000,000 samples per second the gain is 16.
    return std::exp2(std::round(std::log2(std::exp2(-13.0) / NoiseRms)));
}

} // namespace DDCTypes
