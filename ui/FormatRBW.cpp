/*
 * Rounds to whole hertz, and above 1000 Hz to hundreds: 1234.4 gives " 1.2 kHz".
 */
#include "ui/FormatRBW.h"

#include "ui/FormatFrequency.h"

#include <cstdint>

wxString FormatRBW(double RBW)
{
    int64_t Hz = static_cast<int64_t>(RBW + 0.5);
    if (Hz > 1000)
        Hz = (Hz + 50) / 100 * 100;
    return " " + FormatFrequency(Hz);
}
