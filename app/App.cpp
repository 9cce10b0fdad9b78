#include "app/App.h"

#include "app/AppFont.h"
#include "app/LoadReceiverApi.h"
#include "app/OpenReceiver.h"
#include "ui/MainWindow.h"

wxIMPLEMENT_APP(TApp);

TApp::~TApp() = default;

bool TApp::OnInit()
{
    // The base class is not asked: the program takes no command line.
    if (!LoadReceiverApi())
        return false;
    AppFont.Create();
    TReceiver* Receiver = OpenReceiver(&m_cancelled);
    // Giving up in a start-up dialog is the user's choice, not a failure:
    // the program then ends with success, without a main loop.
    if (m_cancelled)
        return true;
    if (!Receiver)
        return false;
    TMainWindow* Window = new TMainWindow(Receiver);
    Window->Show(true);
    return true;
}

int TApp::OnRun()
{
    if (m_cancelled)
        return 0;
    return wxApp::OnRun();
}
