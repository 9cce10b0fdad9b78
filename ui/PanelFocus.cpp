#include "ui/PanelFocus.h"

#include <wx/panel.h>

namespace
{

// The toolkit has a panel take the focus itself only while none of its
// children can take it (it sets this whenever children come or go), and there
// is no call that reads the setting back.
bool TakesFocusItself(const wxWindow* Panel)
{
    if (!Panel->AcceptsFocus())
        return false;
    for (const wxWindow* Child : Panel->GetChildren())
        if (Panel->IsClientAreaChild(Child) && Child->AcceptsFocusRecursively())
            return false;
    return true;
}

} // namespace

void FocusPanelItself(wxPanel* Panel)
{
    // GTK lets a panel with focusable children take no focus of its own, so
    // it may hold the focus just for this move. Left focusable, it would keep
    // a place of its own in the tab order and swallow a Tab press every round.
    const bool CouldFocus = TakesFocusItself(Panel);
    Panel->SetCanFocus(true);
    Panel->SetFocusIgnoringChildren();
    Panel->SetCanFocus(CouldFocus);
}
