/*
 * Sends start-up errors through a replaceable message-box function that defaults to wxMessageBox.
 */
#include "app/StartupMessage.h"

#include <wx/msgdlg.h>

namespace
{
int ShowToolkitMessageBox(const wxString& Message, const wxString& Caption, long Style)
{
    return wxMessageBox(Message, Caption, Style, nullptr);
}

TMessageBoxFunction MessageBox = &ShowToolkitMessageBox;
} // namespace

void ShowStartupError(const wxString& Message)
{
    MessageBox(Message, "Vesmer SDK Demo", wxICON_ERROR);
}

TMessageBoxFunction SetMessageBoxFunction(TMessageBoxFunction Function)
{
    TMessageBoxFunction Previous = MessageBox;
    // Null restores the default, so MessageBox is never null when ShowStartupError calls it.
    MessageBox = Function ? Function : &ShowToolkitMessageBox;
    return Previous;
}
