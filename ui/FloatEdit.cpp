/*
 * Converts between decimal text and fixed-point values, using m_scale = 10^Decimals as the unit
 * count per shown unit.
 */
#include "ui/FloatEdit.h"

#include "ui/CNumber.h"

#include <cmath>

TFloatEdit::TFloatEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min, int64_t Max,
                       int Decimals, const wxPoint& Position, const wxSize& Size)
    : TNumericEdit(Parent, Id, Value, Min, Max, Position, Size), m_decimals(Decimals),
      m_scale(static_cast<int>(std::pow(10.0, Decimals) + 0.5))
{
    UpdateText();
}

bool TFloatEdit::ParseValue(const wxString& Text, int64_t& Value)
{
    double Number;
    if (!Text.ToCDouble(&Number))
        return false;
    double Scaled = Number * m_scale;
    // Rounds half away from zero: with one decimal, "0.25" gives 2.5, then 3.0, then 3, and
    // "-0.25" gives -3.
    Scaled = Scaled >= 0 ? Scaled + 0.5 : Scaled - 0.5;
    // Huge numbers, "inf" and "nan" have no value in range: treated as unreadable.
    return DoubleToInt64(std::trunc(Scaled), Value);
}

wxString TFloatEdit::FormatValue(int64_t Value)
{
    char Buffer[400];
    // With one decimal, -35 prints as "-3.5".
    PrintC(Buffer, sizeof(Buffer), "%.*f", m_decimals, static_cast<double>(Value) / m_scale);
    return wxString(Buffer, *wxConvCurrent);
}
