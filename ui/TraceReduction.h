#pragma once

#include <wx/gdicmn.h>

// Many levels share one pixel column when a block holds more levels than the
// plot has pixels. A run of consecutive points in one column covers exactly
// the vertical span from its lowest to its highest point, so it can be drawn
// as its first point, its extremes and its last point: the polyline through
// the result covers the same pixels as the polyline through all points.
//
// Writes at most Count points to Reduced and returns how many.
int ReduceTrace(const wxPoint* Points, int Count, wxPoint* Reduced);
