/*
 * Builds each waterfall colour map once as a table of 256 packed 0x00RRGGBB pixels, and names the
 * maps. MakeTable picks the anchor colours for a map, and Interpolate blends linearly between
 * neighbouring anchors at 256 evenly spaced points. GetColourTable builds all four tables on its
 * first call and returns references to them after that. The anchor positions must rise from 0 to 1
 * for Interpolate's forward-only segment walk to work.
 */
#include "ui/WaterfallColours.h"

#include <cmath>
#include <initializer_list>
#include <vector>

namespace
{

struct TAnchor
{
    double At; // 0 ... 1
    double Red, Green, Blue;
};

// Straight lines between anchors, in RGB.
TColourTable Interpolate(std::initializer_list<TAnchor> Anchors)
{
    const std::vector<TAnchor> Points(Anchors);
    TColourTable Table{};
    size_t Segment = 0;
    for (int Index = 0; Index < 256; ++Index)
    {
        const double T = Index / 255.0;
        // Segment only moves forward because T rises with Index, and it stops at the last pair so
        // that B always exists. E.g. with anchors at 0, 0.25 and 0.5, Index 64 gives T ≈ 0.251,
        // which passes 0.25, so Segment becomes 1.
        while (Segment + 2 < Points.size() && T > Points[Segment + 1].At)
            ++Segment;
        const TAnchor& A = Points[Segment];
        const TAnchor& B = Points[Segment + 1];
        // F runs from 0 to 1 across the segment. Two anchors at the same position would divide by
        // zero, so F falls back to 0 and A's colour is used.
        const double F = B.At > A.At ? (T - A.At) / (B.At - A.At) : 0.0;
        auto Channel = [F](double From, double To)
        { return static_cast<uint32_t>(std::lround(255.0 * (From + (To - From) * F))); };
        // Red goes in bits 16 to 23, green in 8 to 15 and blue in 0 to 7. Each channel is rounded,
        // so halfway between 0 and 1 gives lround(127.5) = 128.
        Table[Index] = (Channel(A.Red, B.Red) << 16) | (Channel(A.Green, B.Green) << 8) |
                       Channel(A.Blue, B.Blue);
    }
    return Table;
}

TColourTable MakeTable(TWaterfallColours Map)
{
    switch (Map)
    {
    case TWaterfallColours::Perceptual:
        // Lightness rises steadily from one end to the other, so equal steps
        // in level look like equal steps in colour.
        return Interpolate({{0.000, 0.267, 0.005, 0.329},
                            {0.125, 0.283, 0.141, 0.458},
                            {0.250, 0.254, 0.265, 0.530},
                            {0.375, 0.207, 0.372, 0.553},
                            {0.500, 0.164, 0.471, 0.558},
                            {0.625, 0.128, 0.567, 0.551},
                            {0.750, 0.267, 0.679, 0.480},
                            {0.875, 0.589, 0.797, 0.285},
                            {1.000, 0.993, 0.906, 0.144}});
    case TWaterfallColours::Classic:
        return Interpolate({{0.0, 0.0, 0.0, 0.0},
                            {0.25, 0.0, 0.0, 1.0},
                            {0.5, 0.0, 1.0, 1.0},
                            {0.75, 1.0, 1.0, 0.0},
                            {1.0, 1.0, 0.0, 0.0}});
    case TWaterfallColours::Heat:
        return Interpolate({{0.0, 0.0, 0.0, 0.0},
                            {0.4, 0.8, 0.0, 0.0},
                            {0.75, 1.0, 0.85, 0.0},
                            {1.0, 1.0, 1.0, 1.0}});
    // Grey, and any value not listed, runs from black to white, so entry Index gets R = G = B =
    // Index.
    default:
        return Interpolate({{0.0, 0.0, 0.0, 0.0}, {1.0, 1.0, 1.0, 1.0}});
    }
}

} // namespace

const TColourTable& GetColourTable(TWaterfallColours Map)
{
    // Built once, on the first call. The order must follow the enum's, because the map's value is
    // used as the index.
    static const TColourTable Tables[] = {
        MakeTable(TWaterfallColours::Perceptual), MakeTable(TWaterfallColours::Classic),
        MakeTable(TWaterfallColours::Heat), MakeTable(TWaterfallColours::Grey)};
    const int Index = static_cast<int>(Map);
    // A value outside 0 ... Count - 1 falls back to the Perceptual table instead of reading past
    // the array.
    return Tables[Index >= 0 && Index < static_cast<int>(TWaterfallColours::Count) ? Index : 0];
}

wxString GetColourMapName(TWaterfallColours Map)
{
    switch (Map)
    {
    case TWaterfallColours::Perceptual:
        return "Perceptual";
    case TWaterfallColours::Classic:
        return "Classic";
    case TWaterfallColours::Heat:
        return "Heat";
    case TWaterfallColours::Grey:
        return "Grey";
    // Count, or any value outside the enum, gets an empty name.
    default:
        return wxString();
    }
}
