#include "ui/MainMenu.h"

#include "ui/WaterfallColours.h"

TMainMenu::TMainMenu() : m_fileMenu(new wxMenu), m_viewMenu(new wxMenu), m_fileItemCount(0)
{
    m_fileMenu->AppendSeparator();
    m_fileMenu->Append(ID_QUIT, "&Quit\tCtrl+Q", "End the program");
    Append(m_fileMenu, "&File");

    m_viewMenu->AppendCheckItem(ID_DDC1_WATERFALL, "DDC1 &waterfall",
                                "The history of the DDC1 spectrum, under it");
    m_viewMenu->AppendCheckItem(ID_DDC2_WATERFALL, "DDC2 w&aterfall",
                                "The history of each channel's DDC2 spectrum, under it");
    m_viewMenu->AppendCheckItem(ID_IF_WATERFALL, "&IF waterfall",
                                "The history of the IF spectrum, under it");
    m_viewMenu->AppendSeparator();
    wxMenu* Colours = new wxMenu;
    for (int Map = 0; Map < static_cast<int>(TWaterfallColours::Count); ++Map)
        Colours->AppendRadioItem(ID_WATERFALL_COLOURS + Map,
                                 GetColourMapName(static_cast<TWaterfallColours>(Map)));
    m_viewMenu->AppendSubMenu(Colours, "Waterfall &colours");
    m_viewMenu->AppendCheckItem(ID_WATERFALL_AUTO_RANGE, "Waterfall levels &automatic",
                                "Colours span from the noise floor to the peaks");
    m_viewMenu->Append(ID_WATERFALL_RANGE, "Waterfall &levels...",
                       "The lowest and highest level the colours span");
    m_viewMenu->Check(ID_WATERFALL_AUTO_RANGE, true);
    Append(m_viewMenu, "&View");
}

wxMenuItem* TMainMenu::InsertFileItem(int Id, const wxString& Text, const wxString& Help)
{
    return m_fileMenu->Insert(m_fileItemCount++, Id, Text, Help);
}
