#pragma once

#include "ui/NumericEdit.h"

// A whole number in plain decimal notation.
class TIntEdit : public TNumericEdit
{
public:
    TIntEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min, int64_t Max,
             const wxPoint& Position = wxDefaultPosition, const wxSize& Size = wxDefaultSize);

    // The whole text must be the number: leading blanks and a sign are fine,
    // nothing may follow the digits.
    bool ParseValue(const wxString& Text, int64_t& Value) override;
    wxString FormatValue(int64_t Value) override;
};
