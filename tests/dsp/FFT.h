#pragma once

#include "dsp/Transform.h"

#include <cstdint>

// The reference the tests hold the program's transform (FFTW) to.
//
// In-place forward FFT (negative exponent, unnormalised) of Size complex
// values stored as 2 * Size interleaved floats; Size is a power of two from 2
// to MaxFFTSize. Radix-2 decimation in time on float data, with twiddles from
// a double-precision recurrence.
//
// FFT visits each stage's butterflies in memory order with the twiddles taken
// from a table filled once by that same recurrence. ReferenceFFT is the
// textbook loop order that recomputes the twiddles on every call; the two
// give bit-identical results and the tests hold them to it.
void FFT(float* Data, uint32_t Size);
void ReferenceFFT(float* Data, uint32_t Size);
