#pragma once

#include <cstdint>
#include <wx/textctrl.h>

// Sent (id = the control's id) whenever the value of a numeric edit changes,
// whoever changed it; it travels up to the parent like a command event.
wxDECLARE_EVENT(EVT_NUMERIC_EDIT_CHANGED, wxNotifyEvent);

// A single-line text control that holds a signed 64-bit value within
// [min, max]. The text is read only on Enter or when the focus leaves, Escape
// or unreadable text shows the current value again. Subclasses say how a value
// becomes text and back.
class TNumericEdit : public wxTextCtrl
{
public:
    ~TNumericEdit() override;

    // True and Value set when Text is valid.
    virtual bool ParseValue(const wxString& Text, int64_t& Value) = 0;
    virtual wxString FormatValue(int64_t Value) = 0;

    int64_t GetNumericValue() const { return m_value; }
    // Clamped into the range; a change updates the text and sends
    // EVT_NUMERIC_EDIT_CHANGED before returning.
    void SetNumericValue(int64_t Value);

    void UpdateText();

protected:
    // The concrete constructor ends with UpdateText once its own members are set.
    TNumericEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min, int64_t Max,
                 const wxPoint& Position, const wxSize& Size);

    void SendValueChanged();

private:
    void OnSetFocus(wxFocusEvent& Event);
    void OnKillFocus(wxFocusEvent& Event);
    void OnIdle(wxIdleEvent& Event);
    void OnKeyDown(wxKeyEvent& Event);

    void TakeText();
    void LeaveToParent();

    int64_t m_min;
    int64_t m_max;
    int64_t m_value;
    bool m_editing;
    bool m_selectAllPending;
};
