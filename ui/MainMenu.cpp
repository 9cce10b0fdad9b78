#include "ui/MainMenu.h"

TMainMenu::TMainMenu() : m_fileMenu(new wxMenu), m_fileItemCount(0)
{
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_QUIT, "&Quit\tCtrl+Q", "End the program");
    Append(m_fileMenu, "&File");
}

wxMenuItem* TMainMenu::InsertFileItem(int Id, const wxString& Text, const wxString& Help)
{
    return m_fileMenu->Insert(m_fileItemCount++, Id, Text, Help);
}
