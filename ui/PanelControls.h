#pragma once

#include "receiver/ResolutionLadder.h"

#include <cstdint>
#include <wx/gdicmn.h>
#include <wx/string.h>

class wxComboBox;
class wxStaticBox;
class wxStaticText;
class wxToggleButton;
class wxWindow;

// How the channel panel's parts make and place their controls, so that every
// part looks alike: the panel's strip is placed absolutely, each control from
// the rectangles of controls made before it.

// The height of every control of the strip and of the rows above the spectra.
constexpr int PanelControlHeight = 23;

// A read-only drop-down list, empty.
wxComboBox* CreatePanelList(wxWindow* Parent, int Id, const wxPoint& Position, const wxSize& Size);
wxToggleButton* CreatePanelToggle(wxWindow* Parent, int Id, const wxString& Label,
                                  const wxPoint& Position, const wxSize& Size);
wxStaticText* CreatePanelText(wxWindow* Parent, const wxString& Label,
                              const wxPoint& Position = wxDefaultPosition);
wxStaticBox* CreatePanelBox(wxWindow* Parent, const wxString& Label, const wxPoint& Position,
                            const wxSize& Size);
// An empty text of a fixed size that shows Word when its state is on. The
// font may be wider than Width allows for the word; the text then grows to
// fit it, so the word is never cut short.
wxStaticText* CreatePanelIndicator(wxWindow* Parent, int Width, const wxString& Word, int Height);

// GTK's drop-down button takes more of a list's width than planned for: a
// list grows until Longest shows whole. It never shrinks.
void FitPanelList(wxComboBox* List, const wxString& Longest);
// A text placed beside a 23-pixel control moves down onto its mid-line.
void CentrePanelText(wxStaticText* Text);

// The point just right of Rect with a gap, on Rect's own top.
inline wxPoint RightOf(const wxRect& Rect, int Gap)
{
    return wxPoint(Rect.GetRight() + Gap, Rect.y);
}

// The point just below Rect with a gap, on Rect's own left.
inline wxPoint Below(const wxRect& Rect, int Gap)
{
    return wxPoint(Rect.x, Rect.GetBottom() + Gap);
}

// A spectrum offers this many resolutions.
constexpr unsigned PanelRBWCount = TResolutionLadder::Count;
// Fills an RBW list with the resolutions RBWs holds and selects Index.
void FillRBWList(wxComboBox* List, const double* RBWs, uint32_t Index);
