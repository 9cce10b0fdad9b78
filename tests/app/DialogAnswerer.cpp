/*
 * Answers modal dialogs from a timer during a test and captures message boxes in a list. Each 10
 * ms tick takes the first modal dialog on screen. Answer records which kind it is, takes the next
 * scripted answer, sets any radio choice and sends that button's command event. Recording swaps in
 * RecordMessage until StopRecordingMessages sets the function back to null.
 */
#include "tests/app/DialogAnswerer.h"

#include "app/NoReceiverFoundWindow.h"
#include "app/ReceiverSelector.h"
#include "app/StartupMessage.h"

#include <gtest/gtest.h>
#include <wx/radiobox.h>

namespace
{
// Cleared on each start and moved out on stop, so only boxes shown between the two calls are
// returned.
std::vector<TShownMessage> Messages;

int RecordMessage(const wxString& Text, const wxString& Caption, long Style)
{
    Messages.push_back({Text.utf8_string(), Caption.utf8_string(), Style});
    // Reporting wxOK lets the caller go on as if the user confirmed.
    return wxOK;
}
} // namespace

TDialogAnswerer::TDialogAnswerer(std::vector<TAnswer> Answers) : m_answers(std::move(Answers))
{
    Start(10);
}

TDialogAnswerer::~TDialogAnswerer()
{
    Stop();
}

void TDialogAnswerer::Notify()
{
    for (wxWindow* Window : wxTopLevelWindows)
    {
        wxDialog* Dialog = dynamic_cast<wxDialog*>(Window);
        // A modal dialog not yet mapped is left for a later tick.
        if (Dialog && Dialog->IsModal() && Dialog->IsShownOnScreen())
        {
            Answer(Dialog);
            // Only one dialog per tick, because pressing its button may end the modal loop.
            return;
        }
    }
}

void TDialogAnswerer::Answer(wxDialog* Dialog)
{
    std::string Seen;
    if (dynamic_cast<TNoReceiverFoundWindow*>(Dialog))
        Seen = "none";
    wxRadioBox* List = nullptr;
    if (dynamic_cast<TReceiverSelector*>(Dialog))
    {
        List = dynamic_cast<wxRadioBox*>(Dialog->FindWindow("radioBox"));
        Seen = "select(";
        for (unsigned Item = 0; List && Item < List->GetCount(); Item++)
            Seen += (Item ? "," : "") + List->GetString(Item).utf8_string();
        Seen += ")";
    }
    m_seen.push_back(Seen.empty() ? "unknown dialog" : Seen);

    // With no scripted answer left, Cancel is pressed so the dialog ends instead of blocking.
    TAnswer Answer = {wxID_CANCEL};
    if (m_next < m_answers.size())
        Answer = m_answers[m_next++];
    else
        ADD_FAILURE() << "a dialog came with no answer left: " << m_seen.back();
    if (List && Answer.Selection >= 0)
        List->SetSelection(Answer.Selection);
    // As a click does: the button's own command event, through the dialog's
    // handlers and the toolkit's standard ones.
    wxWindow* Button = Dialog->FindWindow(Answer.ButtonId);
    if (!Button)
    {
        ADD_FAILURE() << "no button " << Answer.ButtonId << " on " << m_seen.back();
        Dialog->EndModal(wxID_CANCEL);
        return;
    }
    wxCommandEvent Click(wxEVT_BUTTON, Answer.ButtonId);
    Click.SetEventObject(Button);
    Button->GetEventHandler()->ProcessEvent(Click);
}

void StartRecordingMessages()
{
    Messages.clear();
    SetMessageBoxFunction(&RecordMessage);
}

std::vector<TShownMessage> StopRecordingMessages()
{
    SetMessageBoxFunction(nullptr);
    return std::move(Messages);
}
