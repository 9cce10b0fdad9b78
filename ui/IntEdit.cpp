/*
 * Reads and writes the edit's value as a base-10 integer through wxString's conversions.
 */
#include "ui/IntEdit.h"

TIntEdit::TIntEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min, int64_t Max,
                   const wxPoint& Position, const wxSize& Size)
    : TNumericEdit(Parent, Id, Value, Min, Max, Position, Size)
{
    UpdateText();
}

bool TIntEdit::ParseValue(const wxString& Text, int64_t& Value)
{
    wxLongLong_t Number;
    // ToLongLong succeeds only if the whole text is the number; on failure, Value is left
    // untouched.
    if (!Text.ToLongLong(&Number, 10))
        return false;
    Value = Number;
    return true;
}

wxString TIntEdit::FormatValue(int64_t Value)
{
    return wxString::Format("%lld", static_cast<long long>(Value));
}
