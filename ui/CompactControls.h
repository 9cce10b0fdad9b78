#pragma once

class wxWindow;

// The channel panel places its controls at fixed 23-pixel heights and narrow
// widths. GTK's default theme pads entries, drop-down buttons and sliders for
// larger controls, which clips their text and leaves a 23-pixel slider no room
// for its trough. This trims that padding for the descendants of Window only.
void UseCompactControls(wxWindow* Window);
