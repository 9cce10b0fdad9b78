// Record… and the recording indicator in the main window's menu bar.
#include "tests/record/RecordFiles.h"
#include "tests/ui/MainWindowFixture.h"
#include "ui/MainMenu.h"
#include "ui/RecordingControl.h"

#include <wx/menu.h>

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
