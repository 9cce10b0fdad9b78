#pragma once

#include <wx/string.h>

// Start-up errors are shown in a message box with the program's caption and
// the error icon, without a parent window.
void ShowStartupError(const wxString& Message);

// What shows the message box: the toolkit's wxMessageBox, or a stand-in that
// a test installs to read what the user would have seen. Returns the one it
// replaces.
using TMessageBoxFunction = int (*)(const wxString& Message, const wxString& Caption, long Style);
TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction Function);
