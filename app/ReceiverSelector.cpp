#include "app/ReceiverSelector.h"

#include "ui/AppFont.h"

#include <cstring>
#include <wx/panel.h>

TReceiverSelector::TReceiverSelector(IVesmerDeviceEnumerator* Enumerator)
    : wxDialog(nullptr, wxID_ANY, "Vesmer SDK Demo", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    SetFont(*AppFont);
    // The only child of the dialog: the toolkit keeps it as large as the
    // client area, and the controls are placed on it.
    wxPanel* Panel = new wxPanel(this, wxID_ANY, wxPoint(0, 0), wxSize(100, 100),
                                 wxTAB_TRAVERSAL | wxNO_BORDER, "panel");

    const uint32_t Count = Enumerator->GetCount();
    wxArrayString Entries;
    Entries.Alloc(Count);
    for (uint32_t Index = 0; Index < Count; Index++)
    {
        VesmerDeviceInfo DeviceInfo = {};
        Enumerator->GetDeviceInfo(Index, &DeviceInfo, sizeof(DeviceInfo));
        // The text ends at its terminator, or at the end of its field in a
        // record that lacks one: never in the bytes that follow.
        const size_t Length = strnlen(DeviceInfo.SerialNumber, sizeof(DeviceInfo.SerialNumber));
        Entries.Add(wxString::Format("%s", wxString(DeviceInfo.SerialNumber, wxConvLibc, Length)));
    }

    const int Height = 20 * static_cast<int>(Count) + 25;
    m_radioBox = new wxRadioBox(Panel, wxID_ANY, "Select receiver to open", wxPoint(20, 20),
                                wxSize(130, Height), Entries, 0, wxRA_SPECIFY_ROWS,
                                wxDefaultValidator, "radioBox");
    m_okButton = new wxButton(Panel, wxID_OK, "OK", wxPoint(165, 20), wxSize(70, 23), 0,
                              wxDefaultValidator, "button");
    m_cancelButton = new wxButton(Panel, wxID_CANCEL, "Cancel", wxPoint(165, 50), wxSize(70, 23), 0,
                                  wxDefaultValidator, "button");
    m_selectedIndex = m_radioBox->GetSelection();

    const wxRect OK = m_okButton->GetRect();
    const wxRect List = m_radioBox->GetRect();
    SetClientSize(OK.GetRight() + 20, List.GetBottom() + 20);
    CentreOnScreen(wxBOTH);
    Bind(wxEVT_BUTTON, &TReceiverSelector::OnOK, this, wxID_OK);
}

TReceiverSelector::~TReceiverSelector() = default;

void TReceiverSelector::OnOK(wxCommandEvent&)
{
    m_selectedIndex = m_radioBox->GetSelection();
    EndModal(wxID_OK);
}
