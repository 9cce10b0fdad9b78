#include "app/App.h"

#include "app/CommandLine.h"
#include "app/LoadReceiverApi.h"
#include "app/MainWindowFlow.h"
#include "app/OpenReceiver.h"
#include "app/StartupMessage.h"
#include "receiver/RecordingReceiver.h"
#include "ui/AppFont.h"
#include "ui/MainWindow.h"
#include "ui/RawFormatDialog.h"
#include "ui/SettingsFile.h"

wxIMPLEMENT_APP(TApp);

TApp::~TApp() = default;

bool TApp::OnInit()
{
    // The base class is not asked: the command line is the program's own.
    std::vector<std::string> Arguments;
    for (int Index = 1; Index < argc; ++Index)
        Arguments.emplace_back(argv[Index].fn_str());
    TCommandLine Line;
    std::string Error;
    if (!ParseCommandLine(Arguments, Line, Error))
    {
        ShowStartupError(wxString::FromUTF8(Error.c_str()));
        return false;
    }
    if (!LoadReceiverApi())
        return false;
    AppFont.Create();
    if (!Line.Recording.empty())
    {
        // A recording's window remembers nothing; --reset still forgets.
        if (Line.Reset)
            TSettingsFile(TSettingsFile::GetDefaultPath()).Reset();
        // Bare samples say nothing of themselves: without the options that describe
        // them the user is asked, as File > Open recording asks. Giving up there
        // ends the program as giving up in a start-up dialog does.
        if (!Line.IsRaw && TRawFormatDialog::IsRaw(wxString(Line.Recording)))
        {
            TRawFormatDialog Ask(nullptr, wxString(Line.Recording));
            if (Ask.ShowModal() != wxID_OK)
            {
                m_cancelled = true;
                return true;
            }
            Line.Raw = Ask.GetRawFormat();
            Line.IsRaw = true;
        }
        // A recording is the receiver: no start-up dialog.
        TRecordingReceiver Opened;
        if (!OpenRecordingReceiver(Line.Recording, Line.IsRaw ? &Line.Raw : nullptr, Opened, Error))
        {
            ShowStartupError(wxString::FromUTF8(Error.c_str()));
            return false;
        }
        CreateMainWindow(Opened.Receiver, std::move(Opened.Playback))->Show(true);
        return true;
    }
    TReceiver* Receiver = OpenReceiver(&m_cancelled);
    // Giving up in a start-up dialog is the user's choice, not a failure:
    // the program then ends with success, without a main loop.
    if (m_cancelled)
        return true;
    if (!Receiver)
        return false;
    TMainWindow* Window = CreateMainWindow(Receiver);
    Window->UseSettingsFile(TSettingsFile::GetDefaultPath(), Line.Reset);
    Window->Show(true);
    return true;
}

int TApp::OnRun()
{
    if (m_cancelled)
        return 0;
    return wxApp::OnRun();
}
