// Spectrum corrections for the library's DDC types (DDCTypes) behind the front end: the
// dB to add to each bin of a spectrum the program computes so that a sine reads its
// power in dBm at the antenna.
//
// DDC streams (DDC1 and DDC2 share units): a tone of amplitude a in stream units is an
// antenna sine of peak a * VoltsPerUnit, i.e. 10 + 20 log10(a * VoltsPerUnit) dBm, and a
// window summing to 1 shows it at 20 log10(a); the correction is therefore
// 10 + 20 log10(VoltsPerUnit), plus the inverse of the DDC filter's response at the bin
// (capped at 20 dB, beyond which the bin holds nothing but the filter's stop band).
// IF: a real sine of amplitude A (of full scale) shows at 20 log10(A / 2) through the
// program's window that sums to 2^-15 on raw samples, so the correction is
// 10 + 20 log10(2) + 20 log10(VoltsPerUnit of the ADC).
#pragma once

#include "vesmerapi/engine/FrontEnd.h"

#include <cstdint>

namespace Compensation
{

// Fills Count corrections for Count bins across Width Hz around Centre (bin i at
// Centre + (i - Count / 2) * Width / Count). A request for 50 MHz around 25 MHz is the
// IF spectrum; any other is a DDC spectrum of the current DDC1 type and centre.
void Fill(const TFrontEnd& FrontEnd, uint32_t Ddc1Type, int32_t Ddc1Centre, int64_t Centre,
          uint32_t Width, float* Table, uint32_t Count);

} // namespace Compensation
