// The menu bar above the main window: its commands, and the window below it
// exactly as designed.
#include "tests/ui/MainWindowFixture.h"
#include "ui/MainMenu.h"

#include <wx/menu.h>

namespace
{

// Every window inside the frame, with its rectangle in the frame's client
// coordinates, in creation order.
std::vector<wxRect> DescendantRects(wxWindow* Frame)
{
    std::vector<wxRect> Rects;
    std::function<void(wxWindow*)> Walk = [&](wxWindow* Parent)
    {
        for (wxWindow* Child : Parent->GetChildren())
        {
            if (Child->IsTopLevel() || dynamic_cast<wxMenuBar*>(Child))
                continue;
            const wxPoint At = Frame->ScreenToClient(Child->GetScreenPosition());
            Rects.push_back(wxRect(At, Child->GetSize()));
            Walk(Child);
        }
    };
    Walk(Frame);
    return Rects;
}

} // namespace

TEST_F(MainWindowTest, MenuBarLeavesTheWindowBelowAsDesigned)
{
    ASSERT_TRUE(WaitForPower());
    wxMenuBar* Bar = m_window->GetMenuBar();
    ASSERT_TRUE(Bar);
    EXPECT_EQ(Bar, m_window->GetMainMenu());
    EXPECT_EQ(m_window->GetClientSize(), wxSize(748, 750));
    // The frame has grown by the bar.
    EXPECT_GT(m_window->GetSize().y - m_window->GetClientSize().y, Bar->GetSize().y - 1);

    // Away from the frequency edit, whose blinking caret would differ.
    ASSERT_TRUE(GiveFocus(Toggle(TMainWindow::ID_POWER)));
    const std::vector<wxRect> With = DescendantRects(m_window);
    const wxImage WithImage = CaptureClientArea(m_window);

    // The same window without its bar: every child in the same place and the
    // same pixels on the screen.
    m_window->SetMenuBar(nullptr);
    m_window->SetMinSize(wxDefaultSize);
    m_window->SetClientSize(748, 750);
    m_window->Layout();
    PumpEvents();
    const std::vector<wxRect> Without = DescendantRects(m_window);
    const wxImage WithoutImage = CaptureClientArea(m_window);
    delete Bar;

    ASSERT_EQ(With.size(), Without.size());
    for (size_t Index = 0; Index < With.size(); ++Index)
        EXPECT_EQ(With[Index], Without[Index]) << Index;
    ASSERT_EQ(WithImage.GetSize(), WithoutImage.GetSize());
    const size_t Bytes = static_cast<size_t>(WithImage.GetWidth()) * WithImage.GetHeight() * 3;
    EXPECT_EQ(memcmp(WithImage.GetData(), WithoutImage.GetData(), Bytes), 0);

}

TEST_F(MainWindowTest, FileMenuQuitsAndTakesMoreCommandsAboveQuit)
{
    TMainMenu* Menu = m_window->GetMainMenu();
    wxMenu* File = Menu->GetFileMenu();
    Menu->InsertFileItem(TMainMenu::ID_NEXT_FREE, "Open recording...");
    Menu->InsertFileItem(TMainMenu::ID_NEXT_FREE + 1, "Record...");
    const wxMenuItemList& Items = File->GetMenuItems();
    ASSERT_EQ(Items.size(), 4u);
    EXPECT_EQ(Items[0]->GetItemLabelText(), "Open recording...");
    EXPECT_EQ(Items[1]->GetItemLabelText(), "Record...");
    EXPECT_TRUE(Items[2]->IsSeparator());
    EXPECT_EQ(Items[3]->GetId(), wxID_EXIT);

    wxCommandEvent Quit(wxEVT_MENU, TMainMenu::ID_QUIT);
    m_window->GetEventHandler()->ProcessEvent(Quit);
    EXPECT_TRUE(PumpUntil([&] { return !m_window; }, 2000));
}
