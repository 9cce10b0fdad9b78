/*
 * Creates one toggle button and one TRXPanel per channel, owns the two pointer arrays, and keeps
 * the shown panel in step with the receiver's active channel. Every panel goes into the column,
 * with channel 0's shown and the others hidden. m_shownPanel stays null until the first
 * UpdateActiveChannel, which presses the matching button and swaps the visible panel. The other
 * update methods pass each call to every panel in channel order. A button click only asks the
 * receiver to change the active channel; buttons and panels are switched by UpdateActiveChannel,
 * not by the handler.
 */
#include "ui/ChannelPanels.h"

#include "receiver/Receiver.h"
#include "ui/RXPanel.h"
#include "ui/RowControls.h"
#include "ui/WindowIds.h"

#include <wx/sizer.h>
#include <wx/tglbtn.h>

TChannelPanels::TChannelPanels(wxWindow* Parent, TReceiver* Receiver, uint32_t ChannelCount,
                               wxBoxSizer* ButtonRow, wxBoxSizer* Column)
    : m_receiver(Receiver), m_count(ChannelCount), m_buttons(new wxToggleButton*[ChannelCount]),
      m_panels(new TRXPanel*[ChannelCount])
{
    for (uint32_t Channel = 0; Channel < ChannelCount; Channel++)
    {
        // Ids run consecutively from RXButton, so one Bind range covers them; labels count from 1,
        // so channel 0 reads "RX 1".
        m_buttons[Channel] = CreateToggle(Parent, WindowIds::RXButton + Channel,
                                          wxString::Format("RX %u", Channel + 1), wxSize(47, 23));
        ButtonRow->Add(m_buttons[Channel], 0, wxRIGHT, 4);
        m_panels[Channel] = new TRXPanel(Parent, m_receiver, Channel);
        Column->Add(m_panels[Channel], 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
        // Hidden panels take no room in the sizer.
        if (Channel != 0)
            m_panels[Channel]->Hide();
    }
    // With 4 channels the range is RXButton to RXButton + 3.
    Parent->Bind(wxEVT_TOGGLEBUTTON, &TChannelPanels::OnRXButton, this, WindowIds::RXButton,
                 WindowIds::RXButton + static_cast<int>(ChannelCount) - 1);
}

void TChannelPanels::InitControls()
{
    for (uint32_t Channel = 0; Channel < m_count; Channel++)
        m_panels[Channel]->InitControls();
}

bool TChannelPanels::UpdateActiveChannel()
{
    const uint32_t Active = m_receiver->GetActiveChannel();
    // The active channel is used as an index, so it must be below m_count.
    TRXPanel* Panel = m_panels[Active];
    if (m_shownPanel == Panel)
        return false;
    for (uint32_t Channel = 0; Channel < m_count; Channel++)
        m_buttons[Channel]->SetValue(Channel == Active);
    Panel->Show();
    // Null only before the first call.
    if (m_shownPanel)
        m_shownPanel->Hide();
    m_shownPanel = Panel;
    return true;
}

void TChannelPanels::UpdateState()
{
    for (uint32_t Channel = 0; Channel < m_count; Channel++)
        m_panels[Channel]->UpdateState();
}

void TChannelPanels::UpdateDDC2Span()
{
    for (uint32_t Channel = 0; Channel < m_count; Channel++)
        m_panels[Channel]->UpdateDDC2Span();
}

void TChannelPanels::UpdateDDC2RBWList()
{
    for (uint32_t Channel = 0; Channel < m_count; Channel++)
        m_panels[Channel]->UpdateDDC2RBWList();
}

void TChannelPanels::ReopenSound()
{
    for (uint32_t Channel = 0; Channel < m_count; Channel++)
        m_panels[Channel]->ReopenSound();
}

void TChannelPanels::OnRXButton(wxCommandEvent& Event)
{
    // Subtracting the base id gives back the channel the constructor numbered.
    const uint32_t Channel = Event.GetId() - WindowIds::RXButton;
    if (Channel != m_receiver->GetActiveChannel())
        m_receiver->SetActiveChannel(Channel);
    else
        // The active channel's button cannot be released.
        m_buttons[Channel]->SetValue(true);
}
