#pragma once

#include "ui/NumericEdit.h"

// A fixed-point decimal: the value counts units of 1 / 10^Decimals of the
// number shown, so with one decimal the value -35 reads "-3.5".
class TFloatEdit : public TNumericEdit
{
public:
    TFloatEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min, int64_t Max,
               int Decimals, const wxPoint& Position = wxDefaultPosition,
               const wxSize& Size = wxDefaultSize);

    // The whole text must be a number with '.' as the decimal point; it is
    // rounded half away from zero to the last decimal.
    bool ParseValue(const wxString& Text, int64_t& Value) override;
    wxString FormatValue(int64_t Value) override;

private:
    int m_decimals;
    int m_scale;
};
