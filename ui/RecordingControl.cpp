/*
 * Adds Record… to the File menu and runs a recording through the receiver. OnRecord works as a
 * toggle: while idle it shows TRecordDialog seeded with m_choice and starts on OK; while recording
 * it stops. Start appends a menu to the end of the menu bar as the indicator, and a 500 ms timer
 * relabels it from the receiver's status. The timer also notices a recording the receiver ended by
 * itself. m_choice carries the folder and the last choice into the next dialog.
 */
#include "ui/RecordingControl.h"

#include "receiver/Receiver.h"
#include "record/RecordingName.h"
#include "ui/MainMenu.h"

#include <wx/frame.h>
#include <wx/menu.h>

namespace
{
wxString FormatSize(uint64_t Bytes)
{
    // Units are decimal: 2500000000 bytes gives "2.50 GB", and 999999 rounds to "1000 kB".
    if (Bytes < 1000000)
        return wxString::Format("%.0f kB", Bytes / 1e3);
    if (Bytes < 1000000000)
        return wxString::Format("%.1f MB", Bytes / 1e6);
    return wxString::Format("%.2f GB", Bytes / 1e9);
}
} // namespace

TRecordingControl::TRecordingControl(wxFrame* Frame, TMainMenu* Menu, TReceiver* Receiver,
                                     TMessage Message)
    : m_frame(Frame), m_menu(Menu), m_receiver(Receiver), m_message(std::move(Message)),
      m_timer(this, ID_STATUS_TIMER)
{
    // This is the default folder until a choice or SetFolder replaces it.
    m_choice.Folder = wxString::FromUTF8(GetDefaultRecordingFolder());
    m_menu->InsertFileItem(ID_RECORD, L"&Record…\tCtrl+R",
                           "Record the DDC1 band, the DDC2 band or the audio");
    m_frame->Bind(wxEVT_MENU, &TRecordingControl::OnRecord, this, ID_RECORD);
    m_frame->Bind(wxEVT_MENU, &TRecordingControl::OnStop, this, ID_STOP);
    Bind(wxEVT_TIMER, &TRecordingControl::OnTimer, this, ID_STATUS_TIMER);
}

TRecordingControl::~TRecordingControl()
{
    // The menu handlers are unbound from the frame so it no longer calls into this object once it
    // is destroyed.
    m_timer.Stop();
    m_frame->Unbind(wxEVT_MENU, &TRecordingControl::OnRecord, this, ID_RECORD);
    m_frame->Unbind(wxEVT_MENU, &TRecordingControl::OnStop, this, ID_STOP);
}

bool TRecordingControl::Start(const TRecordDialog::TChoice& Choice)
{
    // The choice is kept even if starting fails, so the next dialog reopens with what was tried.
    m_choice = Choice;
    std::string Error;
    if (!m_receiver->StartRecording(Choice.DDC1, Choice.DDC2, Choice.Audio, Choice.Format,
                                    Choice.Folder.utf8_string(), &Error))
    {
        m_message(wxString::FromUTF8(Error));
        return false;
    }
    m_recording = true;
    ShowIndicator(true);
    m_timer.Start(500);
    return true;
}

void TRecordingControl::Stop()
{
    // Stop does nothing when not recording, so OnStop, OnTimer and OnRecord can all call it.
    if (!m_recording)
        return;
    m_timer.Stop();
    m_receiver->StopRecording();
    m_recording = false;
    ShowIndicator(false);
}

wxString TRecordingControl::GetIndicatorText() const
{
    const TRecordStatus Status = m_receiver->GetRecordingStatus();
    // Seconds are cut to whole seconds: 3725 shows as 1:02:05.
    const auto Seconds = static_cast<unsigned>(Status.Seconds);
    return wxString::Format(L"● REC %u:%02u:%02u  %s  %llu dropped", Seconds / 3600,
                            Seconds / 60 % 60, Seconds % 60, FormatSize(Status.Bytes),
                            static_cast<unsigned long long>(Status.DroppedBlocks));
}

void TRecordingControl::OnRecord(wxCommandEvent&)
{
    if (m_recording)
    {
        Stop();
        return;
    }
    // Ctrl+R while recording stops instead of opening the dialog.
    TRecordDialog Dialog(m_frame, m_receiver->GetActiveChannel(), m_choice);
    if (Dialog.ShowModal() == wxID_OK)
        Start(Dialog.GetChoice());
}

void TRecordingControl::OnStop(wxCommandEvent&)
{
    Stop();
}

void TRecordingControl::OnTimer(wxTimerEvent&)
{
    const TRecordStatus Status = m_receiver->GetRecordingStatus();
    if (Status.Recording)
    {
        // The indicator is taken to be the last menu on the bar, and its title is rewritten on
        // each tick.
        m_menu->SetMenuLabel(m_menu->GetMenuCount() - 1, GetIndicatorText());
        return;
    }
    // Stopped by itself: a full disk, a failed write, a changed bandwidth.
    Stop();
    if (!Status.Message.empty())
        m_message(wxString::FromUTF8(Status.Message));
}

void TRecordingControl::ShowIndicator(bool Show)
{
    // The same ID_RECORD item is relabelled in both states, so Ctrl+R stays bound to it.
    wxMenuItem* Item = m_menu->FindItem(ID_RECORD);
    if (Show)
    {
        Item->SetItemLabel("Stop &recording\tCtrl+R");
        m_indicatorMenu = new wxMenu;
        m_indicatorMenu->Append(ID_STOP, "&Stop recording");
        m_menu->Append(m_indicatorMenu, GetIndicatorText());
    }
    else
    {
        Item->SetItemLabel(L"&Record…\tCtrl+R");
        const size_t Last = m_menu->GetMenuCount() - 1;
        // The last menu is removed only if it is still the indicator, so a menu appended after it
        // is not deleted. Remove hands back the menu, which is deleted here.
        if (m_indicatorMenu && m_menu->GetMenu(Last) == m_indicatorMenu)
            delete m_menu->Remove(Last);
        m_indicatorMenu = nullptr;
    }
}
