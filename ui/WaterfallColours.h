#pragma once

#include <array>
#include <cstdint>
#include <wx/string.h>

// The colour maps a waterfall can use: 256 pixels (0x00RRGGBB) from the
// lowest level shown to the highest.
enum class TWaterfallColours
{
    Perceptual, // dark blue through green to yellow, evenly brighter all the way
    Classic,    // black, blue, cyan, yellow, red: the usual receiver look
    Heat,       // black, red, yellow, white
    Grey,
    Count
};

using TColourTable = std::array<uint32_t, 256>;

const TColourTable& GetColourTable(TWaterfallColours Map);
wxString GetColourMapName(TWaterfallColours Map);
