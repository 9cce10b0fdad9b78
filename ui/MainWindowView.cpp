// The main window's View menu: the waterfalls, shown on demand below their
// spectra, and how they look.
#include "ui/MainWindow.h"

#include "ui/MainMenu.h"
#include "ui/RXPanel.h"
#include "ui/Waterfall.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/tokenzr.h>

namespace
{

// Levels a spectrum can show.
constexpr long LowestLevel = -200;
// LowestLevel and HighestLevel bound the levels dialog. RestoreSettings accepts the same -200 to
// 50 range for the saved waterfall levels.
constexpr long HighestLevel = 50;

} // namespace

// The DDC2 id yields one waterfall per channel. An id that is not a waterfall id yields an empty
// list.
std::vector<TWaterfall*> TMainWindow::GetWaterfalls(int MenuId) const
{
    std::vector<TWaterfall*> Waterfalls;
    switch (MenuId)
    {
    case TMainMenu::ID_DDC1_WATERFALL:
        Waterfalls.push_back(m_ddc1Waterfall);
        break;
    case TMainMenu::ID_IF_WATERFALL:
        Waterfalls.push_back(m_ifWaterfall);
        break;
    case TMainMenu::ID_DDC2_WATERFALL:
        for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
            Waterfalls.push_back(m_panels[Channel]->GetDDC2Waterfall());
        break;
    }
    return Waterfalls;
}

// The group's shown state is judged by its first waterfall. An empty group counts as hidden.
bool TMainWindow::AreWaterfallsShown(int MenuId) const
{
    const std::vector<TWaterfall*> Waterfalls = GetWaterfalls(MenuId);
    return !Waterfalls.empty() && Waterfalls.front()->IsShown();
}

// The menu check is set even when nothing changes, which keeps a restored setting and the menu in
// step. The early return then avoids resizing the frame a second time.
void TMainWindow::ShowWaterfalls(int MenuId, bool Show)
{
    const std::vector<TWaterfall*> Waterfalls = GetWaterfalls(MenuId);
    if (Waterfalls.empty())
        return;
    m_menu->Check(MenuId, Show);
    if (Waterfalls.front()->IsShown() == Show)
        return;
    for (TWaterfall* Waterfall : Waterfalls)
        Waterfall->Show(Show);

    // The frame takes the waterfall's height (the channels' waterfalls share
    // one place), so every other part keeps its size.
    const int Change = Show ? TWaterfall::DefaultHeight : -TWaterfall::DefaultHeight;
    const wxSize Client = GetClientSize();
    // The minimum size is cleared first, so the old minimum cannot block a shrink when a waterfall
    // is hidden. It is then set again for the new set of visible parts.
    SetMinSize(wxDefaultSize);
    SetClientSize(Client.x, Client.y + Change);
    SetMinSize(GetSmallestSize());
    Layout();
}

// Starts from the designed client size and adds one DefaultHeight per shown group, with the
// channels' DDC2 waterfalls counting once. It adds the playback bar plus the 4 pixels of margin
// that SetPlayback gives it. For example, with DDC1 and IF shown, the height grows by twice
// DefaultHeight.
wxSize TMainWindow::GetSmallestSize() const
{
    wxSize Client = DesignedClientSize;
    for (int Id :
         {TMainMenu::ID_DDC1_WATERFALL, TMainMenu::ID_DDC2_WATERFALL, TMainMenu::ID_IF_WATERFALL})
        if (AreWaterfallsShown(Id))
            Client.y += TWaterfall::DefaultHeight;
    if (m_playbackBar)
        Client.y += m_playbackBar->GetBestSize().GetHeight() + 4;
    return ClientToWindowSize(Client);
}

// Every waterfall gets the same colours. The menu item is found by offsetting ID_WATERFALL_COLOURS
// by the enumerator's value.
void TMainWindow::SetWaterfallColours(TWaterfallColours Colours)
{
    for (int Id :
         {TMainMenu::ID_DDC1_WATERFALL, TMainMenu::ID_DDC2_WATERFALL, TMainMenu::ID_IF_WATERFALL})
        for (TWaterfall* Waterfall : GetWaterfalls(Id))
            Waterfall->SetColours(Colours);
    m_menu->Check(TMainMenu::ID_WATERFALL_COLOURS + static_cast<int>(Colours), true);
}

// The manual levels are stored even when automatic is on. Turning automatic off later falls back
// to them, since OnViewMenu passes the DDC1 waterfall's manual levels.
void TMainWindow::SetWaterfallRange(bool Automatic, int32_t Low, int32_t High)
{
    for (int Id :
         {TMainMenu::ID_DDC1_WATERFALL, TMainMenu::ID_DDC2_WATERFALL, TMainMenu::ID_IF_WATERFALL})
        for (TWaterfall* Waterfall : GetWaterfalls(Id))
        {
            Waterfall->SetRange(Low, High);
            Waterfall->SetAutoRange(Automatic);
        }
    m_menu->Check(TMainMenu::ID_WATERFALL_AUTO_RANGE, Automatic);
}

void TMainWindow::OnViewMenu(wxCommandEvent& Event)
{
    const int Id = Event.GetId();
    switch (Id)
    {
    case TMainMenu::ID_DDC1_WATERFALL:
    case TMainMenu::ID_DDC2_WATERFALL:
    case TMainMenu::ID_IF_WATERFALL:
        ShowWaterfalls(Id, Event.IsChecked());
        return;
    case TMainMenu::ID_WATERFALL_AUTO_RANGE:
        SetWaterfallRange(Event.IsChecked(), m_ddc1Waterfall->GetManualLow(),
                          m_ddc1Waterfall->GetManualHigh());
        return;
    case TMainMenu::ID_WATERFALL_RANGE:
    {
        const wxString Current = wxString::Format("%d %d", m_ddc1Waterfall->GetManualLow(),
                                                  m_ddc1Waterfall->GetManualHigh());
        const wxString Text = wxGetTextFromUser(
            "Lowest and highest level in dB, for example -130 -40:", "Waterfall levels", Current,
            this);
        // An empty reply is treated as a cancel.
        if (Text.empty())
            return; // cancelled
        // Levels may be separated by spaces, tabs or commas, as in "-130 -40" or "-130,-40".
        wxStringTokenizer Words(Text, " \t,");
        long Low = 0;
        long High = 0;
        // The reply needs exactly two integers, the lower first and both within LowestLevel to
        // HighestLevel. "-40 -130" fails because the lower level is not first.
        const bool Valid = Words.CountTokens() == 2 && Words.GetNextToken().ToLong(&Low) &&
                           Words.GetNextToken().ToLong(&High) && Low < High && Low >= LowestLevel &&
                           High <= HighestLevel;
        if (!Valid)
        {
            wxMessageBox(wxString::Format("Two levels from %ld to %ld dB, the lower first.",
                                          LowestLevel, HighestLevel),
                         "Waterfall levels", wxOK | wxICON_EXCLAMATION, this);
            return;
        }
        // Choosing levels by hand also turns automatic range off.
        SetWaterfallRange(false, static_cast<int32_t>(Low), static_cast<int32_t>(High));
        return;
    }
    default:
        // Only ids within the colours block are acted on. Any other id is ignored.
        if (Id >= TMainMenu::ID_WATERFALL_COLOURS &&
            Id < TMainMenu::ID_WATERFALL_COLOURS + static_cast<int>(TWaterfallColours::Count))
            SetWaterfallColours(
                static_cast<TWaterfallColours>(Id - TMainMenu::ID_WATERFALL_COLOURS));
        return;
    }
}
