/*
 * Shrinks a polyline by keeping, for each run of consecutive points in one pixel column, only its
 * first point, its lowest and highest points and its last point, and by dropping repeats of the
 * point just written.
 */
#include "ui/TraceReduction.h"

namespace
{

void Append(wxPoint* Reduced, int& Length, const wxPoint& Point)
{
    // A run whose first point is also its extreme yields fewer than four points; a one-point run
    // writes one.
    if (Length == 0 || Reduced[Length - 1] != Point)
        Reduced[Length++] = Point;
}

} // namespace

int ReduceTrace(const wxPoint* Points, int Count, wxPoint* Reduced)
{
    int Length = 0;
    int Start = 0;
    while (Start < Count)
    {
        const int X = Points[Start].x;
        int End = Start + 1;
        int MinIndex = Start;
        int MaxIndex = Start;
        // Only consecutive points form a run; a column reached again later starts a new run.
        while (End < Count && Points[End].x == X)
        {
            if (Points[End].y < Points[MinIndex].y)
                MinIndex = End;
            if (Points[End].y > Points[MaxIndex].y)
                MaxIndex = End;
            ++End;
        }
        // Extremes in their original order keep the path's direction.
        const int First = MinIndex < MaxIndex ? MinIndex : MaxIndex;
        const int Second = MinIndex < MaxIndex ? MaxIndex : MinIndex;
        Append(Reduced, Length, Points[Start]);
        Append(Reduced, Length, Points[First]);
        Append(Reduced, Length, Points[Second]);
        // The run's last point is kept so the piece to the next run's first point starts where it
        // did.
        Append(Reduced, Length, Points[End - 1]);
        Start = End;
    }
    return Length;
}
