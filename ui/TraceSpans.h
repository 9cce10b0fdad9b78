#pragma once

#include <wx/gdicmn.h>

// The rows one pixel column of the trace lights, Top to Bottom inclusive;
// Top > Bottom when the trace does not cross the column.
struct TTraceSpan
{
    int Top;
    int Bottom;
};

// The pixels of a crisp one-pixel line through Points, with round joins and
// ends as the toolkit strokes it: a pixel is lit when its centre lies within
// half a pixel of the line. A trace that moves left to right lights one
// unbroken run per column, so the whole line becomes one span per column.
//
// Spans[i] describes column Clip.x + i for i below Clip.width; rows and
// columns outside Clip are left out.
void RasteriseTrace(const wxPoint* Points, int Count, const wxRect& Clip, TTraceSpan* Spans);
