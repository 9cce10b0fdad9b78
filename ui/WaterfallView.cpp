/*
 * Ties the View menu's waterfall items to the waterfalls they show, and applies colours and level
 * ranges to every waterfall alike. Each menu id maps to a list of waterfalls: one for DDC1 and one
 * for IF, and every channel's for DDC2. Showing or hiding a list sets its check mark, toggles each
 * waterfall in it and tells the owner to change the window height by one default waterfall height.
 * A single handler covers the ids from the DDC1 item through the last colour item and routes them
 * by id. The getters read only the DDC1 waterfall, which relies on the setters having given all
 * waterfalls the same values.
 */
#include "ui/WaterfallView.h"

#include "ui/MainMenu.h"
#include "ui/Waterfall.h"
#include "ui/WaterfallColours.h"

#include <wx/msgdlg.h>
#include <wx/textdlg.h>
#include <wx/tokenzr.h>

namespace
{

// Levels a spectrum can show.
constexpr long LowestLevel = -200;
// These are the bounds the range dialog accepts, and its error message prints them.
constexpr long HighestLevel = 50;

} // namespace

const int TWaterfallView::MenuIds[3] = {TMainMenu::ID_DDC1_WATERFALL, TMainMenu::ID_DDC2_WATERFALL,
                                        TMainMenu::ID_IF_WATERFALL};

TWaterfallView::TWaterfallView(wxWindow* Frame, TMainMenu* Menu, TWaterfall* DDC1,
                               std::vector<TWaterfall*> DDC2, TWaterfall* IF,
                               std::function<void(int)> Grow)
    : m_frame(Frame), m_menu(Menu), m_ddc1(DDC1), m_ddc2(std::move(DDC2)), m_if(IF),
      m_grow(std::move(Grow))
{
    // One binding covers a contiguous id range; OnViewMenu ignores any id in that range that it
    // does not handle.
    Frame->Bind(wxEVT_MENU, &TWaterfallView::OnViewMenu, this, TMainMenu::ID_DDC1_WATERFALL,
                TMainMenu::ID_WATERFALL_COLOURS_LAST);
}

std::vector<TWaterfall*> TWaterfallView::GetWaterfalls(int MenuId) const
{
    switch (MenuId)
    {
    case TMainMenu::ID_DDC1_WATERFALL:
        return {m_ddc1};
    case TMainMenu::ID_IF_WATERFALL:
        return {m_if};
    case TMainMenu::ID_DDC2_WATERFALL:
        // Returns a copy. An empty DDC2 list makes the item count as hidden and makes
        // ShowWaterfalls do nothing.
        return m_ddc2;
    }
    return {};
}

bool TWaterfallView::AreWaterfallsShown(int MenuId) const
{
    const std::vector<TWaterfall*> Waterfalls = GetWaterfalls(MenuId);
    // The first waterfall speaks for its whole list, because ShowWaterfalls always changes them
    // together.
    return !Waterfalls.empty() && Waterfalls.front()->IsShown();
}

void TWaterfallView::ShowWaterfalls(int MenuId, bool Show)
{
    const std::vector<TWaterfall*> Waterfalls = GetWaterfalls(MenuId);
    if (Waterfalls.empty())
        return;
    // The check mark is set even when nothing changes, so restoring a state also brings the menu
    // in line.
    m_menu->Check(MenuId, Show);
    // Without this return, a repeated show request would grow the window a second time.
    if (Waterfalls.front()->IsShown() == Show)
        return;
    for (TWaterfall* Waterfall : Waterfalls)
        Waterfall->Show(Show);
    // The channels' waterfalls share one place.
    m_grow(Show ? TWaterfall::DefaultHeight : -TWaterfall::DefaultHeight);
}

int TWaterfallView::GetShownHeight() const
{
    // Adds one DefaultHeight per shown menu item, matching what ShowWaterfalls passes to m_grow.
    int Height = 0;
    for (int Id : MenuIds)
        if (AreWaterfallsShown(Id))
            Height += TWaterfall::DefaultHeight;
    return Height;
}

void TWaterfallView::SetWaterfallColours(TWaterfallColours Colours)
{
    for (int Id : MenuIds)
        for (TWaterfall* Waterfall : GetWaterfalls(Id))
            Waterfall->SetColours(Colours);
    // The colour items take consecutive ids from ID_WATERFALL_COLOURS in enum order, so adding the
    // map's value gives its item.
    m_menu->Check(TMainMenu::ID_WATERFALL_COLOURS + static_cast<int>(Colours), true);
}

void TWaterfallView::SetWaterfallRange(bool Automatic, int32_t Low, int32_t High)
{
    for (int Id : MenuIds)
        for (TWaterfall* Waterfall : GetWaterfalls(Id))
        {
            Waterfall->SetRange(Low, High);
            Waterfall->SetAutoRange(Automatic);
        }
    m_menu->Check(TMainMenu::ID_WATERFALL_AUTO_RANGE, Automatic);
}

// Every waterfall looks alike: the DDC1 one answers for all.
TWaterfallColours TWaterfallView::GetColours() const
{
    return m_ddc1->GetColours();
}

bool TWaterfallView::IsAutoRange() const
{
    return m_ddc1->IsAutoRange();
}

int32_t TWaterfallView::GetManualLow() const
{
    return m_ddc1->GetManualLow();
}

int32_t TWaterfallView::GetManualHigh() const
{
    return m_ddc1->GetManualHigh();
}

void TWaterfallView::OnViewMenu(wxCommandEvent& Event)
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
        // Turning automatic on or off keeps the manual levels as they are.
        SetWaterfallRange(Event.IsChecked(), GetManualLow(), GetManualHigh());
        return;
    case TMainMenu::ID_WATERFALL_RANGE:
    {
        // The dialog opens with the current manual levels in the form it accepts, e.g. "-130 -40".
        const wxString Current = wxString::Format("%d %d", GetManualLow(), GetManualHigh());
        const wxString Text = wxGetTextFromUser(
            "Lowest and highest level in dB, for example -130 -40:", "Waterfall levels", Current,
            m_frame);
        // A cleared text field is treated the same as cancelling.
        if (Text.empty())
            return; // cancelled
        // Spaces, tabs or commas separate the numbers, so "-130,-40" parses as well as "-130 -40".
        wxStringTokenizer Words(Text, " \t,");
        long Low = 0;
        long High = 0;
        // The chain stops at the first failure. E.g. "-40 -130" fails Low < High, and "-130 60"
        // fails the upper bound.
        const bool Valid = Words.CountTokens() == 2 && Words.GetNextToken().ToLong(&Low) &&
                           Words.GetNextToken().ToLong(&High) && Low < High && Low >= LowestLevel &&
                           High <= HighestLevel;
        if (!Valid)
        {
            wxMessageBox(wxString::Format("Two levels from %ld to %ld dB, the lower first.",
                                          LowestLevel, HighestLevel),
                         "Waterfall levels", wxOK | wxICON_EXCLAMATION, m_frame);
            return;
        }
        // Typing in a range turns automatic ranging off.
        SetWaterfallRange(false, static_cast<int32_t>(Low), static_cast<int32_t>(High));
        return;
    }
    default:
        // Any other id in the bound range counts only if it falls among the Count colour items;
        // the rest are ignored.
        if (Id >= TMainMenu::ID_WATERFALL_COLOURS &&
            Id < TMainMenu::ID_WATERFALL_COLOURS + static_cast<int>(TWaterfallColours::Count))
            SetWaterfallColours(
                static_cast<TWaterfallColours>(Id - TMainMenu::ID_WATERFALL_COLOURS));
        return;
    }
}
