/*
 * Turns the arguments into a TCommandLine. An argument is an option when it starts with a dash and
 * no "--" has come before it; anything else is the one recording name. The raw-format options fill
 * Line.Raw as they come and are checked as a set only after the loop, so their order does not
 * matter. Any failure returns at once with a one-line Error and leaves Line partly filled.
 */
#include "app/CommandLine.h"

#include <cerrno>
#include <cstdlib>

namespace
{

// True only when all of Text is one decimal number within Low..High. For example, "2000000" in
// 1..4294967295 passes, "2e6" stops at 'e' and fails, and "" fails before strtoll is called.
bool ParseNumber(const std::string& Text, long long Low, long long High, long long& Value)
{
    if (Text.empty())
        return false;
    char* End = nullptr;
    // strtoll sets errno only on overflow, so an old value left from an earlier call would
    // otherwise fail a good number.
    errno = 0;
    Value = std::strtoll(Text.c_str(), &End, 10);
    return errno == 0 && *End == '\0' && Value >= Low && Value <= High;
}

} // namespace

bool ParseCommandLine(const std::vector<std::string>& Arguments, TCommandLine& Line,
                      std::string& Error)
{
    static const char* const Formats[] = {"cu8", "ci8", "ci16", "ci32", "cf32", "cf64"};
    // Cleared first, so nothing from an earlier call carries over.
    Line = {};
    bool HaveFormat = false, HaveRate = false, HaveFrequency = false, OptionsDone = false;
    for (const std::string& Argument : Arguments)
    {
        // Without '=', Name is the whole argument and Value is empty. A bare "--rate" therefore
        // fails ParseNumber and ends at the usage error.
        const size_t Equals = Argument.find('=');
        const std::string Name = Argument.substr(0, Equals);
        const std::string Value = Equals == std::string::npos ? "" : Argument.substr(Equals + 1);
        long long Number = 0;
        if (OptionsDone || Argument.empty() || Argument[0] != '-')
        {
            // A second file name is refused rather than replacing the first.
            if (!Line.Recording.empty())
            {
                Error = "Only one recording can be opened";
                return false;
            }
            Line.Recording = Argument;
        }
        else if (Argument == "--")
            OptionsDone = true;
        else if (Argument == "--reset")
            Line.Reset = true;
        else if (Name == "--format")
        {
            Line.Raw.Format = 0;
            // A format's value is CU8 plus its place in Formats, so "ci16" (place 2) gives CU8 +
            // 2. The list must keep the order of those constants, and 0 stands for no match.
            for (uint32_t Index = 0; Index < std::size(Formats); ++Index)
                if (Value == Formats[Index])
                    Line.Raw.Format = TRawRecordingFormat::CU8 + Index;
            if (Line.Raw.Format == 0)
            {
                // The echoed value is cut to 20 characters so the message stays on one line.
                Error = "Unknown sample format \"" + Value.substr(0, 20) +
                        "\" (cu8, ci8, ci16, ci32, cf32 or cf64)";
                return false;
            }
            HaveFormat = true;
        }
        else if (Name == "--rate" && ParseNumber(Value, 1, 4294967295ll, Number))
        {
            // The range 1..4294967295 fits uint32_t, so the cast keeps the whole value. A
            // malformed number falls through to the usage error.
            Line.Raw.SampleRate = static_cast<uint32_t>(Number);
            HaveRate = true;
        }
        else if (Name == "--frequency" && ParseNumber(Value, 0, 1000000000000ll, Number))
        {
            Line.Raw.Frequency = Number;
            HaveFrequency = true;
        }
        else
        {
            Error = "Unknown or malformed argument \"" + Argument.substr(0, 40) +
                    "\"; usage: vesmer-demo [--reset] [--format=F --rate=HZ --frequency=HZ] [FILE]";
            return false;
        }
    }
    // Any one raw option makes the recording raw, and then all three options and a file name are
    // required.
    Line.IsRaw = HaveFormat || HaveRate || HaveFrequency;
    if (Line.IsRaw && !(HaveFormat && HaveRate && HaveFrequency))
    {
        Error = "A raw recording needs --format, --rate and --frequency together";
        return false;
    }
    if (Line.IsRaw && Line.Recording.empty())
    {
        Error = "No recording named";
        return false;
    }
    return true;
}
