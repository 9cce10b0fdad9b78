#pragma once

// Scale spacing of the spectrum display.

// Distance in Hz between frequency ticks: 2, 5 or 10 times a power of ten,
// so that ticks lie at least about 95 pixels apart.
double ChooseFrequencyStep(double HzPerPixel);

// Distance in dB between level ticks (5, 10, 20, 30, ...): the first whose
// spacing in pixels exceeds the text height.
int ChooseLevelStep(int TextHeight, double PixelsPerDb);
