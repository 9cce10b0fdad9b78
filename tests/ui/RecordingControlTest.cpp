// Record… and the recording indicator in the main window's menu bar.
#include "tests/record/RecordFiles.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/MainMenu.h"
#include "ui/RecordingControl.h"

#include <wx/filepicker.h>
#include <wx/menu.h>
#include <wx/textctrl.h>

namespace
{
TRecordDialog::TChoice Choice(const std::string& Folder)
{
    TRecordDialog::TChoice Choice;
    Choice.DDC1 = true;
    Choice.Audio = true;
    Choice.Format = TRecordFormat::SigMF;
    Choice.Folder = Folder;
    return Choice;
}
} // namespace

TEST_F(MainWindowTest, RecordingShowsItsIndicatorInTheBarAndLeavesTheWindowBelow)
{
    ASSERT_TRUE(WaitForPower());
    TMainMenu* Menu = m_window->GetMainMenu();
    TRecordingControl* Control = m_window->GetRecordingControl();
    wxMenuItem* Record = Menu->FindItem(TRecordingControl::ID_RECORD);
    ASSERT_TRUE(Record);
    EXPECT_EQ(Record->GetItemLabel(), L"&Record…\tCtrl+R");
    const size_t Menus = Menu->GetMenuCount();
    const wxSize Frame = m_window->GetSize();

    TTestFolder Folder;
    ASSERT_TRUE(Control->Start(Choice(Folder.GetPath())));
    PumpFor(600);
    ASSERT_EQ(Menu->GetMenuCount(), Menus + 1);
    EXPECT_TRUE(Menu->GetMenuLabelText(Menus).StartsWith(L"● REC 0:00:0"))
        << Menu->GetMenuLabelText(Menus);
    EXPECT_TRUE(Menu->GetMenuLabelText(Menus).EndsWith("0 dropped"));
    EXPECT_EQ(Record->GetItemLabelText(), "Stop recording");
    EXPECT_EQ(m_window->GetClientSize(), wxSize(748, 750));
    EXPECT_EQ(m_window->GetSize(), Frame);

    // The same command stops it, as Ctrl+R does.
    wxCommandEvent Command(wxEVT_MENU, TRecordingControl::ID_RECORD);
    m_window->GetEventHandler()->ProcessEvent(Command);
    PumpEvents();
    EXPECT_FALSE(Control->IsRecording());
    EXPECT_EQ(Menu->GetMenuCount(), Menus);
    EXPECT_EQ(Record->GetItemLabelText(), L"Record…");
    // Two streams, each a SigMF pair.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Folder.GetPath()),
                            std::filesystem::directory_iterator()),
              4);
    EXPECT_TRUE(m_warnings.empty());
}

TEST_F(MainWindowTest, RecordingThatCannotStartOrEndsByItselfSaysWhy)
{
    ASSERT_TRUE(WaitForPower());
    TRecordingControl* Control = m_window->GetRecordingControl();
    TTestFolder Folder;
    const std::string File = Folder.GetPath() + "/file";
    std::ofstream(File) << "x";
    EXPECT_FALSE(Control->Start(Choice(File + "/sub")));
    ASSERT_EQ(m_warnings.size(), 1u);
    EXPECT_TRUE(m_warnings[0].StartsWith("Cannot record into the folder")) << m_warnings[0];
    EXPECT_FALSE(Control->IsRecording());

    // A new DDC1 bandwidth changes the rate: the recording ends, and says so.
    ASSERT_TRUE(Control->Start(Choice(Folder.GetPath())));
    wxComboBox* Type = List(TMainWindow::ID_DDC1_TYPE);
    Choose(Type, Type->GetSelection() == 0 ? 1 : 0);
    EXPECT_TRUE(PumpUntil([&] { return m_warnings.size() == 2; }, 3000));
    ASSERT_EQ(m_warnings.size(), 2u);
    EXPECT_EQ(m_warnings[1], "Recording stopped: the DDC1 bandwidth was changed.");
    EXPECT_FALSE(Control->IsRecording());
    EXPECT_EQ(m_window->GetMainMenu()->FindItem(TRecordingControl::ID_RECORD)->GetItemLabelText(),
              L"Record…");
}

TEST_F(MainWindowTest, RecordDialogShowsTheFolderAndTakesATypedOne)
{
    TTestFolder Folder;
    // The default folder is made only when the first recording starts.
    TRecordDialog::TChoice Given = Choice(Folder.GetPath() + "/recordings");
    TRecordDialog Dialog(m_window, 1, Given);
    wxDirPickerCtrl* Picker = nullptr;
    for (wxWindow* Child : Dialog.GetChildren())
        if (auto* Found = dynamic_cast<wxDirPickerCtrl*>(Child))
            Picker = Found;
    ASSERT_TRUE(Picker && Picker->GetTextCtrl());
    // The toolkit's picker has its say once the dialog is on the screen.
    // The toolkit's picker has its say once the dialog is on the screen: the
    // text has to be there, and drawn.
    wxString Shown;
    int TextPixels = 0;
    wxTimer Timer;
    Timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   Shown = Picker->GetTextCtrl()->GetValue();
                   const wxImage Image = CaptureClientArea(Picker->GetTextCtrl());
                   for (int Y = 0; Y < Image.GetHeight(); ++Y)
                       for (int X = 0; X < Image.GetWidth(); ++X)
                           if (Image.GetRed(X, Y) < 100 && Image.GetGreen(X, Y) < 100 &&
                               Image.GetBlue(X, Y) < 100)
                               ++TextPixels;
                   Dialog.EndModal(wxID_CANCEL);
               });
    Timer.StartOnce(500);
    Dialog.ShowModal();
    EXPECT_EQ(Shown, Given.Folder);
    EXPECT_GT(TextPixels, 50);
    TRecordDialog::TChoice Taken = Dialog.GetChoice();
    EXPECT_TRUE(Taken.DDC1 && !Taken.DDC2 && Taken.Audio);
    EXPECT_EQ(Taken.Format, TRecordFormat::SigMF);
    EXPECT_EQ(Taken.Folder, Given.Folder);

    // A folder typed in, which need not exist yet.
    const wxString Typed = Given.Folder + "/new";
    Picker->GetTextCtrl()->SetValue(Typed);
    PumpEvents();
    EXPECT_EQ(Dialog.GetChoice().Folder, Typed);
}
