// Finds the receivers connected to the computer or named in the receivers file: the
// radios SoapySDR reaches (SoapyReceivers). With none, the program offers the demo
// receiver, which is opened without a record.
#pragma once

#include "contract/VesmerAPI.h"

#include <vector>

class TDeviceEnumerator final : public IVesmerDeviceEnumerator
{
public:
    TDeviceEnumerator() { Enumerate(); } // a new enumerator has scanned once

    int32_t Reserved0() override { return 0; }
    void Release() override { delete this; }
    int32_t Enumerate() override;
    uint32_t GetCount() override;
    int32_t GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info, uint32_t Size) override;

private:
    ~TDeviceEnumerator() = default; // through Release
    std::vector<VesmerDeviceInfo> m_records;
};
