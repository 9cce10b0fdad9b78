#include "ui/CNumber.h"

#include <clocale>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <locale.h>

namespace
{

locale_t GetCLocale()
{
    // Made once and kept for the life of the process.
    static const locale_t CLocale = newlocale(LC_ALL_MASK, "C", locale_t(0));
    return CLocale;
}

} // namespace

double ReadCDouble(const char* Text, char** End)
{
    return strtod_l(Text, End, GetCLocale());
}

int PrintC(char* Buffer, size_t Size, const char* Format, ...)
{
    // uselocale only changes the calling thread's locale.
    const locale_t Previous = uselocale(GetCLocale());
    va_list Args;
    va_start(Args, Format);
    const int Length = vsnprintf(Buffer, Size, Format, Args);
    va_end(Args);
    uselocale(Previous);
    return Length;
}

bool DoubleToInt64(double Value, int64_t& Result)
{
    // 2^63 is exact in a double; the comparison also turns NaN away.
    constexpr double Limit = 9223372036854775808.0;
    if (!(Value >= -Limit && Value < Limit))
        return false;
    Result = static_cast<int64_t>(Value);
    return true;
}
