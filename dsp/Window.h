#pragma once

#include <cstdint>

// Fills Window[0..Size-1] with a Blackman window scaled so that its stored
// float values sum to Gain (1 for normalised samples, 2^-15 for raw 16-bit
// ADC samples). Size is at least 2.
void MakeWindow(float* Window, uint32_t Size, double Gain);
