// The DDC1 decimation filter, expressed relative to the output sample rate (every type
// keeps its band within 0.4 of its rate, so one normalised design serves them all):
// Kaiser-window low-pass, flat to 0.425, at least 80 dB down from 0.475 of the rate.
#pragma once

#include <complex>
#include <cstdint>
#include <span>

namespace DDCFilter
{

std::span<const float> GetTaps(); // unity gain at DC

// Magnitude of the response at a frequency given as a fraction of the sample rate.
double GetMagnitude(double NormalisedFrequency);

} // namespace DDCFilter
