#pragma once

#include "ui/NumericEdit.h"

// A frequency in hertz, shown in a chosen unit and typed as a number with an
// optional unit: "7.05 MHz", "7050k", "7050000". A bare number is hertz.
class TFrequencyEdit : public TNumericEdit
{
public:
    // Display units for SetUnit.
    enum
    {
        UNIT_HZ = 0,
        UNIT_KHZ = 1,
        UNIT_MHZ = 2,
        UNIT_GHZ = 3
    };

    TFrequencyEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min, int64_t Max,
                   const wxPoint& Position = wxDefaultPosition, const wxSize& Size = wxDefaultSize);

    // The product of number and unit is rounded up to whole hertz.
    bool ParseValue(const wxString& Text, int64_t& Value) override;
    wxString FormatValue(int64_t Value) override;

    // Changes only the text, never the value.
    void SetUnit(int Unit);
    int GetUnit() const { return m_unit; }

private:
    int m_unit;
};
