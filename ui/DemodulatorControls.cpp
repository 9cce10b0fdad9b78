/*
 * Builds one channel's demodulator controls on a panel and keeps them in step with the receiver: a
 * row of mode toggle buttons, with the AMS, DSB and ISB sideband lists and the CW tone edit in
 * boxes under it. The constructor binds handlers on the panel by window id. User actions then
 * reach OnModeButton, OnSidebandList and OnCWTone, which pass the choice to the receiver for
 * m_channel. The receiver's state comes back through UpdateMode and UpdateSetting. The list
 * indices used on both ways assume the Lower, Upper, Both order in which FillLists appends the
 * entries.
 */
#include "ui/DemodulatorControls.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/FrequencyEdit.h"
#include "ui/PanelControls.h"
#include "ui/WindowIds.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/statbox.h>
#include <wx/tglbtn.h>

namespace
{
// The sideband lists' entries, in list order; an unknown sideband shows as the last.
constexpr TSideband ListSidebands[] = {TSideband::Lower, TSideband::Upper, TSideband::Both};
// Must equal the length of ListSidebands, because both helpers below index that array with values
// up to this count minus one.
constexpr int ListSidebandCount = 3;

// Only the first two entries are searched, so Both and any unknown value map to the last index:
// Upper gives 1, while Both or 7 gives 2.
int SidebandToSelection(int32_t Sideband)
{
    for (int Selection = 0; Selection < ListSidebandCount - 1; Selection++)
        if (Sideband == static_cast<int32_t>(ListSidebands[Selection]))
            return Selection;
    return ListSidebandCount - 1;
}

// A selection past the end is clamped to the last entry, so 5 gives Both; negative selections
// never get here because OnSidebandList returns on them.
int32_t SelectionToSideband(int Selection)
{
    return static_cast<int32_t>(ListSidebands[std::min(Selection, ListSidebandCount - 1)]);
}
} // namespace

TDemodulatorControls::TDemodulatorControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                                           const wxRect& FrequencyRect)
    : m_receiver(Receiver), m_channel(Channel)
{
    const unsigned ModeCount = TReceiver::GetDemodulatorModeCount();
    // Buttons are 70 px wide on a 74 px pitch, which leaves a 4 px gap; mode 2 starts at
    // FrequencyRect.GetRight() + 152.
    for (unsigned Mode = 0; Mode < ModeCount; Mode++)
        m_modeButtons.push_back(CreatePanelToggle(
            Panel, WindowIds::FirstModeButton + Mode, TReceiver::GetDemodulatorModeName(Mode),
            wxPoint(FrequencyRect.GetRight() + 74 * Mode + 4, 0), wxSize(70, PanelControlHeight)));
    // One binding covers the whole id range, so the button ids must stay consecutive from
    // FirstModeButton.
    Panel->Bind(wxEVT_TOGGLEBUTTON, &TDemodulatorControls::OnModeButton, this,
                WindowIds::FirstModeButton, WindowIds::FirstModeButton + ModeCount - 1);

    // Placed under the first button, so at least one mode must exist when this runs.
    m_amsBox = CreatePanelBox(Panel, "AMS sideband", Below(m_modeButtons[0]->GetRect(), 1),
                              wxSize(85, 51));
    wxPoint Box = m_amsBox->GetPosition();
    m_amsSidebandList = CreatePanelList(Panel, WindowIds::AMSSideband, Box + wxPoint(8, 18),
                                        wxSize(70, PanelControlHeight));

    // Each box is placed right of the previous box's rect, so the boxes must be created in this
    // order.
    m_dsbBox =
        CreatePanelBox(Panel, "DSB sideband", RightOf(m_amsBox->GetRect(), 4), wxSize(85, 51));
    Box = m_dsbBox->GetPosition();
    m_dsbSidebandList = CreatePanelList(Panel, WindowIds::DSBSideband, Box + wxPoint(8, 18),
                                        wxSize(70, PanelControlHeight));

    m_isbBox =
        CreatePanelBox(Panel, "ISB sideband", RightOf(m_dsbBox->GetRect(), 4), wxSize(80, 51));
    Box = m_isbBox->GetPosition();
    m_isbSidebandList = CreatePanelList(Panel, WindowIds::ISBSideband, Box + wxPoint(8, 18),
                                        wxSize(65, PanelControlHeight));
    // All three lists get the width measured for the text " Upper".
    for (wxComboBox* List : {m_amsSidebandList, m_dsbSidebandList, m_isbSidebandList})
        FitPanelList(List, " Upper");
    // The range binding passes every id from AMSSideband to ISBSideband; the handler's switch
    // ignores the ids it does not know.
    Panel->Bind(wxEVT_COMBOBOX, &TDemodulatorControls::OnSidebandList, this, WindowIds::AMSSideband,
                WindowIds::ISBSideband);

    m_cwBox = CreatePanelBox(Panel, "CW tone", RightOf(m_isbBox->GetRect(), 4), wxSize(70, 51));
    Box = m_cwBox->GetPosition();
    // Starts at 800 Hz and accepts 1 to 20000 Hz.
    m_cwToneEdit = new TFrequencyEdit(Panel, WindowIds::CWTone, 800, 1, 20000, Box + wxPoint(6, 18),
                                      wxSize(59, PanelControlHeight));
    m_cwToneEdit->SetUnit(TFrequencyEdit::UNIT_HZ);
    Panel->Bind(EVT_NUMERIC_EDIT_CHANGED, &TDemodulatorControls::OnCWTone, this, WindowIds::CWTone);
}

// An index past the last button gives nullptr instead of failing.
wxToggleButton* TDemodulatorControls::GetModeButton(unsigned Index) const
{
    return Index < m_modeButtons.size() ? m_modeButtons[Index] : nullptr;
}

wxRect TDemodulatorControls::GetFirstBoxRect() const
{
    return m_amsBox->GetRect();
}

wxRect TDemodulatorControls::GetLastBoxRect() const
{
    return m_cwBox->GetRect();
}

int TDemodulatorControls::GetRight() const
{
    // Indexes the last button, so this needs at least one mode.
    return m_modeButtons.back()->GetRect().GetRight();
}

void TDemodulatorControls::FillLists()
{
    for (wxComboBox* List : {m_amsSidebandList, m_dsbSidebandList, m_isbSidebandList})
        for (const char* Entry : {" Lower", " Upper", " Both"})
            List->Append(Entry);
}

// An Index past the last button leaves every button unpressed; when On is false, every button, box
// and list is disabled.
void TDemodulatorControls::UpdateMode(bool On, uint32_t Index, const TDemodulatorMode& Mode)
{
    for (unsigned Button = 0; Button < m_modeButtons.size(); Button++)
    {
        m_modeButtons[Button]->SetValue(Button == Index);
        m_modeButtons[Button]->Enable(On);
    }

    // Mode.Control holds a single value, so at most one of the four settings boxes is enabled.
    const bool AMS = On && Mode.Control == TModeControl::AMSSideband;
    const bool DSB = On && Mode.Control == TModeControl::DSBSideband;
    const bool ISB = On && Mode.Control == TModeControl::ISBSideband;
    const bool CW = On && Mode.Control == TModeControl::CWTone;
    m_amsBox->Enable(AMS);
    m_amsSidebandList->Enable(AMS);
    m_dsbBox->Enable(DSB);
    m_dsbSidebandList->Enable(DSB);
    m_isbBox->Enable(ISB);
    m_isbSidebandList->Enable(ISB);
    m_cwBox->Enable(CW);
    m_cwToneEdit->Enable(CW);
}

void TDemodulatorControls::UpdateSetting(TChannelChange Code)
{
    switch (Code)
    {
    case TChannelChange::AMSSideband:
        // The receiver's value is mapped to a list index; a value the list does not know selects
        // the last entry.
        m_amsSidebandList->SetSelection(SidebandToSelection(m_receiver->GetAMSSideband(m_channel)));
        break;
    case TChannelChange::DSBSideband:
        m_dsbSidebandList->SetSelection(SidebandToSelection(m_receiver->GetDSBSideband(m_channel)));
        break;
    case TChannelChange::ISBSideband:
        m_isbSidebandList->SetSelection(SidebandToSelection(m_receiver->GetISBSideband(m_channel)));
        break;
    case TChannelChange::CWTone:
        m_cwToneEdit->SetNumericValue(m_receiver->GetCWTone(m_channel));
        break;
    default:
        break;
    }
}

void TDemodulatorControls::OnModeButton(wxCommandEvent& Event)
{
    // The subtraction is unsigned, so an id below FirstModeButton wraps to a large value and fails
    // the check below.
    const unsigned Mode = static_cast<unsigned>(Event.GetId() - WindowIds::FirstModeButton);
    if (Mode >= m_modeButtons.size())
        return;
    wxToggleButton* Button = m_modeButtons[Mode];
    // Releasing the pressed button presses it again, so exactly the current mode stays shown.
    if (Button->GetValue())
        m_receiver->SetDemodulatorMode(m_channel, Mode);
    else
        // The active mode cannot be switched off.
        Button->SetValue(true);
}

void TDemodulatorControls::OnSidebandList(wxCommandEvent& Event)
{
    const int Selection = Event.GetSelection();
    // A negative selection means no entry is chosen, so nothing is sent.
    if (Selection < 0)
        return;
    const int32_t Sideband = SelectionToSideband(Selection);
    switch (Event.GetId())
    {
    case WindowIds::AMSSideband:
        m_receiver->SetAMSSideband(m_channel, Sideband);
        break;
    case WindowIds::DSBSideband:
        m_receiver->SetDSBSideband(m_channel, Sideband);
        break;
    case WindowIds::ISBSideband:
        m_receiver->SetISBSideband(m_channel, Sideband);
        break;
    default:
        break;
    }
}

void TDemodulatorControls::OnCWTone(wxNotifyEvent&)
{
    // The edit's bounds of 1 to 20000 fit into int32_t.
    m_receiver->SetCWTone(m_channel, static_cast<int32_t>(m_cwToneEdit->GetNumericValue()));
}
