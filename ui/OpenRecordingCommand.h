#pragma once

#include "receiver/RawRecordingFormat.h"

#include <functional>
#include <wx/event.h>
#include <wx/string.h>

class TMainMenu;
class wxWindow;

// File > Open recording…, offered when the receiver library can play
// recordings: asks for the file (and, for bare samples, what they hold) and
// hands the choice on. Raw is null for a file that says what it holds.
class TOpenRecordingCommand
{
public:
    using TOpen = std::function<void(const wxString& Path, const TRawRecordingFormat* Raw)>;

    TOpenRecordingCommand(wxWindow* Frame, TMainMenu* Menu);
    TOpenRecordingCommand(const TOpenRecordingCommand&) = delete;
    TOpenRecordingCommand& operator=(const TOpenRecordingCommand&) = delete;

    void SetOpen(TOpen Open) { m_open = std::move(Open); }

private:
    void OnOpenRecording(wxCommandEvent& Event);

    wxWindow* m_frame;
    TOpen m_open;
};
