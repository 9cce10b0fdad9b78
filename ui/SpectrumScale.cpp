/*
 * Chooses tick spacing for the spectrum's frequency and level scales and turns double coordinates
 * into clamped ints for drawing.
 */
#include "ui/SpectrumScale.h"

#include <cmath>

double ChooseFrequencyStep(double HzPerPixel)
{
    // For 10 Hz per pixel, H is 950, L is 100 and M is 9.5, so the step is 1000 Hz.
    const double H = HzPerPixel * 95.0;
    const double L = std::pow(10.0, std::trunc(std::log10(H)));
    const double M = H / L;
    if (M > 5.0)
        return 10.0 * L;
    if (M > 2.0)
        return 5.0 * L;
    return 2.0 * L;
}

int ChooseLevelStep(int TextHeight, double PixelsPerDb)
{
    int Step = 5;
    while (TextHeight >= Step * PixelsPerDb)
        Step = Step == 5 ? 10 : Step + 10;
    return Step;
}

int ToPixel(double Value)
{
    constexpr double Limit = 1 << 24;
    // NaN fails this comparison and takes the negative limit.
    if (!(Value > -Limit))
        return -static_cast<int>(Limit);
    if (Value > Limit)
        return static_cast<int>(Limit);
    return static_cast<int>(Value);
}
