#pragma once

#include <cstdint>

// The Blackman window at Index of a window spanning Span intervals: Span is Size - 1
// for a symmetric window (a filter's taps, a spectrum's block), Size for a periodic
// one. 0 at Index 0, 1 at Span / 2.
double BlackmanWindow(uint32_t Index, double Span);
// The Hann window, likewise; its mean square over a period is 3/8.
double HannWindow(uint32_t Index, double Span);

// Fills Window[0..Size-1] with a symmetric Blackman window scaled so that its stored
// float values sum to Gain (1 for normalised samples, 2^-15 for raw 16-bit
// ADC samples). Size is at least 2.
void MakeWindow(float* Window, uint32_t Size, double Gain);
