#include "ui/NumericEdit.h"

#include "ui/PanelFocus.h"

#include <wx/panel.h>

wxDEFINE_EVENT(EVT_NUMERIC_EDIT_CHANGED, wxNotifyEvent);

TNumericEdit::TNumericEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min, int64_t Max,
                           const wxPoint& Position, const wxSize& Size)
    : wxTextCtrl(Parent, Id, wxEmptyString, Position, Size, wxTE_RIGHT | wxTE_PROCESS_ENTER,
                 wxDefaultValidator, "text"),
      m_min(Min), m_max(Max), m_value(Value), m_editing(false), m_selectAllPending(false)
{
    // The main window sends idle events only to the windows that ask for them.
    SetExtraStyle(GetExtraStyle() | wxWS_EX_PROCESS_IDLE);
    // Bound here, before anyone else can bind to the edit: handlers bound
    // later (the tuning keys) run first and may leave the key to these.
    Bind(wxEVT_SET_FOCUS, &TNumericEdit::OnSetFocus, this);
    Bind(wxEVT_KILL_FOCUS, &TNumericEdit::OnKillFocus, this);
    Bind(wxEVT_IDLE, &TNumericEdit::OnIdle, this);
    Bind(wxEVT_KEY_DOWN, &TNumericEdit::OnKeyDown, this);
}

TNumericEdit::~TNumericEdit()
{
    // The base classes' destructors may still see focus events; by then
    // there is no edit left to take the text.
    Unbind(wxEVT_SET_FOCUS, &TNumericEdit::OnSetFocus, this);
    Unbind(wxEVT_KILL_FOCUS, &TNumericEdit::OnKillFocus, this);
    Unbind(wxEVT_IDLE, &TNumericEdit::OnIdle, this);
    Unbind(wxEVT_KEY_DOWN, &TNumericEdit::OnKeyDown, this);
}

void TNumericEdit::SetNumericValue(int64_t Value)
{
    if (Value < m_min)
        Value = m_min;
    else if (Value > m_max)
        Value = m_max;
    if (Value == m_value)
        return;
    m_value = Value;
    UpdateText();
    SendValueChanged();
}

void TNumericEdit::UpdateText()
{
    SetValue(FormatValue(m_value));
}

void TNumericEdit::SendValueChanged()
{
    wxNotifyEvent Event(EVT_NUMERIC_EDIT_CHANGED, GetId());
    ProcessEvent(Event);
}

void TNumericEdit::OnSetFocus(wxFocusEvent& Event)
{
    Event.Skip();
    // Selecting now would be undone by the toolkit's own focus handling, which
    // places the caret after this handler; the idle event comes after it.
    m_selectAllPending = true;
    m_editing = true;
}

void TNumericEdit::OnKillFocus(wxFocusEvent& Event)
{
    Event.Skip();
    if (m_editing)
    {
        TakeText();
        m_editing = false;
    }
}

void TNumericEdit::OnIdle(wxIdleEvent& Event)
{
    if (m_selectAllPending)
    {
        m_selectAllPending = false;
        if (wxWindow::FindFocus() == this)
            SelectAll();
    }
    Event.Skip();
}

void TNumericEdit::OnKeyDown(wxKeyEvent& Event)
{
    switch (Event.GetKeyCode())
    {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
        m_editing = false;
        TakeText();
        LeaveToParent();
        break;
    case WXK_ESCAPE:
        m_editing = false;
        UpdateText();
        LeaveToParent();
        break;
    default:
        Event.Skip();
        break;
    }
}

void TNumericEdit::TakeText()
{
    int64_t Value;
    if (ParseValue(GetValue(), Value))
        SetNumericValue(Value);
    // A number clamped to the value already held changes nothing and sends
    // nothing, but its text must not stay on show as if it had been taken:
    // 99 typed into a volume already at its top of 31 shows 31 again.
    if (GetValue() != FormatValue(m_value))
        UpdateText();
}

void TNumericEdit::LeaveToParent()
{
    // The kill-focus event that follows finds m_editing cleared and leaves the
    // text alone.
    wxPanel* Panel = wxDynamicCast(GetParent(), wxPanel);
    if (Panel == nullptr)
        return;
    // The panel itself holds the focus, so the keys typed next change nothing
    // until the user picks a control again.
    FocusPanelItself(Panel);
}
