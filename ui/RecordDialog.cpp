/*
 * Shows the recording choices taken from a TChoice, and GetChoice reads the controls back into a
 * new TChoice. The three check boxes pick the streams, the radio box picks WAV or SigMF, and the
 * picker picks the folder. The OK button, relabelled Record, is enabled by an update-UI handler
 * only while at least one stream is ticked and the folder path is not empty.
 */
#include "ui/RecordDialog.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filepicker.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

TRecordDialog::TRecordDialog(wxWindow* Parent, uint32_t Channel, const TChoice& Choice)
    : wxDialog(Parent, wxID_ANY, "Record")
{
    wxBoxSizer* Sizer = new wxBoxSizer(wxVERTICAL);
    Sizer->Add(new wxStaticText(this, wxID_ANY, "Record:"), 0, wxALL, 8);
    m_ddc1 = new wxCheckBox(this, wxID_ANY, "The DDC1 band (I/Q)");
    // Channels count from 0 in code but from 1 on screen: channel 0 is shown as "RX 1".
    m_ddc2 = new wxCheckBox(this, wxID_ANY, wxString::Format("The DDC2 band of RX %u (I/Q)",
                                                             Channel + 1));
    m_audio = new wxCheckBox(this, wxID_ANY, wxString::Format("The audio of RX %u", Channel + 1));
    m_ddc1->SetValue(Choice.DDC1);
    m_ddc2->SetValue(Choice.DDC2);
    m_audio->SetValue(Choice.Audio);
    for (wxCheckBox* Box : {m_ddc1, m_ddc2, m_audio})
        Sizer->Add(Box, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);

    const wxString Formats[] = {"WAV (16-bit, RF64 past 4 GiB)", "SigMF (16-bit)"};
    m_format = new wxRadioBox(this, wxID_ANY, "Format", wxDefaultPosition, wxDefaultSize, 2,
                              Formats, 1, wxRA_SPECIFY_COLS);
    // Index 1 is SigMF and any other format selects WAV. The order must match Formats and the test
    // in GetChoice.
    m_format->SetSelection(Choice.Format == TRecordFormat::SigMF ? 1 : 0);
    Sizer->Add(m_format, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    Sizer->Add(new wxStaticText(this, wxID_ANY, "Folder:"), 0, wxLEFT | wxRIGHT, 8);
    m_folder = new wxDirPickerCtrl(this, wxID_ANY, Choice.Folder, "Folder for recordings",
                                   wxDefaultPosition, wxSize(420, -1),
                                   wxDIRP_USE_TEXTCTRL | wxDIRP_SMALL);
    // The picker can leave its text empty for the folder it was given (always
    // for one that does not exist yet, as the default one before the first
    // recording makes it), though it records there: the folder has to be seen.
    if (wxTextCtrl* Text = m_folder->GetTextCtrl())
        Text->ChangeValue(Choice.Folder);
    Sizer->Add(m_folder, 0, wxEXPAND | wxALL, 8);

    wxStdDialogButtonSizer* Buttons = CreateStdDialogButtonSizer(wxOK | wxCANCEL);
    // Only the label changes; the button keeps wxID_OK, so ShowModal still returns wxID_OK.
    Buttons->GetAffirmativeButton()->SetLabel("&Record");
    Sizer->Add(Buttons, 0, wxEXPAND | wxALL, 8);
    SetSizerAndFit(Sizer);
    // The update-UI event for wxID_OK is sent by the toolkit as the dialog idles, so the button
    // follows the boxes and the folder without a handler on each control.
    Bind(wxEVT_UPDATE_UI, &TRecordDialog::OnUpdateRecord, this, wxID_OK);
    CentreOnParent();
}

TRecordDialog::TChoice TRecordDialog::GetChoice() const
{
    TChoice Choice;
    Choice.DDC1 = m_ddc1->GetValue();
    Choice.DDC2 = m_ddc2->GetValue();
    Choice.Audio = m_audio->GetValue();
    Choice.Format = m_format->GetSelection() == 1 ? TRecordFormat::SigMF : TRecordFormat::Wav;
    Choice.Folder = m_folder->GetPath();
    return Choice;
}

void TRecordDialog::OnUpdateRecord(wxUpdateUIEvent& Event)
{
    Event.Enable((m_ddc1->GetValue() || m_ddc2->GetValue() || m_audio->GetValue()) &&
                 !m_folder->GetPath().empty());
}
