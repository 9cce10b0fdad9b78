// Finds the receivers connected to the computer. This build drives no hardware, so a
// scan always finds none; the demo receiver is opened without one.
#pragma once

#include "contract/VesmerAPI.h"

class TDeviceEnumerator final : public IVesmerDeviceEnumerator
{
public:
    int32_t Reserved0() override { return 0; }
    void Release() override { delete this; }
    int32_t Enumerate() override;
    uint32_t GetCount() override;
    int32_t GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info, uint32_t Size) override;

private:
    ~TDeviceEnumerator() = default; // through Release
    uint32_t m_count = 0;
};
