/*
 * Tests ReadSigMFMeta, which turns SigMF metadata text into a TRecordingHeader plus a separate
 * sample-start value, and GetSigMFPaths, which gives the metadata and data file paths of a
 * recording from either one. Failed reads return false and fill Error with a message for the user.
 * The bad cases check only that a distinctive fragment appears in that message, so the rest of the
 * wording can change without breaking them.
 */
#include "vesmerapi/sources/recording/SigMFMeta.h"

#include <gtest/gtest.h>

TEST(SigMFMeta, ReadsFormatRateFrequencyAndStart)
{
    // The first capture's sample_start of 100 comes back through the Start out-parameter rather
    // than the header. Its frequency is written as the float 7100000.0 and must still compare
    // equal to 7100000.
    const char* Text = R"({"global": {"core:datatype": "cf32_le", "core:sample_rate": 2400000,
        "core:version": "1.0.0", "core:hw": "a receiver"},
        "captures": [{"core:sample_start": 100, "core:frequency": 7100000.0,
                      "core:datetime": "2026-12-15T10:00:00Z"}],
        "annotations": []})";
    TRecordingHeader Info;
    uint64_t Start = 0;
    std::string Error;
    ASSERT_TRUE(ReadSigMFMeta(Text, Info, Start, Error)) << Error;
    EXPECT_EQ(Info.Format, TSampleFormat::F32);
    EXPECT_EQ(Info.SampleRate, 2400000u);
    EXPECT_TRUE(Info.HasFrequency);
    EXPECT_EQ(Info.Frequency, 7100000);
    EXPECT_EQ(Info.StartTime, "2026-12-15T10:00:00Z");
    EXPECT_EQ(Start, 100u);
}

TEST(SigMFMeta, TakesTheDataTypesOfIQRecordings)
{
    // Only complex types are listed. Where a sample is wider than one byte, the type is
    // little-endian, and each maps to one TSampleFormat.
    const struct
    {
        const char* Type;
        TSampleFormat Format;
    } Cases[] = {{"cu8", TSampleFormat::U8},      {"ci8", TSampleFormat::I8},
                 {"ci16_le", TSampleFormat::I16}, {"ci32_le", TSampleFormat::I32},
                 {"cf32_le", TSampleFormat::F32}, {"cf64_le", TSampleFormat::F64}};
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Type);
        // For "ci16_le" this builds
        // {"global":{"core:datatype":"ci16_le","core:sample_rate":48000},"captures":[]}. With no
        // capture giving a frequency, HasFrequency must stay false.
        const std::string Text = std::string(R"({"global":{"core:datatype":")") + Case.Type +
                                 R"(","core:sample_rate":48000},"captures":[]})";
        TRecordingHeader Info;
        uint64_t Start = 0;
        std::string Error;
        ASSERT_TRUE(ReadSigMFMeta(Text, Info, Start, Error)) << Error;
        EXPECT_EQ(Info.Format, Case.Format);
        EXPECT_FALSE(Info.HasFrequency);
    }
}

TEST(SigMFMeta, RefusesBrokenMetadataWithAClearMessage)
{
    // Every case must make ReadSigMFMeta return false, and Error must contain ErrorPart. Valid
    // JSON that is not an object ("array") is reported as lacking "global". A rate of 1e300 is a
    // number but falls outside the accepted range. A rate given as the text "1e6" is refused
    // rather than converted.
    const struct
    {
        const char* Name;
        const char* Text;
        const char* ErrorPart;
    } Cases[] = {
        {"not JSON", "global: cf32", "not valid JSON"},
        {"cut short", R"({"global": {"core:datatype": "cf32_le")", "not valid JSON"},
        {"empty", "", "not valid JSON"},
        {"array", "[1, 2]", "no \"global\""},
        {"no datatype", R"({"global": {"core:sample_rate": 48000}})", "core:datatype"},
        {"datatype not text", R"({"global": {"core:datatype": 5, "core:sample_rate": 1e6}})",
         "core:datatype"},
        {"no rate", R"({"global": {"core:datatype": "ci16_le"}})", "core:sample_rate"},
        {"rate as text", R"({"global": {"core:datatype": "ci16_le", "core:sample_rate": "1e6"}})",
         "core:sample_rate"},
        {"zero rate", R"({"global": {"core:datatype": "ci16_le", "core:sample_rate": 0}})",
         "not a positive"},
        {"absurd rate", R"({"global": {"core:datatype": "ci16_le", "core:sample_rate": 1e300}})",
         "outside"},
        {"real samples", R"({"global": {"core:datatype": "rf32_le", "core:sample_rate": 1e6}})",
         "not supported"},
        {"big-endian", R"({"global": {"core:datatype": "ci16_be", "core:sample_rate": 1e6}})",
         "not supported"},
        {"two channels",
         R"({"global": {"core:datatype": "ci16_le", "core:sample_rate": 1e6, "core:num_channels": 2}})",
         "more than one channel"},
        {"captures not a list",
         R"({"global": {"core:datatype": "ci16_le", "core:sample_rate": 1e6}, "captures": {}})",
         "not a list"},
        {"negative start",
         R"({"global": {"core:datatype": "ci16_le", "core:sample_rate": 1e6},
             "captures": [{"core:sample_start": -5}]})",
         "sample_start"},
        {"frequency as text",
         R"({"global": {"core:datatype": "ci16_le", "core:sample_rate": 1e6},
             "captures": [{"core:frequency": "7 MHz"}]})",
         "core:frequency"},
    };
    for (const auto& Case : Cases)
    {
        SCOPED_TRACE(Case.Name);
        TRecordingHeader Info;
        uint64_t Start = 0;
        std::string Error;
        EXPECT_FALSE(ReadSigMFMeta(Case.Text, Info, Start, Error));
        // Streaming Error shows the actual message when the expected fragment is missing.
        EXPECT_NE(Error.find(Case.ErrorPart), std::string::npos) << Error;
    }
}

TEST(SigMFMeta, EitherFileNamesThePair)
{
    std::string Meta, Data;
    // Meta and Data are reused across both paths, so each call must overwrite both outputs. Any
    // other extension, such as .wav, returns false.
    for (const char* Path : {"/r/band.sigmf-meta", "/r/band.sigmf-data"})
    {
        ASSERT_TRUE(GetSigMFPaths(Path, Meta, Data));
        EXPECT_EQ(Meta, "/r/band.sigmf-meta");
        EXPECT_EQ(Data, "/r/band.sigmf-data");
    }
    EXPECT_FALSE(GetSigMFPaths("/r/band.wav", Meta, Data));
}
