#pragma once

#include "contract/VesmerAPI.h"

#include <mutex>
#include <string>
#include <vector>

// A recording stand-in for the library's device enumerator, handed out by
// TFakeDevice::CreateInstance for the enumerator id. Calls are recorded as
// text like TFakeDevice's ("Enumerate", "GetDeviceInfo(1,278)"). Enumerate
// makes the receivers of the next scan, if any are queued, the current ones.
//
// The object belongs to the test: Release only records and marks it.
class TFakeEnumerator : public IVesmerDeviceEnumerator
{
public:
    // Hands this enumerator out on the next CreateInstance with its id.
    static void SetNext(TFakeEnumerator* Enumerator);
    static TFakeEnumerator* GetNext();

    // Makes a receiver record with the given serial number and channels.
    static VesmerDeviceInfo MakeInfo(const char* SerialNumber, uint32_t ChannelCount);

    std::vector<std::string> GetCalls() const;

    bool CreateResult = true;
    std::vector<VesmerDeviceInfo> Devices;
    // Receivers found by later scans, one entry per Enumerate call.
    std::vector<std::vector<VesmerDeviceInfo>> LaterScans;
    bool Released = false;

    int32_t Reserved0() override { return 0; }
    void Release() override;
    int32_t Enumerate() override;
    uint32_t GetCount() override;
    int32_t GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info, uint32_t Size) override;

private:
    void Record(const std::string& Call);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_calls;
};
