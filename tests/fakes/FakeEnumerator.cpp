/*
 * Records each call as text under a mutex and answers from the Devices list, which each Enumerate
 * call may replace with the next queued scan. SetNext and GetNext share one file-level pointer
 * that TFakeDevice::CreateInstance hands out for the enumerator id.
 */
#include "tests/fakes/FakeEnumerator.h"

#include <cstring>

namespace
{
// Not owned and not locked: a test sets it before the code under test asks for an enumerator.
TFakeEnumerator* NextEnumerator = nullptr;
} // namespace

void TFakeEnumerator::SetNext(TFakeEnumerator* Enumerator)
{
    NextEnumerator = Enumerator;
}

TFakeEnumerator* TFakeEnumerator::GetNext()
{
    return NextEnumerator;
}

VesmerDeviceInfo TFakeEnumerator::MakeInfo(const char* SerialNumber, uint32_t ChannelCount)
{
    VesmerDeviceInfo Info{};
    // The record is zeroed first, and at most one byte less than the field is copied, so an
    // over-long serial is cut short but still ends in a zero byte.
    std::strncpy(Info.SerialNumber, SerialNumber, sizeof(Info.SerialNumber) - 1);
    Info.ChannelCount = ChannelCount;
    return Info;
}

void TFakeEnumerator::Record(const std::string& Call)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_calls.push_back(Call);
}

std::vector<std::string> TFakeEnumerator::GetCalls() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_calls;
}

void TFakeEnumerator::Release()
{
    Record("Release");
    Released = true;
}

int32_t TFakeEnumerator::Enumerate()
{
    Record("Enumerate");
    // With no scan queued, Devices stays as it is and later scans find the same receivers; each
    // queued scan is used once, in order.
    if (!LaterScans.empty())
    {
        Devices = LaterScans.front();
        LaterScans.erase(LaterScans.begin());
    }
    return 1;
}

uint32_t TFakeEnumerator::GetCount()
{
    Record("GetCount");
    return static_cast<uint32_t>(Devices.size());
}

int32_t TFakeEnumerator::GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info, uint32_t Size)
{
    // The call is recorded before the checks, so refused requests still show up in GetCalls.
    Record("GetDeviceInfo(" + std::to_string(Index) + "," + std::to_string(Size) + ")");
    // A Size smaller than the record is refused so nothing is written past the caller's buffer; a
    // larger Size is accepted.
    if (Index >= Devices.size() || Size < sizeof(VesmerDeviceInfo))
        return 0;
    *Info = Devices[Index];
    return 1;
}
