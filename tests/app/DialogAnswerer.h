#pragma once

#include <string>
#include <vector>
#include <wx/timer.h>

class wxDialog;

// Answers the program's start-up dialogs as a user would, while they run
// modally: every few milliseconds it looks for a shown dialog and presses
// the next answer's button on it. It records what it saw, one line per
// dialog: "none" for the no-receiver dialog, "select(A,B)" for the selector
// with its entries. A dialog that comes when no answer is left is cancelled,
// so a wrong flow fails the test instead of hanging it.
class TDialogAnswerer : public wxTimer
{
public:
    struct TAnswer
    {
        int ButtonId;       // wxID_RETRY, wxID_DEFAULT, wxID_OK, wxID_CANCEL
        int Selection = -1; // selector: the entry to choose before pressing
    };

    explicit TDialogAnswerer(std::vector<TAnswer> Answers);
    ~TDialogAnswerer() override;

    const std::vector<std::string>& GetSeen() const { return m_seen; }
    // Answers not used by the end of the flow.
    size_t GetLeft() const { return m_answers.size() - m_next; }

    void Notify() override;

private:
    void Answer(wxDialog* Dialog);

    std::vector<TAnswer> m_answers;
    size_t m_next = 0;
    std::vector<std::string> m_seen;
};

// A stand-in for the message box that records what it would have shown.
struct TShownMessage
{
    std::string Text;
    std::string Caption;
    long Style;
};
// Starts recording message boxes (forgetting earlier ones); the toolkit's
// message box is put back by StopRecordingMessages.
void StartRecordingMessages();
std::vector<TShownMessage> StopRecordingMessages();
