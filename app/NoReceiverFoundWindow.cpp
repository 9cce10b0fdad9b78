/*
 * Builds a dialog with the explanation text above a row of three buttons. Try again and Run in
 * demo mode end the modal loop with their own ids. Cancel has no handler because its wxID_CANCEL
 * id lets the dialog's default handling end the loop with that result.
 */
#include "app/NoReceiverFoundWindow.h"

#include "ui/AppFont.h"

#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{
const wxString Explanation = "No Vesmer receiver has been found.\n\n"
                             "This may mean that either no receiver is connected,\n"
                             "or it is not powered, or its driver was not\n"
                             "loaded in time before this application was executed.\n\n"
                             "In the demo mode, a simulated 15 MHz signal,\n"
                             "amplitude-modulated with 1 kHz tone, is provided.";
} // namespace

TNoReceiverFoundWindow::TNoReceiverFoundWindow()
    : wxDialog(nullptr, wxID_ANY, "Vesmer SDK Demo", wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE, "dialog")
{
    SetFont(*AppFont);
    wxBoxSizer* Sizer = new wxBoxSizer(wxVERTICAL);
    wxStaticText* Text = new wxStaticText(this, wxID_ANY, Explanation, wxDefaultPosition,
                                          wxDefaultSize, wxALIGN_CENTRE, "staticText");
    // Proportion 1 gives the text all spare height below its 20-pixel top margin. The buttons keep
    // a 20-pixel margin below them.
    Sizer->Add(Text, 1, wxALIGN_CENTRE | wxTOP, 20);
    wxBoxSizer* Buttons = new wxBoxSizer(wxHORIZONTAL);
    Sizer->Add(Buttons, 0, wxALIGN_CENTRE | wxBOTTOM, 20);

    // These ids are both the handlers' Bind keys and the modal results callers compare against.
    // Changing one means changing both.
    m_tryAgainButton = new wxButton(this, wxID_RETRY, "Try again", wxDefaultPosition,
                                    wxSize(65, 23), 0, wxDefaultValidator, "button");
    m_demoButton = new wxButton(this, wxID_DEFAULT, "Run in demo mode", wxDefaultPosition,
                                wxSize(110, 23), 0, wxDefaultValidator, "button");
    m_cancelButton = new wxButton(this, wxID_CANCEL, "Cancel", wxDefaultPosition, wxSize(65, 23), 0,
                                  wxDefaultValidator, "button");
    Buttons->Add(m_tryAgainButton, 0, wxALIGN_CENTRE, 0);
    Buttons->AddSpacer(4);
    Buttons->Add(m_demoButton, 0, wxALIGN_CENTRE, 0);
    Buttons->AddSpacer(4);
    Buttons->Add(m_cancelButton, 0, wxALIGN_CENTRE, 0);

    // The dialog keeps its own size whatever the text needs.
    SetSizer(Sizer);
    SetClientSize(300, 193);
    // Layout is needed after the explicit client size, so the sizer places the children within
    // that size rather than the old one.
    Layout();
    CentreOnScreen(wxBOTH);
    Bind(wxEVT_BUTTON, &TNoReceiverFoundWindow::OnTryAgain, this, wxID_RETRY);
    // The demo choice is reported as wxID_DEFAULT, which the caller treats as "run the demo".
    Bind(wxEVT_BUTTON, &TNoReceiverFoundWindow::OnRunDemo, this, wxID_DEFAULT);
}

TNoReceiverFoundWindow::~TNoReceiverFoundWindow() = default;

void TNoReceiverFoundWindow::OnTryAgain(wxCommandEvent&)
{
    EndModal(wxID_RETRY);
}

void TNoReceiverFoundWindow::OnRunDemo(wxCommandEvent&)
{
    EndModal(wxID_DEFAULT);
}
