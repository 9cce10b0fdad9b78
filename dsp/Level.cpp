/*
 * Turns transformed bins into decibel levels, writing each level over the bin data in place,
 * optionally adding a per-bin correction.
 */
#include "dsp/Level.h"

#include <cmath>

float BinLevel(float Re, float Im)
{
    const float Power = Re * Re + Im * Im;
    // The zero-power case avoids log10(0), which would give minus infinity.
    return Power > 0.0f ? 10.0f * std::log10(Power) : ZeroPowerLevel;
}

void ConvertLevels(float* Data, uint32_t First, uint32_t Count, const float* Correction)
{
    const uint32_t End = First + Count;
    for (uint32_t k = First; k < End; k++)
    {
        float Level = BinLevel(Data[2 * k], Data[2 * k + 1]);
        if (Correction)
            Level += Correction[k];
        Data[k] = Level;
    }
}
