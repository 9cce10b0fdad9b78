/*
 * Evaluates Blackman and Hann windows, and builds a symmetric Blackman window scaled to a chosen
 * sum.
 */
#include "dsp/Window.h"

#include <cmath>
#include <numbers>

double BlackmanWindow(uint32_t Index, double Span)
{
    const double Phase = 2.0 * std::numbers::pi * Index / Span;
    return 0.42 - 0.5 * std::cos(Phase) + 0.08 * std::cos(2.0 * Phase);
}

double HannWindow(uint32_t Index, double Span)
{
    return 0.5 - 0.5 * std::cos(2.0 * std::numbers::pi * Index / Span);
}

void MakeWindow(float* Window, uint32_t Size, double Gain)
{
    const double Span = Size - 1.0;
    double Sum = 0.0;
    for (uint32_t i = 0; i < Size; i++)
    {
        Window[i] = static_cast<float>(BlackmanWindow(i, Span));
        // Summing the float-rounded values makes the scale target what is actually stored.
        Sum += Window[i];
    }
    const double Scale = Gain / Sum;
    for (uint32_t i = 0; i < Size; i++)
        Window[i] = static_cast<float>(Window[i] * Scale);
}
