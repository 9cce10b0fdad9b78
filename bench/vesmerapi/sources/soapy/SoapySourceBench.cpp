// A radio behind SoapySDR streaming into the library in real time: the tests' tone module
// (paced by the clock like a device) feeds the widest DDC1 type with the IF, DDC1 and all
// three channels' DDC2 and audio streams running. Prints, per case, the CPU that the
// library's DDC thread (the device's reader, which also runs the channels) and IF thread
// take in a share of one core, the real-time factor of the DDC path (seconds of signal
// per second of its CPU), and the overflows the device counted. Medians of 5 runs of
// 4 seconds. The module runs inside the reader's calls: its tone synthesis is part of
// the DDC thread's figure.
#include "NullCallback.h"
#include "contract/VesmerAPI.h"
#include "vesmerapi/device/DDCDevice.h"
#include "vesmerapi/sources/soapy/SoapyReceivers.h"

#include <SoapySDR/Device.hpp>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace
{

// CPU seconds of each thread of the process, by thread id.
std::map<int, double> ThreadTimes()
{
    std::map<int, double> Times;
    DIR* Tasks = opendir("/proc/self/task");
    if (Tasks == nullptr)
        return Times;
    const double Tick = static_cast<double>(sysconf(_SC_CLK_TCK));
    while (dirent* Entry = readdir(Tasks))
    {
        if (Entry->d_name[0] == '.')
            continue;
        std::ifstream Stat(std::string("/proc/self/task/") + Entry->d_name + "/stat");
        std::string Text((std::istreambuf_iterator<char>(Stat)), std::istreambuf_iterator<char>());
        const size_t Close = Text.rfind(')');
        if (Close == std::string::npos)
            continue;
        // Fields after the name: state is the 3rd field; utime and stime the 14th and 15th.
        std::vector<std::string> Fields;
        size_t Start = Close + 2;
        while (Start < Text.size())
        {
            const size_t End = std::min(Text.find(' ', Start), Text.size());
            Fields.push_back(Text.substr(Start, End - Start));
            Start = End + 1;
        }
        if (Fields.size() > 12)
            Times[std::atoi(Entry->d_name)] =
                (std::stod(Fields[11]) + std::stod(Fields[12])) / Tick;
    }
    closedir(Tasks);
    return Times;
}

struct TResult
{
    double Ddc = 0.0, IF = 0.0; // share of one core
    double Overflows = 0.0;
};

TResult RunOnce(uint32_t* Rate)
{
    const std::vector<VesmerDeviceInfo> Records = SoapyReceivers::Find(TDDCDevice::ChannelCount);
    if (Records.empty())
    {
        std::fprintf(stderr, "no tone device\n");
        std::exit(1);
    }
    SoapySDR::Device* Handle = SoapySDR::Device::make("driver=tonegen,serial=TG0001");
    TNullCallback Sink;
    IVesmerDevice* Device = new TDDCDevice;
    const std::map<int, double> Before = ThreadTimes();
    Device->Open(&Records[0]);
    Device->SetCallback(&Sink);
    Device->SetPower(1);
    uint32_t Count = 0;
    Device->GetDDC1Count(&Count);
    Device->SetDDC1(Count - 1);
    VesmerDDCInfo Info{};
    uint32_t Type = 0;
    Device->GetDDC1(&Type, &Info);
    *Rate = Info.SampleRate;
    Device->SetDDC1Frequency(14000000);
    Device->StartIF(50);
    Device->StartDDC1(Info.SampleRate / 20);
    for (uint32_t Channel = 0; Channel < TDDCDevice::ChannelCount; ++Channel)
    {
        Device->SetDemodulatorMode(Channel, VESMER_MODE_USB);
        Device->StartDDC2(Channel, 2048);
        Device->StartAudio(Channel, 480);
    }
    std::this_thread::sleep_for(std::chrono::seconds(1)); // settled
    const std::map<int, double> Start = ThreadTimes();
    const auto Wall = std::chrono::steady_clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(4));
    const std::map<int, double> End = ThreadTimes();
    const double Seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - Wall).count();
    // The library's threads: new since the device was made; the busiest is the DDC thread.
    std::vector<double> Shares;
    for (const auto& [Id, Time] : End)
        if (!Before.count(Id) && Start.count(Id))
            Shares.push_back((Time - Start.at(Id)) / Seconds);
    std::sort(Shares.rbegin(), Shares.rend());
    TResult Result;
    Result.Ddc = Shares.size() > 0 ? Shares[0] : 0.0;
    Result.IF = Shares.size() > 1 ? Shares[1] : 0.0;
    Result.Overflows = std::stod("0" + Handle->readSetting("overflows"));
    Device->Release();
    SoapySDR::Device::unmake(Handle);
    return Result;
}

double Median(std::vector<double> Values)
{
    std::sort(Values.begin(), Values.end());
    return Values[Values.size() / 2];
}

} // namespace

int main()
{
    setenv("SOAPY_SDR_ROOT", "/nonexistent", 1);
    setenv("SOAPY_SDR_PLUGIN_PATH", TONEGEN_MODULE_DIR, 1);
    setenv("XDG_CONFIG_HOME", "/nonexistent", 1);
    setenv("TONEGEN_TONE", "14100000", 1);
    struct TCase
    {
        const char* Name;
        const char* Format;
        const char* DeviceRate;
    };
    std::printf(
        "| Device stream | DDC1 rate | DDC thread (reader + channels), share of a core | "
        "real-time factor of the DDC path | IF thread | overflows |\n|---|---|---|---|---|---|\n");
    for (const TCase& Case :
         {TCase{"10 MS/s CF32", "CF32", "10000000"}, TCase{"2.4 MS/s CS8", "CS8", "2400000"}})
    {
        setenv("TONEGEN_FORMAT", Case.Format, 1);
        setenv("TONEGEN_RATES", Case.DeviceRate, 1);
        std::vector<double> Ddc, IF, Overflows;
        uint32_t Rate = 0;
        for (int Run = 0; Run < 5; ++Run)
        {
            const TResult Result = RunOnce(&Rate);
            Ddc.push_back(Result.Ddc);
            IF.push_back(Result.IF);
            Overflows.push_back(Result.Overflows);
        }
        const double DdcShare = Median(Ddc);
        std::printf("| %s | %.1f MS/s | %.1f %% | %.1f | %.1f %% | %.0f (most of 5 runs: %.0f) |\n",
                    Case.Name, Rate / 1e6, 100.0 * DdcShare, DdcShare > 0 ? 1.0 / DdcShare : 0.0,
                    100.0 * Median(IF), Median(Overflows),
                    *std::max_element(Overflows.begin(), Overflows.end()));
    }
    return 0;
}
