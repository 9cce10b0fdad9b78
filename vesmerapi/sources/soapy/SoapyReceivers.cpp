/*
 * Builds the list of SoapySDR receivers. It runs one enumeration with empty arguments for what
 * local modules find, then one for each valid line of the receivers file, each bounded by a
 * timeout through a detached worker thread. Devices found are filtered for radios and reduced to
 * an argument string without descriptive keys. Each distinct string is kept once, in the order
 * met, together with the serial the device reported. Each kept device then becomes a
 * VesmerDeviceInfo with its arguments in the opaque bytes and a serial from MakeSerial, and own
 * serials that two devices share are replaced by hashes.
 */
#include "vesmerapi/sources/soapy/SoapyReceivers.h"

#include "vesmerapi/engine/SerialNumbers.h"
#include "vesmerapi/sources/soapy/SoapySource.h"

#include <SoapySDR/Device.hpp>
#include <SoapySDR/Types.hpp>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace
{

constexpr auto SearchTimeout = std::chrono::seconds(4);
constexpr size_t MaxLine = 1024;

// Keys that describe a device rather than find it.
const std::set<std::string> DescriptiveKeys = {"label", "manufacturer",  "product",
                                               "tuner", "default_input", "default_output"};
// Drivers of devices that are no radio to a user.
const std::set<std::string> NotRadios = {"audio"};

// Shared through a shared_ptr between the caller and the search thread, so the thread can still
// write its result after a timed-out caller has returned. Lock guards every field.
struct TSearch
{
    std::mutex Lock;
    std::condition_variable Done;
    bool Finished = false;
    bool Failed = false;
    std::string Error;
    SoapySDR::KwargsList Found;
};

// SoapySDR's search of these arguments, given up after the timeout (the search itself
// then runs on, detached, and its result is dropped). False on timeout or failure.
bool Search(const SoapySDR::Kwargs& Arguments, SoapySDR::KwargsList* Found, std::string* Error)
{
    auto State = std::make_shared<TSearch>();
    std::thread(
        [State, Arguments]
        {
            SoapySDR::KwargsList Result;
            std::string Failure;
            bool Failed = false;
            try
            {
                // Exceptions are caught inside the thread, because one escaping a detached thread
                // would end the program.
                Result = SoapySDR::Device::enumerate(Arguments);
            }
            catch (const std::exception& Caught)
            {
                Failed = true;
                Failure = Caught.what();
            }
            std::lock_guard Guard(State->Lock);
            State->Found = std::move(Result);
            State->Failed = Failed;
            State->Error = Failure;
            State->Finished = true;
            State->Done.notify_all();
        })
        .detach();
    std::unique_lock Guard(State->Lock);
    // The predicate covers spurious wakeups and a result that arrived before the wait began.
    if (!State->Done.wait_for(Guard, SearchTimeout, [&] { return State->Finished; }))
    {
        *Error = "no answer in time";
        return false;
    }
    if (State->Failed)
    {
        *Error = State->Error;
        return false;
    }
    *Found = State->Found;
    return true;
}

std::string GetConfigPath()
{
    const char* Config = std::getenv("XDG_CONFIG_HOME");
    // Only absolute paths are used. A relative or missing XDG_CONFIG_HOME falls back to HOME, and
    // without either the empty path opens no file, so only the local search counts.
    if (Config != nullptr && Config[0] == '/')
        return std::string(Config) + "/vesmer-demo/receivers.conf";
    const char* Home = std::getenv("HOME");
    if (Home == nullptr || Home[0] != '/')
        return {};
    return std::string(Home) + "/.config/vesmer-demo/receivers.conf";
}

std::string Trim(const std::string& Text)
{
    // Carriage returns are trimmed too, so files with Windows line ends parse.
    const size_t First = Text.find_first_not_of(" \t\r");
    if (First == std::string::npos)
        return {};
    return Text.substr(First, Text.find_last_not_of(" \t\r") + 1 - First);
}

// A line is an argument string when every comma-separated part is key=value with a
// plain key.
bool IsArgumentString(const std::string& Line)
{
    size_t Start = 0;
    // The <= makes a trailing comma produce an empty last part, which has no '=' and fails. So
    // "driver=rtlsdr," is refused while "driver=remote,remote:driver=rtlsdr" passes. Values are
    // not checked.
    while (Start <= Line.size())
    {
        const size_t End = std::min(Line.find(',', Start), Line.size());
        const std::string Part = Trim(Line.substr(Start, End - Start));
        const size_t Equals = Part.find('=');
        if (Equals == std::string::npos || Equals == 0)
            return false;
        for (char Letter : Part.substr(0, Equals))
            if (!std::isalnum(static_cast<unsigned char>(Letter)) && !std::strchr(":_-.", Letter))
                return false;
        Start = End + 1;
    }
    return true;
}

std::string GetArguments(const SoapySDR::Kwargs& Found)
{
    SoapySDR::Kwargs Kept;
    for (const auto& [Key, Value] : Found)
        if (!DescriptiveKeys.count(Key))
            Kept[Key] = Value;
    // Kwargs is a std::map, so keys come out sorted, and the same device gives the same string
    // whatever its label. That lets the string serve both for finding repeats and for hashing.
    return SoapySDR::KwargsToString(Kept);
}

bool IsRadio(const SoapySDR::Kwargs& Found)
{
    // Both keys are checked, so a sound card reached through a remote server is left out as well.
    for (const char* Key : {"driver", "remote:driver"})
    {
        const auto Driver = Found.find(Key);
        if (Driver != Found.end() && NotRadios.count(Driver->second))
            return false;
    }
    return true;
}

} // namespace

namespace SoapyReceivers
{

std::string MakeSerial(const std::string& Arguments, const std::string& Own)
{
    // The own serial is used only when it is 1 to 8 printable characters long and differs from
    // DemoSerialNumber.
    bool Plain = !Own.empty() && Own.size() <= 8 && Own != DemoSerialNumber;
    for (char Letter : Own)
        Plain = Plain && std::isprint(static_cast<unsigned char>(Letter));
    if (Plain)
        return Own;
    // FNV-1a: short, stable across runs and computers.
    uint32_t Hash = 2166136261u;
    // 32-bit FNV-1a over the argument bytes, printed as 8 upper-case hex digits. Empty arguments
    // leave the offset basis, "811C9DC5".
    for (unsigned char Letter : Arguments)
        Hash = (Hash ^ Letter) * 16777619u;
    char Text[9];
    std::snprintf(Text, sizeof(Text), "%08X", Hash);
    return Text;
}

std::vector<VesmerDeviceInfo> Find(uint32_t ChannelCount)
{
    // Arguments and the device's own serial, in the order found, without repeats.
    std::vector<std::pair<std::string, std::string>> Devices;
    auto Add = [&](const SoapySDR::KwargsList& Found)
    {
        for (const SoapySDR::Kwargs& Device : Found)
        {
            if (!IsRadio(Device))
                continue;
            const std::string Arguments = GetArguments(Device);
            bool Known = false;
            for (const auto& Entry : Devices)
                Known = Known || Entry.first == Arguments;
            // The first device found with given arguments keeps its serial. Later matches, such as
            // a local device named again in the file, are dropped.
            if (!Known)
                Devices.emplace_back(Arguments, Device.count("serial") ? Device.at("serial") : "");
        }
    };

    SoapySDR::KwargsList Found;
    std::string Error;
    if (Search({}, &Found, &Error))
        Add(Found);
    else
        std::fprintf(stderr, "vesmer-demo: the search for SoapySDR devices failed: %s\n",
                     Error.c_str());

    const std::string Path = GetConfigPath();
    std::ifstream File(Path);
    std::string Line;
    // Number counts every line, comments and blank lines included, so messages point at the file's
    // own line numbers.
    for (uint32_t Number = 1; File && std::getline(File, Line); ++Number)
    {
        const std::string Text = Trim(Line);
        if (Text.empty() || Text[0] == '#')
            continue;
        if (Text.size() > MaxLine || !IsArgumentString(Text))
        {
            std::fprintf(stderr, "vesmer-demo: %s:%u: skipped, not a SoapySDR argument string\n",
                         Path.c_str(), Number);
            continue;
        }
        if (!Search(SoapySDR::KwargsFromString(Text), &Found, &Error))
        {
            std::fprintf(stderr, "vesmer-demo: %s:%u: skipped, %s\n", Path.c_str(), Number,
                         Error.c_str());
            continue;
        }
        if (Found.empty())
        {
            std::fprintf(stderr, "vesmer-demo: %s:%u: skipped, no device answers to %s\n",
                         Path.c_str(), Number, Text.c_str());
            continue;
        }
        Add(Found);
    }

    // Own serials that two devices share are no serials: both take their hash.
    std::map<std::string, int> Uses;
    // Devices without an own serial all share the empty key, which MakeSerial hashes in any case.
    for (const auto& Device : Devices)
        ++Uses[Device.second];
    std::vector<VesmerDeviceInfo> Records;
    for (const auto& [Arguments, Own] : Devices)
    {
        VesmerDeviceInfo Info{};
        if (!TSoapySource::WriteRecord(Arguments, &Info))
        {
            std::fprintf(stderr, "vesmer-demo: skipped a device whose arguments are too long: %s\n",
                         Arguments.c_str());
            continue;
        }
        const std::string Serial = MakeSerial(Arguments, Uses[Own] > 1 ? "" : Own);
        // Info was zero-initialised, so copying at most one byte less than the field leaves its
        // last byte zero.
        std::strncpy(Info.SerialNumber, Serial.c_str(), sizeof(Info.SerialNumber) - 1);
        Info.ChannelCount = ChannelCount;
        Records.push_back(Info);
    }
    return Records;
}

} // namespace SoapyReceivers
