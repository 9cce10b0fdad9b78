#pragma once

#include <cstdint>
#include <wx/string.h>

// A frequency as short text: "0 Hz", "1.5 kHz", "7.05 MHz", "1.23456789 GHz".
// The number keeps only the decimals it needs.
wxString FormatFrequency(int64_t Frequency);
