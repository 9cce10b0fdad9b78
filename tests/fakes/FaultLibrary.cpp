// A receiver library for tests only, never installed: the real demo receiver
// behind faults that a test chooses through the environment variable
// VESMER_FAULTS, read by this library alone. The program under test is
// pointed at it instead of the real library.
//
// VESMER_FAULTS holds items separated by ';':
//   scans=A,B/C        serial numbers found by the first scan, then by each
//                      further scan in turn ('/' between scans; the last one
//                      repeats); an empty list finds none (the default)
//   enumerator=fail    the device enumerator cannot be created
//   open=fail          opening a receiver found by a scan fails
//   demo=fail          opening the demo receiver fails
//   poweroff=refuse    the receiver refuses to be switched off
//   switchoff=T        T ms after being switched on, the receiver switches
//                      itself off (as when overheated) and stops streaming
//   disconnect=T       T ms after being switched on, the receiver is gone:
//                      it stops streaming and answers as not connected
//   ddc=types0         the receiver reports no DDC1 types
//   ddc=rate0          its DDC1 types have a sample rate of 0
//   ddc=wide           its DDC1 types are wider than their sample rate
// Receivers found by a scan are the demo receiver under their own serial.
#include "tests/fakes/ForwardingDevice.h"
#include "vesmerapi/device/DDCDevice.h"

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <new>
#include <sstream>
#include <string>
#include <vector>

namespace
{
using TClock = std::chrono::steady_clock;

struct TFaults
{
    std::vector<std::vector<std::string>> Scans;
    bool EnumeratorFails = false;
    bool OpenFails = false;
    bool DemoFails = false;
    bool PowerOffRefused = false;
    long SwitchOffAfter = -1; // ms, or -1 for never
    long DisconnectAfter = -1;
    std::string DDC;
};

std::vector<std::string> Split(const std::string& Text, char Separator)
{
    std::vector<std::string> Parts;
    std::istringstream Stream(Text);
    std::string Part;
    while (std::getline(Stream, Part, Separator))
        Parts.push_back(Part);
    if (!Text.empty() && Text.back() == Separator)
        Parts.push_back(std::string());
    return Parts;
}

TFaults ReadFaults()
{
    TFaults Faults;
    const char* Text = std::getenv("VESMER_FAULTS");
    for (const std::string& Item : Split(Text ? Text : "", ';'))
    {
        const size_t Equals = Item.find('=');
        const std::string Key = Item.substr(0, Equals);
        const std::string Value = Equals == std::string::npos ? "" : Item.substr(Equals + 1);
        if (Key == "scans")
        {
            for (const std::string& Scan : Split(Value, '/'))
            {
                std::vector<std::string> Serials;
                for (const std::string& Serial : Split(Scan, ','))
                    if (!Serial.empty())
                        Serials.push_back(Serial);
                Faults.Scans.push_back(Serials);
            }
        }
        else if (Key == "enumerator")
            Faults.EnumeratorFails = Value == "fail";
        else if (Key == "open")
            Faults.OpenFails = Value == "fail";
        else if (Key == "demo")
            Faults.DemoFails = Value == "fail";
        else if (Key == "poweroff")
            Faults.PowerOffRefused = Value == "refuse";
        else if (Key == "switchoff")
            Faults.SwitchOffAfter = std::atol(Value.c_str());
        else if (Key == "disconnect")
            Faults.DisconnectAfter = std::atol(Value.c_str());
        else if (Key == "ddc")
            Faults.DDC = Value;
    }
    return Faults;
}

class TFaultEnumerator final : public IVesmerDeviceEnumerator
{
public:
    explicit TFaultEnumerator(const TFaults& Faults) : m_scans(Faults.Scans) {}

    int32_t Reserved0() override { return 0; }
    void Release() override { delete this; }
    int32_t Enumerate() override
    {
        if (m_scan + 1 < m_scans.size())
            m_scan++;
        return 1;
    }
    uint32_t GetCount() override
    {
        return m_scans.empty() ? 0 : static_cast<uint32_t>(m_scans[m_scan].size());
    }
    int32_t GetDeviceInfo(uint32_t Index, VesmerDeviceInfo* Info, uint32_t Size) override
    {
        if (Index >= GetCount() || !Info || Size != sizeof(VesmerDeviceInfo))
            return 0;
        *Info = VesmerDeviceInfo{};
        std::strncpy(Info->SerialNumber, m_scans[m_scan][Index].c_str(),
                     sizeof(Info->SerialNumber) - 1);
        Info->ChannelCount = TDDCDevice::ChannelCount;
        return 1;
    }

private:
    ~TFaultEnumerator() = default;
    std::vector<std::vector<std::string>> m_scans;
    size_t m_scan = 0;
};

class TFaultDevice final : public TForwardingDevice
{
public:
    explicit TFaultDevice(const TFaults& Faults)
        : TForwardingDevice(new TDDCDevice), m_faults(Faults)
    {
    }

    void Release() override
    {
        m_inner->Release();
        delete this;
    }

    int32_t Open(const VesmerDeviceInfo* Info) override
    {
        if (Info ? m_faults.OpenFails : m_faults.DemoFails)
            return 0;
        // The demo receiver serves under the serial number that was found.
        if (Info)
            std::memcpy(m_serial, Info->SerialNumber, sizeof(m_serial));
        return m_inner->Open(nullptr);
    }

    int32_t GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size) override
    {
        const int32_t Result = m_inner->GetDeviceInfo(Info, Size);
        if (Result && Info && m_serial[0])
            std::memcpy(Info->SerialNumber, m_serial, sizeof(m_serial));
        return Result;
    }

    int32_t SetPower(int32_t Power) override
    {
        if (IsGone())
            return 0;
        if (!Power && m_faults.PowerOffRefused)
            return 0;
        const int32_t Result = m_inner->SetPower(Power);
        if (Result && Power)
        {
            m_poweredAt = TClock::now();
            m_switchedOff = false;
        }
        return Result;
    }

    int32_t GetPower(int32_t* Power) override
    {
        // A receiver that is gone cannot be asked.
        if (IsGone())
            return 0;
        if (!m_switchedOff && Past(m_faults.SwitchOffAfter))
        {
            m_switchedOff = true;
            m_inner->SetPower(0);
        }
        return m_inner->GetPower(Power);
    }

    int32_t IsConnected() override
    {
        if (IsGone())
            return 0;
        return m_inner->IsConnected();
    }

    int32_t GetDDC1Count(uint32_t* Count) override
    {
        const int32_t Result = m_inner->GetDDC1Count(Count);
        if (Count && m_faults.DDC == "types0")
            *Count = 0;
        return Result;
    }

    int32_t GetDDC1(uint32_t* Type, VesmerDDCInfo* Info) override
    {
        const int32_t Result = m_inner->GetDDC1(Type, Info);
        Spoil(Info);
        return Result;
    }

    int32_t GetDDCInfo(uint32_t Type, VesmerDDCInfo* Info) override
    {
        uint32_t DDC2Type = 0;
        m_inner->GetDDC2(&DDC2Type, nullptr);
        const int32_t Result = m_inner->GetDDCInfo(Type, Info);
        // The DDC2 type keeps its sound description; the DDC1 types do not.
        if (Type != DDC2Type)
            Spoil(Info);
        return Result;
    }

private:
    ~TFaultDevice() = default;

    bool Past(long Milliseconds) const
    {
        return Milliseconds >= 0 && m_poweredAt != TClock::time_point() &&
               TClock::now() - m_poweredAt >= std::chrono::milliseconds(Milliseconds);
    }

    // Whether the receiver has been disconnected by now; its streams stop
    // when that is first noticed.
    bool IsGone()
    {
        if (!m_gone && Past(m_faults.DisconnectAfter))
        {
            m_gone = true;
            m_inner->SetPower(0);
        }
        return m_gone;
    }

    void Spoil(VesmerDDCInfo* Info) const
    {
        if (!Info)
            return;
        if (m_faults.DDC == "rate0")
            Info->SampleRate = 0;
        else if (m_faults.DDC == "wide")
            Info->Bandwidth = Info->SampleRate * 2;
    }

    TFaults m_faults;
    char m_serial[9] = {};
    TClock::time_point m_poweredAt;
    bool m_switchedOff = false;
    bool m_gone = false;
};
} // namespace

extern "C" __attribute__((visibility("default"))) int32_t CreateInstance(uint32_t InterfaceId,
                                                                         void** Interface)
{
    if (!Interface)
        return 0;
    *Interface = nullptr;
    const TFaults Faults = ReadFaults();
    if (InterfaceId == VESMER_DEVICE_ENUMERATOR_INTERFACE && !Faults.EnumeratorFails)
        *Interface =
            static_cast<IVesmerDeviceEnumerator*>(new (std::nothrow) TFaultEnumerator(Faults));
    else if (InterfaceId == VESMER_DEVICE_INTERFACE)
        *Interface = static_cast<IVesmerDevice*>(new (std::nothrow) TFaultDevice(Faults));
    return *Interface ? 1 : 0;
}
