/*
 * Parses a SigMF metadata document with nlohmann::json into a TRecordingHeader. The global object
 * must give a supported complex datatype and a sample rate, and a single channel if it names a
 * count. Only the first entry of the optional captures list is read, for the centre frequency, the
 * start time and the sample offset. Every rejection sets a one-line Error and returns false.
 * GetSigMFPaths turns either member of a .sigmf-meta/.sigmf-data pair into both names.
 */
#include "vesmerapi/sources/recording/SigMFMeta.h"

#include <nlohmann/json.hpp>

#include <cmath>

namespace
{

using TJson = nlohmann::json;

const TJson* Find(const TJson& Object, const char* Key)
{
    // A null result for a non-object lets callers probe any value, such as a capture entry that is
    // not an object, and simply find no key.
    if (!Object.is_object())
        return nullptr;
    const auto Found = Object.find(Key);
    return Found == Object.end() ? nullptr : &*Found;
}

bool EndsWith(const std::string& Text, std::string_view Suffix)
{
    return Text.size() >= Suffix.size() &&
           Text.compare(Text.size() - Suffix.size(), Suffix.size(), Suffix) == 0;
}

} // namespace

bool ReadSigMFMeta(std::string_view Text, TRecordingHeader& Info, uint64_t& SampleStart,
                   std::string& Error)
{
    SampleStart = 0;
    // The last argument turns exceptions off, so malformed JSON gives a discarded value instead of
    // a throw.
    const TJson Meta = TJson::parse(Text.begin(), Text.end(), nullptr, false);
    if (Meta.is_discarded())
    {
        Error = "The SigMF metadata is not valid JSON";
        return false;
    }
    const TJson* Global = Find(Meta, "global");
    if (Global == nullptr || !Global->is_object())
    {
        Error = "The SigMF metadata has no \"global\" object";
        return false;
    }
    const TJson* DataType = Find(*Global, "core:datatype");
    if (DataType == nullptr || !DataType->is_string())
    {
        Error = "The SigMF metadata lacks \"core:datatype\"";
        return false;
    }
    const std::string& Type = DataType->get_ref<const std::string&>();
    // The bare names ci16, ci32, cf32 and cf64 are refused whatever ParseSampleFormat says, so
    // only the _le spellings of the multi-byte types get through.
    if (!ParseSampleFormat(Type, Info.Format) || Type == "ci16" || Type == "ci32" ||
        Type == "cf32" || Type == "cf64")
    {
        Error = "SigMF samples of type \"" + Type.substr(0, 40) +
                "\" are not supported (complex little-endian: cu8, ci8, ci16_le, ci32_le, "
                "cf32_le, cf64_le)";
        return false;
    }
    // The count is optional, but when given it must be the unsigned integer 1, so a value written
    // as 1.0 is refused.
    if (const TJson* Channels = Find(*Global, "core:num_channels"))
        if (!Channels->is_number_unsigned() || Channels->get<uint64_t>() != 1)
        {
            Error = "SigMF recordings of more than one channel are not supported";
            return false;
        }
    const TJson* Rate = Find(*Global, "core:sample_rate");
    if (Rate == nullptr || !Rate->is_number())
    {
        Error = "The SigMF metadata lacks \"core:sample_rate\"";
        return false;
    }
    if (!CheckSampleRate(Rate->get<double>(), Error))
        return false;
    Info.SampleRate = static_cast<uint32_t>(std::lround(Rate->get<double>()));

    // These are cleared before the captures are read, so a header reused from another recording
    // keeps no stale frequency or time.
    Info.HasFrequency = false;
    Info.StartTime.clear();
    const TJson* Captures = Find(Meta, "captures");
    if (Captures != nullptr && !Captures->is_array())
    {
        Error = "The SigMF \"captures\" are not a list";
        return false;
    }
    if (Captures != nullptr && !Captures->empty())
    {
        const TJson& First = Captures->front();
        if (const TJson* Start = Find(First, "core:sample_start"))
        {
            if (!Start->is_number_unsigned())
            {
                Error = "The SigMF \"core:sample_start\" is not a sample number";
                return false;
            }
            SampleStart = Start->get<uint64_t>();
        }
        if (const TJson* Frequency = Find(First, "core:frequency"))
        {
            // A value that is not a number becomes NaN and fails the finite test, and the 1e15
            // bound keeps llround within the range of its result.
            const double Hz = Frequency->is_number() ? Frequency->get<double>() : NAN;
            if (!std::isfinite(Hz) || std::fabs(Hz) > 1e15)
            {
                Error = "The SigMF \"core:frequency\" is not a frequency";
                return false;
            }
            Info.Frequency = std::llround(Hz);
            Info.HasFrequency = true;
        }
        if (const TJson* Time = Find(First, "core:datetime"); Time != nullptr && Time->is_string())
            Info.StartTime = Time->get_ref<const std::string&>().substr(0, 64);
    }
    return true;
}

bool GetSigMFPaths(const std::string& Path, std::string& MetaPath, std::string& DataPath)
{
    // For example, "run.sigmf-data" loses its 11-character suffix to leave "run", which gives
    // run.sigmf-meta and run.sigmf-data.
    for (const char* Suffix : {".sigmf-meta", ".sigmf-data"})
        if (EndsWith(Path, Suffix))
        {
            const std::string Base = Path.substr(0, Path.size() - std::string_view(Suffix).size());
            MetaPath = Base + ".sigmf-meta";
            DataPath = Base + ".sigmf-data";
            return true;
        }
    return false;
}
