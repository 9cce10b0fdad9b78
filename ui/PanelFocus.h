#pragma once

class wxPanel;

// Gives the keyboard focus to the panel itself rather than to one of its
// children, and leaves the panel as focusable as it was before.
void FocusPanelItself(wxPanel* Panel);
