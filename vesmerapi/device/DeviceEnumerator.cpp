/*
 * Answers the enumerator contract from a list of receiver records, which SoapyReceivers builds for
 * a device with TDDCDevice's channel count.
 */
#include "vesmerapi/device/DeviceEnumerator.h"

#include "vesmerapi/device/DDCDevice.h"
#include "vesmerapi/sources/soapy/SoapyReceivers.h"

int32_t TDeviceEnumerator::Enumerate()
{
    // Each scan replaces the previous list whole.
    m_records = SoapyReceivers::Find(TDDCDevice::ChannelCount);
    return 1;
}

uint32_t TDeviceEnumerator::GetCount()
{
    return static_cast<uint32_t>(m_records.size());
}

int32_t TDeviceEnumerator::GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info, uint32_t Size)
{
    // The caller's structure size must match exactly.
    if (Index >= m_records.size() || Info == nullptr || Size != sizeof(VesmerDeviceInfo))
        return 0;
    *Info = m_records[Index];
    return 1;
}
