#pragma once

#include <wx/defs.h>
#include <wx/gdicmn.h>

class wxComboBox;
class wxStaticText;
class wxString;
class wxToggleButton;
class wxWindow;

// The controls of the main window's rows, each named as the window's pixel
// tests and accessibility tools know them.

// A read-only drop-down list.
wxComboBox* CreateList(wxWindow* Parent, wxWindowID Id, const wxSize& Size);
// GTK draws a drop-down list's button and padding about 30 pixels wider than
// the creation widths allow for, which leaves only the first characters of an
// entry visible. A list grows to show its widest entry; it never shrinks, so
// the rows do not jump when a list is refilled. True when it grew.
bool FitList(wxComboBox* List);
wxToggleButton* CreateToggle(wxWindow* Parent, wxWindowID Id, const wxString& Label,
                             const wxSize& Size);
wxStaticText* CreateLabel(wxWindow* Parent, const wxString& Text);
