#include "tests/gui/TestApp.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/log.h>

wxIMPLEMENT_APP_NO_MAIN(TTestApp);

namespace
{

// A toolkit assertion is a test failure, never a dialog nobody can close.
void FailOnAssert(const wxString& File, int Line, const wxString& Function,
                  const wxString& Condition, const wxString& Message)
{
    ADD_FAILURE_AT(File.utf8_str().data(), Line)
        << "wx assertion in " << Function.utf8_str().data() << ": " << Condition.utf8_str().data()
        << " " << Message.utf8_str().data();
}

} // namespace

bool TTestApp::OnInit()
{
    // Keep the application alive between tests that close their last frame.
    SetExitOnFrameDelete(false);
    // Messages go to stderr instead of message boxes.
    delete wxLog::SetActiveTarget(new wxLogStderr);
    wxSetAssertHandler(FailOnAssert);
    // Lets a test save what it captured when a comparison fails.
    wxImage::AddHandler(new wxPNGHandler);
    return true;
}

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    if (!wxEntryStart(argc, argv))
    {
        fprintf(stderr, "cannot start the toolkit (no display?)\n");
        return 1;
    }
    int Result = 1;
    if (wxTheApp->CallOnInit())
    {
        Result = RUN_ALL_TESTS();
        wxTheApp->OnExit();
    }
    wxEntryCleanup();
    return Result;
}
