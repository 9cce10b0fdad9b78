#pragma once

#include <functional>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/panel.h>
#include <wx/string.h>

#include "tests/gui/WxPrint.h"

// Helpers for tests that drive real windows on an X display (Xvfb).
// Everything runs on the GUI thread; nothing here waits on a clock except the
// short pauses that let the X server answer, bounded by a number of rounds.

// Handles what is queued: pending (posted) events, toolkit and X events, then
// idle events for every window.
void PumpEvents();
// Pumps until Done returns true or Rounds pumps have passed; returns Done().
bool PumpUntil(const std::function<bool()>& Done, int Rounds = 200);

// A shown top-level frame holding one panel that fills its client area. The
// frame uses a 14-pixel sans-serif font like the program's windows, so
// children inherit it. Destroy it with DestroyFrame.
struct TTestFrame
{
    wxFrame* Frame;
    wxPanel* Panel;
};
TTestFrame CreateTestFrame(const wxSize& ClientSize = wxSize(600, 400));
void DestroyFrame(TTestFrame& Frame);

// Keyboard focus: gives it and waits until the toolkit reports it; returns
// whether Window has the focus now.
bool GiveFocus(wxWindow* Window);
// Moves the focus to the frame's panel itself.
bool TakeFocus(TTestFrame& Frame);

// Real input through the X server (XTest); the focused window receives keys.
// Text: ASCII letters, digits, blanks and "+-.,".
void TypeText(const wxString& Text);
void PressKey(int KeyCode);
void ClickAt(wxWindow* Window, const wxPoint& ClientPoint);
void DragFromTo(wxWindow* Window, const wxPoint& From, const wxPoint& To);

// A key-down event handed straight to Window's handlers, without the X server.
void SendKeyDown(wxWindow* Window, int KeyCode);
// A mouse event of Type at ClientPoint handed straight to Window's handlers.
void SendMouse(wxWindow* Window, wxEventType Type, const wxPoint& ClientPoint);

// Repaints Window now and reads its client area back from the screen.
wxImage CaptureClientArea(wxWindow* Window);
wxColour PixelAt(const wxImage& Image, int X, int Y);
// How many pixels of Image (inside Rect, or all) have exactly this colour.
int CountColour(const wxImage& Image, const wxColour& Colour, const wxRect& Rect = wxRect());
