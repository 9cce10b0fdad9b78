#pragma once

#include <wx/menu.h>

// The main window's menu bar. It sits above the designed window, which keeps
// its layout and sizes below it: the frame grows by the bar's height.
//
// File ends with Quit; commands that open or write files go above it
// (InsertFileItem).
class TMainMenu : public wxMenuBar
{
public:
    // Menu ids live apart from the control ids of the window and its panels.
    enum
    {
        ID_QUIT = wxID_EXIT,
        ID_FIRST = wxID_HIGHEST + 500,
        // Ids from here on are free for the items other parts of the window add.
        ID_NEXT_FREE = ID_FIRST + 50
    };

    TMainMenu();

    wxMenu* GetFileMenu() const { return m_fileMenu; }
    // Adds a command to File above the separator that keeps Quit apart.
    wxMenuItem* InsertFileItem(int Id, const wxString& Text, const wxString& Help = wxString());

private:
    wxMenu* m_fileMenu;
    size_t m_fileItemCount;
};
