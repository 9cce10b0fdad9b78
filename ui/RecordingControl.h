#pragma once

#include "ui/RecordDialog.h"

#include <functional>
#include <wx/event.h>
#include <wx/timer.h>

class TMainMenu;
class TReceiver;
class wxFrame;
class wxMenu;

// Record… in the File menu, and while recording an indicator at the end of
// the menu bar: elapsed time, size and dropped blocks, with the command that
// stops. The window below the bar never changes for it.
class TRecordingControl : public wxEvtHandler
{
public:
    enum
    {
        ID_RECORD = wxID_HIGHEST + 580,
        ID_STOP = wxID_HIGHEST + 581,
        ID_STATUS_TIMER = wxID_HIGHEST + 582,
    };

    // Shows a message and returns once it has been answered.
    using TMessage = std::function<void(const wxString& Text)>;

    TRecordingControl(wxFrame* Frame, TMainMenu* Menu, TReceiver* Receiver, TMessage Message);
    ~TRecordingControl() override;

    // Where recordings go; the user changes it in the record dialog.
    const wxString& GetFolder() const { return m_choice.Folder; }
    void SetFolder(const wxString& Folder) { m_choice.Folder = Folder; }

    // Starts without asking, with the choice given (the dialog's OK).
    bool Start(const TRecordDialog::TChoice& Choice);
    void Stop();
    bool IsRecording() const { return m_recording; }
    // The indicator's text while recording.
    wxString GetIndicatorText() const;

private:
    void OnRecord(wxCommandEvent& Event);
    void OnStop(wxCommandEvent& Event);
    void OnTimer(wxTimerEvent& Event);
    void ShowIndicator(bool Show);

    wxFrame* m_frame;
    TMainMenu* m_menu;
    TReceiver* m_receiver;
    TMessage m_message;
    TRecordDialog::TChoice m_choice;
    wxTimer m_timer;
    wxMenu* m_indicatorMenu = nullptr;
    bool m_recording = false;
};
