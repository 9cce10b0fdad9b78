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
    TReceiver* Receiver = OpenReceiver();
    if (!Receiver)
        return false;
    TMainWindow* Window = new TMainWindow(Receiver);
    Window->Show(true);
    return true;
}
