#pragma once

#include <functional>

class wxWindow;

// Tuning by mouse wheel and keyboard over a window: one step per wheel notch
// (ten with Shift or Ctrl held), Up and Right one step up, Down and Left one
// step down, Page Up and Page Down ten steps. Tune receives the number of
// steps; what a step is and what it tunes is the caller's.
//
// Over a text control only Up, Down, Page Up and Page Down tune, and only
// while its text is unchanged: while a number is being typed they do nothing
// at all (the toolkit would move the focus and take the half-typed text), and
// Left and Right always move the cursor. Any other window takes the focus when it
// is clicked, so that its keys reach it.
void BindTuningInput(wxWindow* Window, std::function<void(int Steps)> Tune);
