// The main window's part in playing recordings: the File command that opens one, and
// the controls shown while one plays.
#include "ui/MainWindow.h"

#include "receiver/LibraryEntryPoint.h"
#include "receiver/RecordingReceiver.h"
#include "ui/MainMenu.h"
#include "ui/PlaybackBar.h"
#include "ui/RawFormatDialog.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>

void TMainWindow::AddPlaybackCommands()
{
    // A library without OpenRecording plays nothing: the command is not offered.
    if (pfnOpenRecording == nullptr)
        return;
    m_menu->InsertFileItem(wxID_OPEN, wxString::FromUTF8("&Open recording\u2026\tCtrl+O"),
                           "Play an IQ recording as the receiver");
    Bind(wxEVT_MENU, &TMainWindow::OnOpenRecording, this, wxID_OPEN);
}

void TMainWindow::OnOpenRecording(wxCommandEvent&)
{
    wxFileDialog Dialog(this, "Open recording", wxEmptyString, wxEmptyString,
                        "IQ recordings (*.wav, *.rf64, *.sigmf-meta, *.sigmf-data)|"
                        "*.wav;*.WAV;*.rf64;*.RF64;*.sigmf-meta;*.sigmf-data|"
                        "All files|*",
                        wxFD_OPEN | wxFD_FILE_MUST_EXIST);
    if (Dialog.ShowModal() != wxID_OK)
        return;
    const wxString Path = Dialog.GetPath();
    if (!TRawFormatDialog::IsRaw(Path))
    {
        OpenRecording(Path);
        return;
    }
    TRawFormatDialog Raw(this, Path);
    if (Raw.ShowModal() == wxID_OK)
    {
        const VesmerRawFormat Format = Raw.GetRawFormat();
        OpenRecording(Path, &Format);
    }
}

void TMainWindow::OpenRecording(const wxString& Path, const VesmerRawFormat* Raw)
{
    TRecordingReceiver Opened;
    std::string Error;
    if (!OpenRecordingReceiver(std::string(Path.fn_str()), Raw, Opened, Error))
    {
        const wxString Text = wxString::FromUTF8(Error.c_str());
        if (m_warningBox)
            m_warningBox(Text, "Open recording", wxOK | wxICON_ERROR);
        else
            wxMessageBox(Text, "Open recording", wxOK | wxICON_ERROR, this);
        return;
    }
    // The new receiver is open but not yet powered (its window powers it shortly): this
    // one's streams end with this window, before that.
    auto* Window = new TMainWindow(Opened.Receiver);
    Window->SetPlayback(Opened.Playback);
    Window->SetWarningBox(m_warningBox);
    Window->Move(GetPosition());
    Window->Show(true);
    // This receiver's settings are kept as a close keeps them.
    SaveSettingsFile();
    Destroy();
}

void TMainWindow::SetPlayback(IVesmerPlayback* Playback)
{
    m_playbackBar = new TPlaybackBar(this, Playback);
    m_mainSizer->Add(m_playbackBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    // The designed window keeps its size; the frame grows by the bar.
    const wxSize Client = GetClientSize();
    SetMinSize(wxDefaultSize);
    SetClientSize(Client.GetWidth(),
                  Client.GetHeight() + m_playbackBar->GetBestSize().GetHeight() + 4);
    SetMinSize(GetSmallestSize());
    Layout();
}
