// Not a test: the main window on our real library's demo receiver, for
// looking at it and for the screenshots in docs/.
//
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/tests/ui/demo_window [MODE] [waterfalls]
//
// MODE, when given, is the demodulator mode index (0 AM ... 7 FM) that
// channel 0 is switched to once the receiver is on; "waterfalls" shows the
// DDC1 and DDC2 waterfalls.
#include "ui/AppFont.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/BuiltLibrary.h"
#include "ui/MainMenu.h"
#include "ui/MainWindow.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <wx/app.h>
#include <wx/timer.h>

class TDemoWindowApp : public wxApp
{
public:
    bool OnInit() override
    {
        const std::string Error = UseBuiltReceiverLibrary();
        if (!Error.empty())
        {
            std::fprintf(stderr, "cannot load the receiver library: %s\n", Error.c_str());
            return false;
        }
        AppFont.Create();
        TReceiver* Receiver = new TReceiver;
        if (!Receiver->Open(nullptr))
        {
            std::fprintf(stderr, "cannot open the demo receiver\n");
            delete Receiver;
            return false;
        }
        TMainWindow* Window = new TMainWindow(Receiver);
        Window->Show();

        if (argc > 1 && argv[argc - 1] == "waterfalls")
        {
            Window->ShowWaterfalls(TMainMenu::ID_DDC1_WATERFALL, true);
            Window->ShowWaterfalls(TMainMenu::ID_DDC2_WATERFALL, true);
            --argc;
        }
        if (argc > 1)
        {
            const uint32_t Mode = static_cast<uint32_t>(std::atoi(argv[1].mb_str()));
            m_modeTimer.Bind(wxEVT_TIMER,
                             [Receiver, Mode](wxTimerEvent&)
                             {
                                 if (Receiver->IsPowered())
                                     Receiver->SetDemodulatorMode(0, Mode);
                             });
            m_modeTimer.StartOnce(600);
        }
        return true;
    }

private:
    wxTimer m_modeTimer;
};

wxIMPLEMENT_APP(TDemoWindowApp);
