#pragma once

#include <wx/button.h>
#include <wx/dialog.h>

// Shown when the scan finds no receiver: explains why that may be and offers
// to scan again, to run the simulated receiver, or to give up. It acts on
// nothing itself; its modal result says what the user chose: wxID_RETRY,
// wxID_DEFAULT (demo) or wxID_CANCEL (also the close box and Escape).
class TNoReceiverFoundWindow : public wxDialog
{
public:
    TNoReceiverFoundWindow();
    ~TNoReceiverFoundWindow() override;

private:
    void OnTryAgain(wxCommandEvent& Event);
    void OnRunDemo(wxCommandEvent& Event);

    wxButton* m_tryAgainButton;
    wxButton* m_demoButton;
    wxButton* m_cancelButton;
};
