/*
 * Picks Hz, kHz, MHz or GHz by dividing by 1000 until the magnitude drops below 1000. It prints
 * the decimals that keep hertz resolution, then trims trailing zeros and a bare point: 7050000
 * gives "7.050000", which becomes "7.05 MHz".
 */
#include "ui/FormatFrequency.h"

#include "ui/CNumber.h"

#include <cmath>
#include <cstring>

wxString FormatFrequency(int64_t Frequency)
{
    char Buffer[64];
    double X = static_cast<double>(Frequency);
    // Below 1000 Hz the value is printed without decimals and skips the trimming, so 0 stays "0
    // Hz".
    if (std::fabs(X) < 1000.0)
    {
        PrintC(Buffer, sizeof(Buffer), "%.0f Hz", X);
        return wxString(Buffer, *wxConvCurrent);
    }

    const char* Unit;
    X = X / 1000.0;
    if (std::fabs(X) < 1000.0)
    {
        PrintC(Buffer, sizeof(Buffer), "%.3f", X);
        Unit = "kHz";
    }
    else
    {
        X = X / 1000.0;
        if (std::fabs(X) < 1000.0)
        {
            PrintC(Buffer, sizeof(Buffer), "%.6f", X);
            Unit = "MHz";
        }
        else
        {
            // Anything of 1000 GHz or more also stays in GHz.
            PrintC(Buffer, sizeof(Buffer), "%.9f", X / 1000.0);
            Unit = "GHz";
        }
    }

    // Every branch printed a decimal point, so trimming stops at it at the latest.
    size_t Length = strlen(Buffer);
    while (Length > 0 && Buffer[Length - 1] == '0')
        --Length;
    if (Length > 0 && Buffer[Length - 1] == '.')
        --Length;
    Buffer[Length] = '\0';

    wxString Text(Buffer, *wxConvCurrent);
    Text << ' ' << Unit;
    return Text;
}
