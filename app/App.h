#pragma once

#include <wx/app.h>

// The program: loads the receiver library, opens a receiver and shows the
// main window with it. Closing the main window ends the program.
class TApp : public wxApp
{
public:
    ~TApp() override;
    // Start-up, before the main loop; false ends the program at once.
    bool OnInit() override;
    // The main loop, or at once 0 when the user gave up at start-up.
    int OnRun() override;

private:
    bool m_cancelled = false;
};

wxDECLARE_APP(TApp);
