/*
 * Turns front-end settings into the gains and noise densities that sources use. All of them go
 * through GetGainDB, so the attenuator and preamplifier move every figure alike.
 */
#include "vesmerapi/engine/FrontEnd.h"

#include <algorithm>
#include <cmath>

double TFrontEnd::GetGainDB() const
{
    return (Preamp ? PreampGain : 0.0) - static_cast<double>(Attenuation);
}

double TFrontEnd::GetGain() const
{
    return std::pow(10.0, GetGainDB() / 20.0);
}

double TFrontEnd::GetPreselectorGain(double Frequency) const
{
    constexpr int Order = 6;
    constexpr double Floor = 0.001; // -60 dB
    double Power = 1.0;
    if (PreselectorLow > 0)
    {
        if (Frequency <= 0.0)
            return Floor;
        // Each edge divides the power by 1 + ratio^12, so power halves (about -3 dB) at the edge
        // frequency, and the floor bounds the far skirts. A zero or negative frequency with a
        // high-pass returns the floor directly.
        Power /= 1.0 + std::pow(PreselectorLow / Frequency, 2 * Order);
    }
    if (PreselectorHigh > 0)
        Power /= 1.0 + std::pow(std::max(Frequency, 0.0) / PreselectorHigh, 2 * Order);
    return std::max(std::sqrt(Power), Floor);
}

double TFrontEnd::GetNoiseDensity(double Frequency) const
{
    const double Preselector = GetPreselectorGain(Frequency);
    const double Antenna =
        std::pow(10.0, (AntennaNoiseDensity + GetGainDB()) / 10.0) * Preselector * Preselector;
    // Antenna and ADC noise add as milliwatt powers: with everything off, 10^-16.5 plus 10^-15 is
    // about -149.9 dBm/Hz.
    return 10.0 * std::log10(Antenna + std::pow(10.0, AdcNoiseDensity / 10.0));
}

double TFrontEnd::GetVoltsPerUnit(double StreamGain) const
{
    return FullScaleVolts / (GetGain() * StreamGain);
}
