#pragma once

// Scale spacing of the spectrum display.

// Distance in Hz between frequency ticks: 2, 5 or 10 times a power of ten,
// so that ticks lie at least about 95 pixels apart.
double ChooseFrequencyStep(double HzPerPixel);

// Distance in dB between level ticks (5, 10, 20, 30, ...): the first whose
// spacing in pixels exceeds the text height.
int ChooseLevelStep(int TextHeight, double PixelsPerDb);

// A pixel coordinate: truncates toward zero like a plain conversion, but a coordinate far outside
// any window (or NaN from a broken level) cannot overflow the int: such points
// are clipped when drawn, and at this distance the visible part of a line to
// them does not move.
int ToPixel(double Value);
