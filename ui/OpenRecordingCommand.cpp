/*
 * Adds File > Open recording… when the library provides OpenRecording. The command asks for a file
 * and, for a raw file, for its sample format, then passes both to the callback set by SetOpen.
 */
#include "ui/OpenRecordingCommand.h"

#include "receiver/LibraryEntryPoint.h"
#include "ui/MainMenu.h"
#include "ui/RawFormatDialog.h"

#include <wx/filedlg.h>

TOpenRecordingCommand::TOpenRecordingCommand(wxWindow* Frame, TMainMenu* Menu) : m_frame(Frame)
{
    // A library without OpenRecording plays nothing: the command is not offered.
    if (pfnOpenRecording == nullptr)
        return;
    Menu->InsertFileItem(wxID_OPEN, wxString::FromUTF8("&Open recording\u2026\tCtrl+O"),
                         "Play an IQ recording as the receiver");
    Frame->Bind(wxEVT_MENU, &TOpenRecordingCommand::OnOpenRecording, this, wxID_OPEN);
}

void TOpenRecordingCommand::OnOpenRecording(wxCommandEvent&)
{
    wxFileDialog Dialog(m_frame, "Open recording", wxEmptyString, wxEmptyString,
                        "IQ recordings (*.wav, *.rf64, *.sigmf-meta, *.sigmf-data)|"
                        "*.wav;*.WAV;*.rf64;*.RF64;*.sigmf-meta;*.sigmf-data|"
                        "All files|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    // Cancelling, or having no callback set, ends the command after the dialog closes, and nothing
    // is opened.
    if (Dialog.ShowModal() != wxID_OK || !m_open)
        return;
    const wxString Path = Dialog.GetPath();
    if (!TRawFormatDialog::IsRaw(Path))
    {
        m_open(Path, nullptr);
        return;
    }
    TRawFormatDialog Raw(m_frame, Path);
    if (Raw.ShowModal() == wxID_OK)
    {
        const TRawRecordingFormat Format = Raw.GetRawFormat();
        // Format lives only for this call, so the callback must copy anything it keeps. Cancelling
        // the raw dialog opens nothing.
        m_open(Path, &Format);
    }
}
