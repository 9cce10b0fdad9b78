#include "tests/fakes/FakeDevice.h"

#include "tests/fakes/FakeEnumerator.h"

#include <algorithm>
#include <cstring>
#include <sstream>

namespace
{
// SetNext writes this and CreateInstance reads it. While it is null, device creation fails.
TFakeDevice* NextDevice = nullptr;
} // namespace

TFakeDevice::TFakeDevice() : Info()
{
    std::strcpy(Info.SerialNumber, "FAKE0001");
    // GetDDCInfo, GetDDC1 and GetDDC2 index these three DDC types as 0 to 2.
    DDCTypes = {{32000, 24000, 32}, {2000000, 1600000, 16}, {4000000, 3200000, 32}};
    // Keeps Info.ChannelCount and the size of Channels in step.
    SetChannelCount(2);
}

void TFakeDevice::SetNext(TFakeDevice* Device)
{
    NextDevice = Device;
}

int32_t TFakeDevice::CreateInstance(uint32_t InterfaceId, void** Interface)
{
    // Returns 1 and writes Interface on success, or returns 0 and leaves it unwritten. A false
    // CreateResult on the registered object makes creation fail.
    if (InterfaceId == VESMER_DEVICE_ENUMERATOR_INTERFACE)
    {
        TFakeEnumerator* Enumerator = TFakeEnumerator::GetNext();
        if (!Enumerator || !Enumerator->CreateResult)
            return 0;
        *Interface = static_cast<IVesmerDeviceEnumerator*>(Enumerator);
        return 1;
    }
    // Any other interface id fails, as does a missing device or one with a false CreateResult.
    if (InterfaceId != VESMER_DEVICE_INTERFACE || !NextDevice || !NextDevice->CreateResult)
        return 0;
    *Interface = static_cast<IVesmerDevice*>(NextDevice);
    return 1;
}

void TFakeDevice::SetChannelCount(uint32_t Count)
{
    Info.ChannelCount = Count;
    Channels.resize(Count);
}

// The fold streams the separator and then each argument, switching the separator to "," after the
// first. For example, Record("SetPreselectors", 10, 20) gives "SetPreselectors(10,20)". Doubles
// print at the stream's default precision. The text is built before the lock, so the lock covers
// only the push.
template <typename... TArgs> void TFakeDevice::Record(const char* Name, TArgs... Args)
{
    std::ostringstream Text;
    Text << Name;
    if constexpr (sizeof...(Args) > 0)
    {
        const char* Separator = "(";
        ((Text << Separator << Args, Separator = ","), ...);
        Text << ')';
    }
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_calls.push_back(Text.str());
}

std::vector<std::string> TFakeDevice::GetCalls() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    // Returns a copy, so the caller can read it while other threads keep logging.
    return m_calls;
}

void TFakeDevice::ClearCalls()
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    m_calls.clear();
}

std::vector<std::string> TFakeDevice::GetCalls(const std::vector<std::string>& Names) const
{
    std::vector<std::string> Selected;
    for (const std::string& Call : GetCalls())
    {
        // When the call has no '(', find returns npos and substr keeps the whole text. Matches
        // keep log order, and a name listed twice in Names adds the call twice.
        const std::string Name = Call.substr(0, Call.find('('));
        for (const std::string& Wanted : Names)
            if (Name == Wanted)
                Selected.push_back(Call);
    }
    return Selected;
}

TFakeDevice::TChannel& TFakeDevice::GetChannel(uint32_t Channel)
{
    // Grows Channels on demand, so any channel index is accepted. A reference from an earlier call
    // must not be held across a call with a higher index, because the resize can move the
    // elements.
    if (Channel >= Channels.size())
        Channels.resize(Channel + 1);
    return Channels[Channel];
}

void TFakeDevice::Release()
{
    Record("Release");
    // Lets a test check the release without searching the log.
    Released = true;
}

int32_t TFakeDevice::Open(const VesmerDeviceInfo* Requested)
{
    // A null request is logged as "null".
    Record("Open", Requested ? Requested->SerialNumber : "null");
    return OpenResult;
}

int32_t TFakeDevice::IsConnected()
{
    Record("IsConnected");
    return Connected;
}

int32_t TFakeDevice::SetCallback(IVesmerDeviceCallback* Callback_)
{
    Record("SetCallback");
    Callback = Callback_;
    return 1;
}

int32_t TFakeDevice::GetDeviceInfo(VesmerDeviceInfo* Target, uint32_t Size)
{
    Record("GetDeviceInfo", Size);
    // Info is copied only into a buffer large enough for it, yet the call returns 1 either way.
    if (Size >= sizeof(VesmerDeviceInfo))
        *Target = Info;
    return 1;
}

int32_t TFakeDevice::SetPower(int32_t Power_)
{
    Record("SetPower", Power_);
    // With SetPowerResult false the call fails and Power keeps its old value.
    if (!SetPowerResult)
        return 0;
    Power = Power_;
    return 1;
}

int32_t TFakeDevice::GetPower(int32_t* Power_)
{
    Record("GetPower");
    *Power_ = Power;
    return 1;
}

int32_t TFakeDevice::SetAttenuator(uint32_t Attenuation)
{
    Record("SetAttenuator", Attenuation);
    return 1;
}

int32_t TFakeDevice::SetPreselectors(uint32_t Low, uint32_t High)
{
    Record("SetPreselectors", Low, High);
    return 1;
}

int32_t TFakeDevice::SetPreamp(int32_t Preamp)
{
    Record("SetPreamp", Preamp);
    return 1;
}

int32_t TFakeDevice::StartIF(uint32_t Period)
{
    Record("StartIF", Period);
    return 1;
}

int32_t TFakeDevice::StopIF()
{
    Record("StopIF");
    return 1;
}

int32_t TFakeDevice::GetDDCInfo(uint32_t Type, VesmerDDCInfo* Target)
{
    Record("GetDDCInfo", Type);
    // A type beyond DDCTypes fails and leaves Target unwritten.
    if (Type >= DDCTypes.size())
        return 0;
    *Target = DDCTypes[Type];
    return 1;
}

int32_t TFakeDevice::GetDDC1Count(uint32_t* Count)
{
    Record("GetDDC1Count");
    *Count = DDC1TypeCount;
    return 1;
}

int32_t TFakeDevice::SetDDC1(uint32_t Type)
{
    Record("SetDDC1", Type);
    DDC1Type = Type;
    // Setting DDC1 also moves DDC2, but only when the test mapped this type in DDC2TypeForDDC1.
    if (auto Found = DDC2TypeForDDC1.find(Type); Found != DDC2TypeForDDC1.end())
        DDC2Type = Found->second;
    return 1;
}

int32_t TFakeDevice::GetDDC1(uint32_t* Type, VesmerDDCInfo* Target)
{
    Record("GetDDC1");
    *Type = DDC1Type;
    // Target may be null. An out-of-range type leaves it unwritten, yet the call still returns 1.
    if (Target && DDC1Type < DDCTypes.size())
        *Target = DDCTypes[DDC1Type];
    return 1;
}

int32_t TFakeDevice::StartDDC1(uint32_t SamplesPerBuffer)
{
    Record("StartDDC1", SamplesPerBuffer);
    return 1;
}

int32_t TFakeDevice::StopDDC1()
{
    Record("StopDDC1");
    return 1;
}

int32_t TFakeDevice::SetDDC1Frequency(int32_t Frequency)
{
    Record("SetDDC1Frequency", Frequency);
    DDC1Frequency = Frequency;
    return 1;
}

int32_t TFakeDevice::GetDDC1Frequency(int32_t* Frequency)
{
    Record("GetDDC1Frequency");
    *Frequency = DDC1Frequency;
    return 1;
}

int32_t TFakeDevice::GetDDC2(uint32_t* Type, VesmerDDCInfo* Target)
{
    Record("GetDDC2");
    *Type = DDC2Type;
    if (Target && DDC2Type < DDCTypes.size())
        *Target = DDCTypes[DDC2Type];
    return 1;
}

int32_t TFakeDevice::StartDDC2(uint32_t Channel, uint32_t SamplesPerBuffer)
{
    Record("StartDDC2", Channel, SamplesPerBuffer);
    return 1;
}

int32_t TFakeDevice::SetDDC2Frequency(uint32_t Channel, int32_t Frequency)
{
    Record("SetDDC2Frequency", Channel, Frequency);
    GetChannel(Channel).DDC2Frequency = Frequency;
    return 1;
}

int32_t TFakeDevice::GetDDC2Frequency(uint32_t Channel, int32_t* Frequency)
{
    Record("GetDDC2Frequency", Channel);
    *Frequency = GetChannel(Channel).DDC2Frequency;
    return 1;
}

int32_t TFakeDevice::GetSignalLevel(uint32_t Channel, float* Peak, float* RMS)
{
    Record("GetSignalLevel", Channel);
    if (Peak)
        *Peak = GetChannel(Channel).SignalLevel;
    if (RMS)
        *RMS = GetChannel(Channel).SignalLevel;
    return 1;
}

int32_t TFakeDevice::SetAGCEnabled(uint32_t Channel, int32_t Enabled)
{
    Record("SetAGCEnabled", Channel, Enabled);
    return 1;
}

int32_t TFakeDevice::SetAGCParams(uint32_t Channel, double AttackTime, double DecayTime,
                                  double ReferenceLevel)
{
    Record("SetAGCParams", Channel, AttackTime, DecayTime, ReferenceLevel);
    return 1;
}

int32_t TFakeDevice::SetGain(uint32_t Channel, double Gain)
{
    Record("SetGain", Channel, Gain);
    return 1;
}

int32_t TFakeDevice::GetCurrentGain(uint32_t Channel, double* Gain)
{
    Record("GetCurrentGain", Channel);
    *Gain = GetChannel(Channel).CurrentGain;
    return 1;
}

int32_t TFakeDevice::SetDemodulatorMode(uint32_t Channel, uint32_t Mode)
{
    Record("SetDemodulatorMode", Channel, Mode);
    return 1;
}

int32_t TFakeDevice::SetDemodulatorFrequency(uint32_t Channel, int32_t Frequency)
{
    Record("SetDemodulatorFrequency", Channel, Frequency);
    GetChannel(Channel).DemodulatorFrequency = Frequency;
    return 1;
}

int32_t TFakeDevice::GetDemodulatorFrequency(uint32_t Channel, int32_t* Frequency)
{
    Record("GetDemodulatorFrequency", Channel);
    *Frequency = GetChannel(Channel).DemodulatorFrequency;
    return 1;
}

int32_t TFakeDevice::SetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t Bandwidth)
{
    Record("SetDemodulatorFilterBandwidth", Channel, Bandwidth);
    GetChannel(Channel).DemodulatorBandwidth = Bandwidth;
    return 1;
}

int32_t TFakeDevice::GetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t* Bandwidth)
{
    Record("GetDemodulatorFilterBandwidth", Channel);
    *Bandwidth = GetChannel(Channel).DemodulatorBandwidth;
    return 1;
}

int32_t TFakeDevice::SetDemodulatorParam(uint32_t Channel, uint32_t Code, const void* Value,
                                         uint32_t Size)
{
    int32_t Number = 0;
    // At most four bytes are copied over a zero. A shorter value therefore fills only the leading
    // bytes, and a longer one is cut to four.
    std::memcpy(&Number, Value, std::min<uint32_t>(Size, sizeof(Number)));
    Record("SetDemodulatorParam", Channel, Code, Number, Size);
    GetChannel(Channel).Params[Code] = Number;
    return 1;
}

int32_t TFakeDevice::GetDemodulatorParam(uint32_t Channel, uint32_t Code, void* Value,
                                         uint32_t Size)
{
    Record("GetDemodulatorParam", Channel, Code, Size);
    const int32_t Number = GetChannel(Channel).Params[Code];
    std::memcpy(Value, &Number, std::min<uint32_t>(Size, sizeof(Number)));
    return 1;
}

int32_t TFakeDevice::GetDemodulatorState(uint32_t Channel, uint32_t Code, void* Value,
                                         uint32_t Size)
{
    Record("GetDemodulatorState", Channel, Code, Size);
    const double State = GetChannel(Channel).States[Code];
    // Only a size of exactly sizeof(double) gets the stored double. Any other size gets the value
    // truncated to int32, copied up to four bytes.
    if (Size == sizeof(double))
    {
        std::memcpy(Value, &State, sizeof(State));
    }
    else
    {
        const int32_t Number = static_cast<int32_t>(State);
        std::memcpy(Value, &Number, std::min<uint32_t>(Size, sizeof(Number)));
    }
    return 1;
}

int32_t TFakeDevice::StartAudio(uint32_t Channel, uint32_t SamplesPerBuffer)
{
    Record("StartAudio", Channel, SamplesPerBuffer);
    return 1;
}

int32_t TFakeDevice::SetAudioFilterEnabled(uint32_t Channel, int32_t Enabled)
{
    Record("SetAudioFilterEnabled", Channel, Enabled);
    return 1;
}

int32_t TFakeDevice::SetAudioFilterParams(uint32_t Channel, uint32_t Low, uint32_t High,
                                          double Deemphasis)
{
    Record("SetAudioFilterParams", Channel, Low, High, Deemphasis);
    TChannel& C = GetChannel(Channel);
    C.AudioFilterLow = Low;
    // The high edge is limited by AudioFilterHighLimit, so tests can see whether the code reads
    // back the value the device kept.
    C.AudioFilterHigh = std::min(High, C.AudioFilterHighLimit);
    C.Deemphasis = Deemphasis;
    return 1;
}

int32_t TFakeDevice::GetAudioFilterParams(uint32_t Channel, uint32_t* Low, uint32_t* High,
                                          double* Deemphasis)
{
    Record("GetAudioFilterParams", Channel);
    const TChannel& C = GetChannel(Channel);
    *Low = C.AudioFilterLow;
    *High = C.AudioFilterHigh;
    *Deemphasis = C.Deemphasis;
    return 1;
}

int32_t TFakeDevice::GetSpectrumCompensation(int64_t Centre, uint32_t Width, float* Table,
                                             uint32_t Count)
{
    Record("GetSpectrumCompensation", Centre, Width, Count);
    for (uint32_t i = 0; i < Count; i++)
        Table[i] = CompensationAt ? CompensationAt(i, Count) : Compensation;
    return 1;
}

int32_t TFakeDevice::SetFrequency(uint32_t Channel, int32_t Frequency)
{
    Record("SetFrequency", Channel, Frequency);
    // This optional hook lets a test react to a frequency change while the call is in progress.
    if (OnSetFrequency)
        OnSetFrequency(Channel, Frequency);
    return 1;
}
