#pragma once

#include <wx/app.h>

// The application object of GUI test executables. The harness's main() starts
// the toolkit with it and runs every GoogleTest test on the GUI thread, with
// no main loop: tests drive events themselves (see GuiTest.h).
class TTestApp : public wxApp
{
public:
    bool OnInit() override;
};

wxDECLARE_APP(TTestApp);
