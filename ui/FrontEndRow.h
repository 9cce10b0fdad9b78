#pragma once

#include <wx/event.h>

class TReceiver;
class wxBoxSizer;
class wxComboBox;
class wxStaticText;
class wxToggleButton;
class wxWindow;

// The bottom row of the main window: attenuator, preamplifier, the
// preselector band edges and Power. Its controls are children of the window
// (laid out in GetSizer); each user change goes to one receiver setter and
// the controls follow the receiver's notifications through the Update
// routines. While the receiver is off, all but Power are disabled.
class TFrontEndRow
{
public:
    TFrontEndRow(wxWindow* Parent, TReceiver* Receiver);
    TFrontEndRow(const TFrontEndRow&) = delete;
    TFrontEndRow& operator=(const TFrontEndRow&) = delete;

    wxBoxSizer* GetSizer() const { return m_sizer; }
    // Fills the lists from the receiver and loads every control.
    void InitControls();
    // Widens the lists to their entries; true when one grew.
    bool FitLists();

    void UpdateAttenuator();
    void UpdatePreamp();
    void UpdatePreselectors();
    // Power and, as they follow it, the other controls.
    void UpdatePowerState();

    // Switches the receiver with the busy cursor shown and the Power button
    // repainted first, so it shows the new state during the switch.
    void SwitchPower(bool Power);

private:
    void OnToggleButton(wxCommandEvent& Event);
    void OnComboBox(wxCommandEvent& Event);

    TReceiver* m_receiver;
    wxBoxSizer* m_sizer;
    wxStaticText* m_attenuatorLabel;
    wxComboBox* m_attenuatorCombo;
    wxToggleButton* m_preampButton;
    wxStaticText* m_preselectorsLabel;
    wxComboBox* m_preselectorLowCombo;
    wxStaticText* m_preselectorDashLabel;
    wxComboBox* m_preselectorHighCombo;
    wxToggleButton* m_powerButton;
};
