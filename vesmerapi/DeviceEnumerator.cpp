/*
 * Enumerate resets the count to zero, so GetCount reports no receivers and GetDeviceInfo turns
 * down every index.
 */
#include "vesmerapi/DeviceEnumerator.h"

int32_t TDeviceEnumerator::Enumerate()
{
    m_count = 0;
    return 1;
}

uint32_t TDeviceEnumerator::GetCount()
{
    return m_count;
}

int32_t TDeviceEnumerator::GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info, uint32_t Size)
{
    if (Index >= m_count || Info == nullptr || Size != sizeof(VesmerDeviceInfo))
        return 0;
    return 0;
}
