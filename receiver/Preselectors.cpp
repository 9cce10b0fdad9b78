/*
 * Holds the two preselector edge tables, indexed together, and fits a requested low and high index
 * pair so that both lie in the tables and the band is not inverted.
 */
#include "receiver/Preselectors.h"

#include <algorithm>

namespace
{
constexpr uint32_t LowEdges[PreselectorCount] = {0,       700000,   1200000,  2000000,  2900000,
                                                 4000000, 5100000,  5600000,  8300000,  9200000,
                                                 9500000, 13300000, 14600000, 16100000, 21600000};
constexpr uint32_t HighEdges[PreselectorCount] = {2200000,  2700000,  4000000,  4900000,  6200000,
                                                  7400000,  9400000,  10700000, 12900000, 14600000,
                                                  18900000, 23400000, 25800000, 32100000, 50000000};
// Index of the last entry; FitPreselectors lowers both requested indexes to it at most.
constexpr uint32_t Last = PreselectorCount - 1;
} // namespace

uint32_t GetPreselectorLowEdge(uint32_t Index)
{
    return LowEdges[Index];
}

uint32_t GetPreselectorHighEdge(uint32_t Index)
{
    return HighEdges[Index];
}

void FitPreselectors(uint32_t* Low, uint32_t* High)
{
    *Low = std::min(*Low, Last);
    *High = std::min(*High, Last);
    // Example: Low 14 (21600000 Hz) with High 0 (2200000 Hz) raises High to 11, whose 23400000 Hz
    // is the first high edge not below the low edge.
    while (LowEdges[*Low] > HighEdges[*High])
        ++*High;
}
