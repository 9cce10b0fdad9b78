#include "ui/FrequencyEdit.h"

#include "ui/CNumber.h"

#include <cmath>

namespace
{

struct TUnitSuffix
{
    const char* Short;
    const char* Long;
    double Multiplier;
};

const TUnitSuffix UnitSuffixes[] = {
    {"H", "Hz", 1.0},
    {"k", "kHz", 1e3},
    {"M", "MHz", 1e6},
    {"G", "GHz", 1e9},
};

// Longest text, in bytes of the narrow encoding, that ParseValue reads.
constexpr size_t WorkBufferSize = 128;

} // namespace

TFrequencyEdit::TFrequencyEdit(wxWindow* Parent, wxWindowID Id, int64_t Value, int64_t Min,
                               int64_t Max, const wxPoint& Position, const wxSize& Size)
    : TNumericEdit(Parent, Id, Value, Min, Max, Position, Size), m_unit(UNIT_MHZ)
{
    UpdateText();
}

bool TFrequencyEdit::ParseValue(const wxString& Text, int64_t& Value)
{
    // Text that does not fit the work buffer, or that the narrow encoding cannot
    // hold, is unreadable like any other bad text. A NUL inside the string would
    // silently cut it short, so it is refused as well.
    if (Text.find(wxUniChar(0)) != wxString::npos)
        return false;
    char Buffer[WorkBufferSize];
    const size_t Needed = wxConvCurrent->FromWChar(nullptr, 0, Text.wc_str());
    if (Needed == wxCONV_FAILED || Needed > sizeof(Buffer))
        return false;
    if (wxConvCurrent->FromWChar(Buffer, sizeof(Buffer), Text.wc_str()) == wxCONV_FAILED)
        return false;
    Buffer[sizeof(Buffer) - 1] = '\0';

    char* End = Buffer;
    double Number = ReadCDouble(Buffer, &End);
    if (End == Buffer)
        Number = 0.0;

    wxString Suffix(End, *wxConvCurrent);
    Suffix.Trim(true).Trim(false);

    const TUnitSuffix* Unit = nullptr;
    if (Suffix.empty())
        Unit = &UnitSuffixes[0];
    else
    {
        for (const TUnitSuffix& Candidate : UnitSuffixes)
        {
            if (Suffix.IsSameAs(Candidate.Short, false) || Suffix.IsSameAs(Candidate.Long, false))
            {
                Unit = &Candidate;
                break;
            }
        }
    }
    if (Unit == nullptr)
        return false;

    // A decimal times its unit lands a hair beside the whole hertz it means
    // (33.424573 MHz gives 33424573.000000004): only a real fraction of a
    // hertz rounds up, or a shown value would read back one hertz higher.
    double Product = Number * Unit->Multiplier;
    const double Nearest = std::round(Product);
    if (std::fabs(Product - Nearest) <= std::fabs(Nearest) * 1e-13)
        Product = Nearest;
    // Products beyond the signed 64-bit range (and "inf", "nan") are unreadable.
    return DoubleToInt64(std::ceil(Product), Value);
}

wxString TFrequencyEdit::FormatValue(int64_t Value)
{
    char Buffer[64];
    switch (m_unit)
    {
    case UNIT_HZ:
        PrintC(Buffer, sizeof(Buffer), "%lld Hz", static_cast<long long>(Value));
        break;
    case UNIT_KHZ:
        PrintC(Buffer, sizeof(Buffer), "%.3f kHz", static_cast<double>(Value) * 0.001);
        break;
    case UNIT_MHZ:
        PrintC(Buffer, sizeof(Buffer), "%.6f MHz", static_cast<double>(Value) * 1e-6);
        break;
    case UNIT_GHZ:
        PrintC(Buffer, sizeof(Buffer), "%.9f GHz", static_cast<double>(Value) * 1e-9);
        break;
    default:
        return wxString();
    }
    return wxString(Buffer, *wxConvCurrent);
}

void TFrequencyEdit::SetUnit(int Unit)
{
    if (Unit == m_unit)
        return;
    m_unit = Unit;
    UpdateText();
}
