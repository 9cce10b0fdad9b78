#pragma once

#include "contract/VesmerAPI.h"

// Whether a down-converter description reported by the library can carry a
// spectrum: a sample rate, and a usable band no wider than that rate. The bin
// range of a spectrum is cut from the band's edges, so a band wider than the
// rate would put its first bin below zero.
inline bool IsUsableDDCInfo(const VesmerDDCInfo& Info)
{
    return Info.SampleRate != 0 && Info.Bandwidth <= Info.SampleRate;
}
