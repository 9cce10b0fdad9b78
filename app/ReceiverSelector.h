#pragma once

#include "contract/VesmerAPI.h"

#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>

// Lets the user pick one of several receivers: one radio button per receiver,
// in the enumerator's order, labelled with its serial number. After wxID_OK,
// GetSelectedIndex says which; the caller opens it. Receivers with equal
// serial numbers are told apart only by their place in the list.
class TReceiverSelector : public wxDialog
{
public:
    // Enumerator is read while the dialog is built and not kept.
    explicit TReceiverSelector(IVesmerDeviceEnumerator* Enumerator);
    ~TReceiverSelector() override;

    int GetSelectedIndex() const { return m_selectedIndex; }

private:
    void OnOK(wxCommandEvent& Event);

    wxRadioBox* m_radioBox;
    wxButton* m_okButton;
    wxButton* m_cancelButton;
    int m_selectedIndex;
};
