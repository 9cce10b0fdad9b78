#pragma once

#include <wx/string.h>

// A resolution bandwidth as a list entry: a space, then the value rounded to
// whole hertz, and above 1000 Hz to the nearest 100 Hz (" 305 Hz",
// " 1.2 kHz").
wxString FormatRBW(double RBW);
