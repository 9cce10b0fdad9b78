#include "app/MainWindowFlow.h"

#include "receiver/RecordingReceiver.h"
#include "ui/MainWindow.h"

namespace
{

void OpenRecordingInPlaceOf(TMainWindow& Window, const wxString& Path,
                            const TRawRecordingFormat* Raw)
{
    TRecordingReceiver Opened;
    std::string Error;
    if (!OpenRecordingReceiver(std::string(Path.fn_str()), Raw, Opened, Error))
    {
        Window.ShowError(wxString::FromUTF8(Error.c_str()), "Open recording");
        return;
    }
    // The new receiver is open but not yet powered (its window powers it shortly): the
    // old one's streams end with its window, before that.
    TMainWindow* Next = CreateMainWindow(Opened.Receiver, std::move(Opened.Playback));
    Next->SetWarningBox(Window.GetWarningBox());
    Next->Move(Window.GetPosition());
    Next->Show(true);
    // As a close does: the old receiver's settings are kept and the window goes.
    Window.Close(true);
}

} // namespace

TMainWindow* CreateMainWindow(TReceiver* Receiver, std::unique_ptr<TRecordingPlayback> Playback)
{
    auto* Window = new TMainWindow(Receiver);
    if (Playback)
        Window->SetPlayback(std::move(Playback));
    Window->SetOpenRecording([Window](const wxString& Path, const TRawRecordingFormat* Raw)
                             { OpenRecordingInPlaceOf(*Window, Path, Raw); });
    return Window;
}
