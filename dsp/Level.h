#pragma once

#include <cstdint>

// Level in dB of a bin's power; a bin of zero power reads -180 dB.
constexpr float ZeroPowerLevel = -180.0f;
float BinLevel(float Re, float Im);

// Converts the transformed bins First .. First + Count - 1 of Data (2 floats
// per bin) to levels in place: the level of bin k becomes float k of Data,
// plus Correction[k] when a correction table is given. Bin k's own values sit
// at floats 2k and 2k + 1, at or after k, so each is read before it is
// overwritten.
void ConvertLevels(float* Data, uint32_t First, uint32_t Count, const float* Correction);
