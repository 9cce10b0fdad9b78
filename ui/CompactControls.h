#pragma once

class wxString;
class wxWindow;

// The channel panel places its controls at fixed 23-pixel heights and narrow
// widths. GTK's default theme pads entries, drop-down buttons and sliders for
// larger controls, which clips their text and leaves a 23-pixel slider no room
// for its trough. This trims that padding for the descendants of Window only.
void UseCompactControls(wxWindow* Window);

// The width a compact entry of Window's font needs to show Text whole: the
// text, the entry's padding and border on both sides, and the caret.
int GetCompactEntryWidth(const wxWindow* Window, const wxString& Text);
// The width a compact drop-down list needs to show the entry Text whole.
int GetCompactListWidth(const wxWindow* Window, const wxString& Text);
