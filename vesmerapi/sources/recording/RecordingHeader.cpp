/*
 * Gives the byte size of a sample format, turns a format's short name into its value, and checks a
 * sample rate, writing a one-line message on failure.
 */
#include "vesmerapi/sources/recording/RecordingHeader.h"

#include <cmath>
#include <cstdio>

uint32_t GetComponentBytes(TSampleFormat Format)
{
    switch (Format)
    {
    case TSampleFormat::U8:
    case TSampleFormat::I8:
        return 1;
    case TSampleFormat::I16:
        return 2;
    case TSampleFormat::I32:
    case TSampleFormat::F32:
        return 4;
    case TSampleFormat::F64:
        return 8;
    }
    // Reached only for a value outside the enumeration; answering 1 keeps callers that divide by
    // the pair size from dividing by zero.
    return 1;
}

bool ParseSampleFormat(const std::string& Name, TSampleFormat& Format)
{
    static const struct
    {
        const char* Name;
        TSampleFormat Format;
    } Names[] = {
        {"cu8", TSampleFormat::U8},      {"ci8", TSampleFormat::I8},
        {"ci16_le", TSampleFormat::I16}, {"ci32_le", TSampleFormat::I32},
        {"cf32_le", TSampleFormat::F32}, {"cf64_le", TSampleFormat::F64},
        {"ci16", TSampleFormat::I16},    {"ci32", TSampleFormat::I32},
        {"cf32", TSampleFormat::F32},    {"cf64", TSampleFormat::F64},
    };
    // An exact, case-sensitive match: "ci16" and "ci16_le" both give I16, and "CI16" gives
    // nothing.
    for (const auto& Entry : Names)
        if (Name == Entry.Name)
        {
            Format = Entry.Format;
            return true;
        }
    return false;
}

bool CheckSampleRate(double Rate, std::string& Error)
{
    char Text[160];
    // Checked in this order so that a NaN never reaches the range test. For example, 44100.0004
    // passes, 44100.5 fails the whole-hertz test, and 500 fails the range.
    if (!std::isfinite(Rate) || Rate <= 0.0)
        std::snprintf(Text, sizeof(Text), "The sample rate is not a positive number");
    else if (Rate < MinRecordingRate || Rate > MaxRecordingRate)
        std::snprintf(Text, sizeof(Text),
                      "The sample rate of %.10g Hz is outside what a recording can have "
                      "(%u Hz to %u Hz)",
                      Rate, MinRecordingRate, MaxRecordingRate);
    else if (std::fabs(Rate - std::round(Rate)) > 1e-3)
        std::snprintf(Text, sizeof(Text),
                      "The sample rate of %.3f Hz is not a whole number of hertz", Rate);
    else
        return true;
    Error = Text;
    return false;
}
