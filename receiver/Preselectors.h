#pragma once

#include <cstdint>

// The front end's preselector: a band-pass filter whose edges are chosen from
// two tables, low edges and high edges, by index 0 .. PreselectorCount - 1.
constexpr uint32_t PreselectorCount = 15;

// Edges in Hz; no range check (callers pass indexes below the count).
uint32_t GetPreselectorLowEdge(uint32_t Index);
uint32_t GetPreselectorHighEdge(uint32_t Index);
// Brings a requested pair into a band: each index beyond the table becomes the
// last, and a high edge below the low edge moves up until it is not (the last
// high edge is the top of the range, so it always stops).
void FitPreselectors(uint32_t* Low, uint32_t* High);
