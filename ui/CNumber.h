#pragma once

#include <cstddef>
#include <cstdint>

// Numbers shown and typed in the controls always use '.' as the decimal point,
// whatever locale the toolkit has installed for the process.

// strtod with the "C" locale; End receives where the reading stopped.
double ReadCDouble(const char* Text, char** End);

// snprintf with the "C" locale into Buffer (always terminated); returns the
// length written, or a negative number on error.
int PrintC(char* Buffer, size_t Size, const char* Format, ...)
    __attribute__((format(printf, 3, 4)));

// Round a double to a signed 64-bit integer that has to exist: false for NaN,
// infinities and values outside the signed 64-bit range.
bool DoubleToInt64(double Value, int64_t& Result);
