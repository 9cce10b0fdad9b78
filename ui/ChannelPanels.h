#pragma once

#include <cstdint>
#include <memory>
#include <wx/event.h>

class TReceiver;
class TRXPanel;
class wxBoxSizer;
class wxToggleButton;
class wxWindow;

// The channel buttons (RX 1, RX 2, ...) and the channel panels: one of each
// per channel, children of the window. The button of the receiver's active
// channel is pressed and only its panel is shown; a click on another button
// makes that channel the active one.
class TChannelPanels
{
public:
    // The buttons go into ButtonRow, the panels into Column, which gives
    // them its spare height.
    TChannelPanels(wxWindow* Parent, TReceiver* Receiver, uint32_t ChannelCount,
                   wxBoxSizer* ButtonRow, wxBoxSizer* Column);
    TChannelPanels(const TChannelPanels&) = delete;
    TChannelPanels& operator=(const TChannelPanels&) = delete;

    uint32_t GetCount() const { return m_count; }
    TRXPanel* GetPanel(uint32_t Channel) const { return m_panels[Channel]; }

    void InitControls();
    // Presses the active channel's button and shows its panel; false when it
    // was shown already.
    bool UpdateActiveChannel();
    // For every panel alike.
    void UpdateState();
    void UpdateDDC2Span();
    void UpdateDDC2RBWList();
    void ReopenSound();

private:
    void OnRXButton(wxCommandEvent& Event);

    TReceiver* m_receiver;
    uint32_t m_count;
    std::unique_ptr<wxToggleButton*[]> m_buttons;
    std::unique_ptr<TRXPanel*[]> m_panels;
    TRXPanel* m_shownPanel = nullptr;
};
