#pragma once

#include "receiver/ChangeCode.h"

#include <cstdint>
#include <vector>
#include <wx/event.h>
#include <wx/gdicmn.h>

class TFrequencyEdit;
class TReceiver;
struct TDemodulatorMode;
class wxComboBox;
class wxStaticBox;
class wxToggleButton;
class wxWindow;

// The channel panel's demodulator: one button per mode in a row, and under
// them the boxes of the modes' own settings (the AMS, DSB and ISB sidebands
// and the CW tone), each enabled only while its mode is on. The buttons and
// lists call the receiver's setters; the panel hands the change codes back.
//
// A wxEvtHandler so that its handlers, bound on the panel, go with it.
class TDemodulatorControls : public wxEvtHandler
{
public:
    // Makes the buttons right of the frequency edit at FrequencyRect, the
    // boxes under them, in tab order.
    TDemodulatorControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                         const wxRect& FrequencyRect);

    void FillLists();
    // The buttons show the mode at Index and are enabled while the receiver
    // is on; of the boxes only the one of the mode's own setting is.
    void UpdateMode(bool On, uint32_t Index, const TDemodulatorMode& Mode);
    // For the sideband and CW tone codes; the others change nothing here.
    void UpdateSetting(TChannelChange Code);

    unsigned GetModeCount() const { return static_cast<unsigned>(m_modeButtons.size()); }
    wxToggleButton* GetModeButton(unsigned Index) const;
    // The first box, under the first button, and the last box, right of which
    // the panel places what follows.
    wxRect GetFirstBoxRect() const;
    wxRect GetLastBoxRect() const;
    // Where the row of buttons ends on the right.
    int GetRight() const;

private:
    // Tests read the controls through it.
    friend class TRXPanelProbe;

    void OnModeButton(wxCommandEvent& Event);
    void OnSidebandList(wxCommandEvent& Event);
    void OnCWTone(wxNotifyEvent& Event);

    TReceiver* m_receiver;
    unsigned m_channel;
    std::vector<wxToggleButton*> m_modeButtons;
    wxStaticBox* m_amsBox;
    wxComboBox* m_amsSidebandList;
    wxStaticBox* m_dsbBox;
    wxComboBox* m_dsbSidebandList;
    wxStaticBox* m_isbBox;
    wxComboBox* m_isbSidebandList;
    wxStaticBox* m_cwBox;
    TFrequencyEdit* m_cwToneEdit;
};
