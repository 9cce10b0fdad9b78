// The program's command line: a recording to play, raw files with what they hold, and
// the arguments that make no sense, and --reset beside them.
#include "app/CommandLine.h"
#include "contract/VesmerAPI.h"

#include <gtest/gtest.h>

// Each case gives arguments and what the parser should report: the recording's name, whether it is
// raw, and the raw format, rate and frequency.
TEST(CommandLine, ReadsWhatToPlay)
{
    // An empty list plays nothing, "--" makes the next argument a name even when it starts with
    // '-', and raw files take all three options in any order, up to a rate of 4294967295 and a
    // frequency of 1000000000000.
    const struct
    {
        std::vector<std::string> Arguments;
        std::string Recording;
        bool IsRaw;
        VesmerRawFormat Raw;
    } Cases[] = {
        {{}, "", false, {}},
        {{"band.wav"}, "band.wav", false, {}},
        {{"--", "-odd.wav"}, "-odd.wav", false, {}},
        {{"--format=ci16", "--rate=2000000", "--frequency=7100000", "iq.raw"},
         "iq.raw",
         true,
         {VESMER_RAW_CI16, 2000000, 7100000}},
        // Options after the file, the widest rate, the extreme formats.
        {{"iq.cu8", "--frequency=0", "--rate=4294967295", "--format=cu8"},
         "iq.cu8",
         true,
         {VESMER_RAW_CU8, 4294967295u, 0}},
        {{"--format=cf64", "--rate=1", "--frequency=1000000000000", "x"},
         "x",
         true,
         {VESMER_RAW_CF64, 1, 1000000000000}},
    };
    for (const auto& Case : Cases)
    {
        // The recording's name labels any failure; the empty case gets an empty label.
        SCOPED_TRACE(Case.Recording);
        TCommandLine Line;
        std::string Error;
        // ASSERT ends the test at the first case that fails to parse, before its fields are
        // compared.
        ASSERT_TRUE(ParseCommandLine(Case.Arguments, Line, Error)) << Error;
        EXPECT_EQ(Line.Recording, Case.Recording);
        EXPECT_EQ(Line.IsRaw, Case.IsRaw);
        // The contract's record is packed: its fields are compared as values.
        EXPECT_EQ(+Line.Raw.Format, +Case.Raw.Format);
        EXPECT_EQ(+Line.Raw.SampleRate, +Case.Raw.SampleRate);
        EXPECT_EQ(+Line.Raw.Frequency, +Case.Raw.Frequency);
    }
}

// Each case is matched by a part of its message; the bounds sit one past the accepted ones, as
// with a rate of 4294967296 and a frequency of 1000000000001.
TEST(CommandLine, RefusesWhatMakesNoSense)
{
    const struct
    {
        std::vector<std::string> Arguments;
        const char* Error; // a part of the message
    } Cases[] = {
        {{"a.wav", "b.wav"}, "Only one recording"},
        {{"--format=cs16", "--rate=1", "--frequency=1", "x"}, "Unknown sample format \"cs16\""},
        {{"--format=ci16", "--rate=1", "x"}, "--format, --rate and --frequency together"},
        {{"--format=ci16", "--rate=1", "--frequency=1"}, "No recording named"},
        {{"--rate=0", "--format=ci16", "--frequency=1", "x"}, "malformed argument \"--rate=0\""},
        {{"--rate=4294967296"}, "malformed"},
        {{"--rate=2e6"}, "malformed"},
        {{"--rate="}, "malformed"},
        {{"--frequency=-1"}, "malformed"},
        {{"--frequency=1000000000001"}, "malformed"},
        {{"--verbose"}, "usage: vesmer-demo"},
        {{"-x", "a.wav"}, "Unknown or malformed argument \"-x\""},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Error);
        TCommandLine Line;
        std::string Error;
        // The parse must fail and the message must contain the expected part.
        EXPECT_FALSE(ParseCommandLine(Case.Arguments, Line, Error));
        EXPECT_NE(Error.find(Case.Error), std::string::npos) << Error;
    }
}

// --reset stands alone or on either side of a recording, spelled exactly; after "--" it is only a
// name.
TEST(CommandLine, ResetGoesWithOrWithoutARecording)
{
    const struct
    {
        std::vector<std::string> Arguments;
        bool Parsed;
        bool Reset;
        const char* Recording;
    } Cases[] = {
        {{}, true, false, ""},
        {{"--reset"}, true, true, ""},
        {{"--reset", "a.wav"}, true, true, "a.wav"},
        {{"a.wav", "--reset"}, true, true, "a.wav"},
        // After "--" it is a file's name.
        {{"--", "--reset"}, true, false, "--reset"},
        {{"--reset=1"}, false, false, ""},
        {{"--resets"}, false, false, ""},
    };
    for (const auto& Case : Cases)
    {
        TCommandLine Line;
        std::string Error;
        const bool Parsed = ParseCommandLine(Case.Arguments, Line, Error);
        // Set after parsing but before the asserts, so each failure is labelled with its
        // arguments.
        SCOPED_TRACE(testing::PrintToString(Case.Arguments));
        ASSERT_EQ(Parsed, Case.Parsed) << Error;
        // A refused case is expected to name --reset in its message and nothing more is checked
        // for it.
        if (!Parsed)
        {
            EXPECT_NE(Error.find("--reset"), std::string::npos) << "the usage names it: " << Error;
            continue;
        }
        EXPECT_EQ(Line.Reset, Case.Reset);
        EXPECT_EQ(Line.Recording, Case.Recording);
    }
}
