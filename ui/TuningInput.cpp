/*
 * Binds wheel, key and click handlers to a window so that they report signed step counts to a
 * callback. The wheel handler keeps a shared remainder of rotation across events. The key handler
 * maps keys through KeySteps and passes keys it does not use on with Skip. A click handler gives
 * windows other than text controls the focus, so their keys reach the key handler.
 */
#include "ui/TuningInput.h"

#include <memory>
#include <wx/textctrl.h>
#include <wx/window.h>

namespace
{

// Steps for Page Up and Page Down, and per wheel notch with Shift or Ctrl.
constexpr int ManySteps = 10;

// Steps of a key, 0 for keys that do not tune.
int KeySteps(int KeyCode, bool InText)
{
    switch (KeyCode)
    {
    case WXK_UP:
    case WXK_NUMPAD_UP:
        return 1;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
        return -1;
    case WXK_RIGHT:
    case WXK_NUMPAD_RIGHT:
        // In a text control Left and Right give 0, so the key is skipped and moves the cursor.
        return InText ? 0 : 1;
    case WXK_LEFT:
    case WXK_NUMPAD_LEFT:
        return InText ? 0 : -1;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
        return ManySteps;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN:
        return -ManySteps;
    default:
        return 0;
    }
}

} // namespace

void BindTuningInput(wxWindow* Window, std::function<void(int Steps)> Tune)
{
    // Null for any window that is not a text control; this decides the key map and whether the
    // click handler is bound.
    auto* Text = dynamic_cast<wxTextCtrl*>(Window);
    // Smooth-scrolling wheels send parts of a notch; they add up.
    auto Rotation = std::make_shared<int>(0);

    Window->Bind(wxEVT_MOUSEWHEEL,
                 [Tune, Rotation](wxMouseEvent& Event)
                 {
                     // Horizontal wheels and a non-positive delta are passed on; the delta check
                     // also keeps the division below from dividing by zero.
                     if (Event.GetWheelAxis() != wxMOUSE_WHEEL_VERTICAL ||
                         Event.GetWheelDelta() <= 0)
                     {
                         Event.Skip();
                         return;
                     }
                     *Rotation += Event.GetWheelRotation();
                     // Division truncates toward zero and the remainder keeps its sign: with delta
                     // 120, rotations 40, 40, 50 give 0, 0, then 130 / 120 = 1 notch with 10 left
                     // over.
                     const int Notches = *Rotation / Event.GetWheelDelta();
                     *Rotation -= Notches * Event.GetWheelDelta();
                     if (Notches == 0)
                         return;
                     const bool Many = Event.ShiftDown() || Event.ControlDown();
                     Tune(Notches * (Many ? ManySteps : 1));
                 });

    Window->Bind(wxEVT_KEY_DOWN,
                 [Tune, Text](wxKeyEvent& Event)
                 {
                     const int Steps = KeySteps(Event.GetKeyCode(), Text != nullptr);
                     // Arrows with any modifier go on to the toolkit.
                     const bool Plain = !Event.HasAnyModifiers();
                     if (Steps == 0 || !Plain)
                     {
                         Event.Skip();
                         return;
                     }
                     // While a number is being typed the keys neither tune
                     // nor let the toolkit move the focus away from it, which
                     // would take the half-typed text.
                     if (Text && Text->IsModified())
                         return;
                     Tune(Steps);
                 });

    if (!Text)
        Window->Bind(wxEVT_LEFT_DOWN,
                     [Window](wxMouseEvent& Event)
                     {
                         // Skip lets the toolkit's own click handling run after the focus is
                         // taken.
                         Window->SetFocus();
                         Event.Skip();
                     });
}
