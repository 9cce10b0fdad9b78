// The two start-up dialogs as the user meets them: their geometry, their
// buttons and the result of every way of leaving them.
#include "ui/AppFont.h"
#include "app/NoReceiverFoundWindow.h"
#include "app/ReceiverSelector.h"
#include "tests/fakes/FakeEnumerator.h"
#include "tests/gui/GuiTest.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/display.h>
#include <wx/radiobox.h>
#include <wx/stattext.h>
#include <wx/timer.h>
#include <wx/uiaction.h>

namespace
{
// Runs Dialog modally; once it is on the screen, Act does what the user does.
int RunModal(wxDialog* Dialog, std::function<void(wxDialog*)> Act)
{
    // Its ticks come from the nested loop that ShowModal runs, so Act happens while the dialog is
    // modal.
    wxTimer Timer;
    bool Done = false;
    Timer.Bind(wxEVT_TIMER,
               [&](wxTimerEvent&)
               {
                   // Done makes Act run only once although the timer keeps ticking; ticks before
                   // the dialog is mapped are skipped.
                   if (Done || !Dialog->IsShownOnScreen())
                       return;
                   Done = true;
                   Act(Dialog);
               });
    Timer.Start(10);
    const int Result = Dialog->ShowModal();
    // Stopped before returning so no tick can reach the dialog or the captured locals after this
    // frame ends.
    Timer.Stop();
    return Result;
}

// Sends the button's own command event, as a click does, so the dialog's handlers and the
// toolkit's standard ones decide the result.
void Click(wxDialog* Dialog, int Id)
{
    wxWindow* Button = Dialog->FindWindow(Id);
    // On a missing id the assertion reports it and returns from Click only, not from the test.
    ASSERT_NE(Button, nullptr) << Id;
    wxCommandEvent Event(wxEVT_BUTTON, Id);
    Event.SetEventObject(Button);
    Button->GetEventHandler()->ProcessEvent(Event);
}

// The Escape key, through the X server, on the dialog that has the focus.
void PressEscape(wxDialog* Dialog)
{
    Dialog->Raise();
    Dialog->SetFocus();
    // The simulated key goes to whichever window has the focus, so this waits until the focus is
    // inside Dialog.
    PumpUntil([&] { return wxGetTopLevelParent(wxWindow::FindFocus()) == Dialog; });
    wxUIActionSimulator().Char(WXK_ESCAPE);
}

// What the close box does: a close request to the window.
void CloseBox(wxDialog* Dialog)
{
    // Close sends a close event, the same request the window manager's close box makes.
    Dialog->Close();
}

void ExpectCentred(wxDialog* Dialog)
{
    // Only the display's size is used, not its origin. A 300×193 dialog at (x,y) has its centre at
    // (x+150, y+96), and 2 pixels of tolerance allow for rounding.
    const wxRect Screen = wxDisplay(0u).GetGeometry();
    const wxRect Rect = Dialog->GetScreenRect();
    const wxPoint Centre(Rect.x + Rect.width / 2, Rect.y + Rect.height / 2);
    EXPECT_NEAR(Centre.x, Screen.width / 2, 2);
    EXPECT_NEAR(Centre.y, Screen.height / 2, 2);
}

class DialogTest : public testing::Test
{
protected:
    // Created before each test because the dialogs and the font checks both use it.
    void SetUp() override { AppFont.Create(); }
};
} // namespace

TEST_F(DialogTest, NoReceiverDialogLayout)
{
    TNoReceiverFoundWindow* Dialog = new TNoReceiverFoundWindow();
    EXPECT_EQ(Dialog->GetTitle(), "Vesmer SDK Demo");
    EXPECT_EQ(Dialog->GetParent(), nullptr);
    EXPECT_EQ(Dialog->GetFont(), *AppFont);
    struct TButton
    {
        int Id;
        const char* Label;
        wxSize Size;
    };
    const TButton Buttons[] = {{wxID_RETRY, "Try again", wxSize(65, 23)},
                               {wxID_DEFAULT, "Run in demo mode", wxSize(110, 23)},
                               {wxID_CANCEL, "Cancel", wxSize(65, 23)}};
    // Left is the first pixel after the previous button; -1 marks the first button, which has no
    // gap to check.
    int Left = -1;
    for (const TButton& Expected : Buttons)
    {
        SCOPED_TRACE(Expected.Label);
        wxButton* Button = dynamic_cast<wxButton*>(Dialog->FindWindow(Expected.Id));
        ASSERT_NE(Button, nullptr);
        EXPECT_EQ(Button->GetLabel(), Expected.Label);
        EXPECT_EQ(Button->GetSize(), Expected.Size);
        // Left to right in this order, 4 pixels apart.
        if (Left >= 0)
        {
            EXPECT_EQ(Button->GetPosition().x, Left + 4);
        }
        // GetRight is the last pixel inside the rect. A 65-wide button at x=26 gives Left=91, so
        // the next button must start at 95.
        Left = Button->GetRect().GetRight() + 1;
    }
    RunModal(Dialog,
             [](wxDialog* Shown)
             {
                 // The size is the dialog's, whatever its text asks for.
                 EXPECT_EQ(Shown->GetClientSize(), wxSize(300, 193));
                 ExpectCentred(Shown);
                 wxStaticText* Text = nullptr;
                 // If several static texts exist, the last one found is the one checked.
                 for (wxWindow* Child : Shown->GetChildren())
                     if (auto* Static = dynamic_cast<wxStaticText*>(Child))
                         Text = Static;
                 ASSERT_NE(Text, nullptr);
                 // No operating system is named: the driver is the receiver's.
                 EXPECT_EQ(Text->GetLabel(),
                           "No Vesmer receiver has been found.\n\n"
                           "This may mean that either no receiver is connected,\n"
                           "or it is not powered, or its driver was not\n"
                           "loaded in time before this application was executed.\n\n"
                           "In the demo mode, a simulated 15 MHz signal,\n"
                           "amplitude-modulated with 1 kHz tone, is provided.");
                 // Ending the modal loop from inside the timer handler is what lets RunModal
                 // return.
                 Shown->EndModal(wxID_CANCEL);
             });
    delete Dialog;
}

TEST_F(DialogTest, NoReceiverDialogResults)
{
    struct TCase
    {
        const char* Name;
        std::function<void(wxDialog*)> Act;
        int Result;
    };
    // Each case gets a fresh dialog, so one way of leaving cannot affect the next; Escape and the
    // close box are expected to give the same result as Cancel.
    const TCase Cases[] = {
        {"Try again", [](wxDialog* D) { Click(D, wxID_RETRY); }, 5116},
        {"Run in demo mode", [](wxDialog* D) { Click(D, wxID_DEFAULT); }, 5108},
        {"Cancel", [](wxDialog* D) { Click(D, wxID_CANCEL); }, 5101},
        {"Escape", PressEscape, 5101},
        {"close box", CloseBox, 5101},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TNoReceiverFoundWindow* Dialog = new TNoReceiverFoundWindow();
        EXPECT_EQ(RunModal(Dialog, Case.Act), Case.Result);
        delete Dialog;
    }
}

TEST_F(DialogTest, SelectorWithTwoReceivers)
{
    TFakeEnumerator Enumerator;
    // The radio box must list the receivers in enumeration order with the first one preselected.
    Enumerator.Devices = {TFakeEnumerator::MakeInfo("AB123456", 2),
                          TFakeEnumerator::MakeInfo("CD7", 2)};
    TReceiverSelector* Dialog = new TReceiverSelector(&Enumerator);
    EXPECT_EQ(Dialog->GetTitle(), "Vesmer SDK Demo");
    EXPECT_EQ(Dialog->GetFont(), *AppFont);
    wxRadioBox* List = dynamic_cast<wxRadioBox*>(Dialog->FindWindow("radioBox"));
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->GetLabel(), "Select receiver to open");
    ASSERT_EQ(List->GetCount(), 2u);
    EXPECT_EQ(List->GetString(0), "AB123456");
    EXPECT_EQ(List->GetString(1), "CD7");
    EXPECT_EQ(List->GetSelection(), 0);
    EXPECT_EQ(List->GetRect(), wxRect(20, 20, 130, 65));
    wxWindow* OK = Dialog->FindWindow(wxID_OK);
    wxWindow* Cancel = Dialog->FindWindow(wxID_CANCEL);
    ASSERT_TRUE(OK && Cancel);
    EXPECT_EQ(OK->GetLabel(), "OK");
    EXPECT_EQ(Cancel->GetLabel(), "Cancel");
    EXPECT_EQ(OK->GetRect(), wxRect(165, 20, 70, 23));
    EXPECT_EQ(Cancel->GetRect(), wxRect(165, 50, 70, 23));
    const int Result = RunModal(Dialog,
                                [](wxDialog* Shown)
                                {
                                    EXPECT_EQ(Shown->GetClientSize(), wxSize(254, 104));
                                    ExpectCentred(Shown);
                                    Click(Shown, wxID_OK);
                                });
    EXPECT_EQ(Result, wxID_OK);
    // Index 0 comes from the preselection, since OK is pressed without changing it.
    EXPECT_EQ(Dialog->GetSelectedIndex(), 0);
    delete Dialog;
}

TEST_F(DialogTest, SelectorResults)
{
    struct TCase
    {
        const char* Name;
        std::function<void(wxDialog*)> Act;
        int Result;
        int Index;
    };
    // Returns an action that picks an entry and then presses OK, so a case can leave with a choice
    // other than the preselected one.
    auto Choose = [](int Index)
    {
        return [Index](wxDialog* D)
        {
            // The selection is changed before the click, so the dialog sees the new choice when it
            // handles OK.
            dynamic_cast<wxRadioBox*>(D->FindWindow("radioBox"))->SetSelection(Index);
            Click(D, wxID_OK);
        };
    };
    const TCase Cases[] = {
        {"third of three", Choose(2), wxID_OK, 2},
        {"Cancel", [](wxDialog* D) { Click(D, wxID_CANCEL); }, wxID_CANCEL, -1},
        {"Escape", PressEscape, wxID_CANCEL, -1},
        {"close box", CloseBox, wxID_CANCEL, -1},
    };
    for (const TCase& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TFakeEnumerator Enumerator;
        Enumerator.Devices = {TFakeEnumerator::MakeInfo("A", 2), TFakeEnumerator::MakeInfo("B", 2),
                              TFakeEnumerator::MakeInfo("C", 2)};
        TReceiverSelector* Dialog = new TReceiverSelector(&Enumerator);
        EXPECT_EQ(RunModal(Dialog, Case.Act), Case.Result);
        // Index -1 marks the cases that leave by cancelling, where no selected index is checked.
        if (Case.Index >= 0)
        {
            EXPECT_EQ(Dialog->GetSelectedIndex(), Case.Index);
        }
        delete Dialog;
    }
}

// A record whose serial number fills its field without a terminator is shown
// up to the field's end, and nothing of the bytes after it.
TEST_F(DialogTest, SelectorReadsNoFurtherThanTheSerialField)
{
    TFakeEnumerator Enumerator;
    VesmerDeviceInfo Full = TFakeEnumerator::MakeInfo("", 0x41414141);
    // Nine characters are copied with no terminating zero, and the expected entry is exactly those
    // nine.
    std::memcpy(Full.SerialNumber, "123456789", 9);
    Enumerator.Devices = {Full, TFakeEnumerator::MakeInfo("B", 2)};
    TReceiverSelector* Dialog = new TReceiverSelector(&Enumerator);
    wxRadioBox* List = dynamic_cast<wxRadioBox*>(Dialog->FindWindow("radioBox"));
    ASSERT_NE(List, nullptr);
    EXPECT_EQ(List->GetString(0), "123456789");
    delete Dialog;
}
