/*
 * Implements the receiver model. Open acquires the device through pfnCreateInstance, sets a known
 * front-end state, reads the DDC1 and DDC2 descriptions and opens one TReceiverChannel per channel
 * before registering itself for callbacks. Each setter returns early while m_busy is non-zero,
 * clamps its request, sends it to the device, updates the stored copy and the spectra, then
 * reports a change code, passing channel-wide effects on to every TReceiverChannel. m_busy starts
 * at 1, drops to 0 once the device opens, and rises around each listener call. Stream callbacks on
 * library threads feed the recorder, the spectra and the listener.
 */
#include "receiver/Receiver.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Preselectors.h"
#include "receiver/RecordRequest.h"
#include "receiver/StreamRates.h"
#include "receiver/UsableDDCInfo.h"

#include <algorithm>
#include <cstring>

namespace
{
// Requests above this index are lowered to it, and the device is sent the index times three, so at
// most 21.
constexpr uint32_t MaxAttenuator = 7;

// Copies only the sample rate and bandwidth; any other field of the library's record is dropped.
TDDCInfo ToDDCInfo(const VesmerDDCInfo& Info)
{
    TDDCInfo Result;
    Result.SampleRate = Info.SampleRate;
    Result.Bandwidth = Info.Bandwidth;
    return Result;
}
} // namespace

// m_busy begins at 1 so every setter is inert until Open succeeds and lowers it; preselector high
// index 14 is the last table entry.
TReceiver::TReceiver()
    : m_device(nullptr), m_callback(nullptr), m_spectra(m_callback), m_busy(1), m_deviceInfo(),
      m_power(false), m_attenuator(0), m_preamp(false), m_activeChannel(0), m_ifRBW(3),
      m_adcLevel(0), m_ddc1Type(0), m_ddc1Info(), m_ddc1TypeCount(0), m_ddc1Frequency(0),
      m_ddc1RBW(0), m_ddc1BufferSamples(0), m_ddc2Type(0), m_ddc2Info(), m_preselectorLow(0),
      m_preselectorHigh(14)
{
}

TReceiver::~TReceiver()
{
    Close();
}

bool TReceiver::Open(const VesmerDeviceInfo* Info)
{
    // Releases any previously held device first, so Open may be called again on the same object.
    Close();
    // A missing entry point, a failed call or a null interface all leave m_device null and return
    // false without touching m_busy.
    if (!pfnCreateInstance ||
        !pfnCreateInstance(VESMER_DEVICE_INTERFACE, reinterpret_cast<void**>(&m_device)) ||
        !m_device)
    {
        m_device = nullptr;
        return false;
    }
    // A device that fails to open stays held until the next Close.
    if (!m_device->Open(Info))
        return false;
    // Only a successful device open lowers m_busy to 0; the failure paths below go through Close,
    // which raises it again because m_channels exists by then.
    m_busy--;

    m_device->GetDeviceInfo(&m_deviceInfo, sizeof(m_deviceInfo));
    m_channels = std::make_unique<TReceiverChannel[]>(m_deviceInfo.ChannelCount);
    // Without a channel there is nothing to hear, and every view of a channel
    // starts from the first one.
    if (m_deviceInfo.ChannelCount == 0)
    {
        Close();
        return false;
    }

    // The front end is forced to a known state rather than read back: power off, no attenuation,
    // no preamp, the widest preselector pair.
    m_power = false;
    m_attenuator = 0;
    m_device->SetAttenuator(0);
    m_preamp = false;
    m_device->SetPreamp(0);
    m_preselectorLow = 0;
    m_preselectorHigh = PreselectorCount - 1;
    m_device->SetPreselectors(GetPreselectorLowEdge(m_preselectorLow),
                              GetPreselectorHighEdge(m_preselectorHigh));

    m_adcLevel.store(0, std::memory_order_relaxed);
    m_activeChannel = 0;
    m_ifRBW = 3;
    m_spectra.SetupIF(*m_device, m_ifRBW);

    // Unlike the front end, the DDC1 type, description, type count and centre are taken from the
    // device as it reports them.
    m_device->GetDDC1(&m_ddc1Type, &m_ddc1Info);
    m_device->GetDDC1Count(&m_ddc1TypeCount);
    m_device->GetDDC1Frequency(&m_ddc1Frequency);
    // A receiver whose types make no sense cannot be shown: its spectra would
    // be cut from bins that do not exist.
    if (m_ddc1TypeCount == 0 || !IsUsableDDCInfo(m_ddc1Info))
    {
        Close();
        return false;
    }
    m_ddc1RBW = 0;
    m_spectra.SetupDDC1(*m_device, m_ddc1RBW, m_ddc1Info, m_ddc1Frequency);

    m_device->GetDDC2(&m_ddc2Type, &m_ddc2Info);
    if (!IsUsableDDCInfo(m_ddc2Info))
    {
        Close();
        return false;
    }
    // Only the channel equal to m_activeChannel, which is 0 here, opens as active.
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_channels[Channel].Open(*this, *m_device, Channel, Channel == m_activeChannel);

    // Registered last, once every channel is open, so callbacks arriving through it find
    // m_channels filled.
    m_device->SetCallback(this);
    return true;
}

void TReceiver::Close()
{
    // Nothing is held, so a second Close, such as the destructor's after an explicit Close, does
    // nothing.
    if (!m_device)
        return;
    // Only a receiver that finished opening gave up its busy count; one whose
    // device refused to open is still counted as closed.
    if (m_channels)
        m_busy++;
    m_device->SetPower(0);
    // The library makes no callback once Release has returned, so the
    // channels can go.
    m_device->Release();
    m_device = nullptr;
    // The recorder is stopped only after Release, when no stream block can still be pushed into
    // it.
    m_recorder.Stop();
    m_channels.reset();
    m_power = false;
}

TReceiverInfo TReceiver::GetReceiverInfo() const
{
    const char* Serial = m_deviceInfo.SerialNumber;
    TReceiverInfo Info;
    // strnlen bounds the copy by the field's size, so a serial that fills the whole field without
    // a terminator still gives a string of at most that length.
    Info.SerialNumber.assign(Serial, strnlen(Serial, sizeof(m_deviceInfo.SerialNumber)));
    Info.ChannelCount = m_deviceInfo.ChannelCount;
    return Info;
}

bool TReceiver::IsConnected()
{
    // A closed receiver reports false without calling the device.
    return m_device && m_device->IsConnected() != 0;
}

void TReceiver::NotifyChange(TReceiverChange Code)
{
    TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire);
    if (!Callback)
        return;
    // m_busy is raised around the listener call so any setter the listener calls in response
    // returns early instead of sending a value back to the device.
    m_busy++;
    Callback->OnReceiverChange(Code);
    m_busy--;
}

void TReceiver::NotifyChannelChange(uint32_t Channel, TChannelChange Code)
{
    TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire);
    if (!Callback)
        return;
    // The same guard covers channel changes; the channels see it through IsBusy.
    m_busy++;
    Callback->OnChannelChange(Channel, Code);
    m_busy--;
}

void TReceiver::SetPower(bool Power)
{
    if (m_busy || Power == m_power)
        return;
    if (!Power)
    {
        // The IF and DDC1 streams are stopped before the device is asked to switch off.
        m_device->StopDDC1();
        m_device->StopIF();
    }
    if (!m_device->SetPower(Power))
    {
        // A refused switch-off leaves the receiver on: the streams stopped
        // for it must run again, or its IF and DDC1 spectra would freeze.
        if (!Power)
        {
            m_device->StartIF(50);
            StartDDC1();
        }
        return;
    }
    // m_power changes only after the device accepts the switch; ApplyPower then starts the streams
    // or clears the ADC level, and notifies.
    m_power = Power;
    ApplyPower();
}

void TReceiver::ApplyPower()
{
    if (m_power)
    {
        m_device->StartIF(50);
        StartDDC1();
        StartChannelStreams();
    }
    else
    {
        // While off, the level reads 0 rather than the last peak the IF callback stored.
        m_adcLevel.store(0, std::memory_order_relaxed);
    }
    NotifyChange(TReceiverChange::Power);
}

bool TReceiver::CheckPower()
{
    if (!m_device)
        return m_power;
    // State starts as the stored value, so if GetPower leaves it unwritten no change is seen.
    int32_t State = m_power ? 1 : 0;
    m_device->GetPower(&State);
    const bool Powered = State != 0;
    if (Powered != m_power)
    {
        // A receiver that switched itself on or off is brought in line through ApplyPower without
        // sending power to the device.
        m_power = Powered;
        ApplyPower();
    }
    return m_power;
}

void TReceiver::StartDDC1()
{
    if (!m_power)
        return;
    // The DDC1 spectrum is reset and the block size recomputed from the current sample rate on
    // each start, since the type may have changed since the last one.
    m_spectra.ResetDDC1();
    m_ddc1BufferSamples = GetBlockSamples(m_ddc1Info.SampleRate);
    m_device->StartDDC1(m_ddc1BufferSamples);
}

void TReceiver::StartChannelStreams()
{
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_channels[Channel].StartStreams();
}

void TReceiver::SetAttenuator(uint32_t Index)
{
    if (m_busy)
        return;
    if (Index > MaxAttenuator)
        Index = MaxAttenuator;
    if (Index == m_attenuator)
        return;
    m_attenuator = Index;
    m_device->SetAttenuator(Index * 3);
    UpdateCompensation();
    NotifyChange(TReceiverChange::Attenuator);
}

void TReceiver::SetPreamp(bool Preamp)
{
    if (m_busy || Preamp == m_preamp)
        return;
    m_preamp = Preamp;
    m_device->SetPreamp(Preamp);
    UpdateCompensation();
    NotifyChange(TReceiverChange::Preamp);
}

void TReceiver::UpdateCompensation()
{
    // The corrections depend on the front-end gain.
    m_spectra.UpdateIFCompensation(*m_device);
    // The DDC1 correction also depends on the DDC1 description and centre, so it is recomputed
    // with them.
    m_spectra.UpdateDDC1Compensation(*m_device, m_ddc1Info, m_ddc1Frequency);
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_channels[Channel].UpdateDDC2Compensation();
}

void TReceiver::SetPreselectors(uint32_t Low, uint32_t High)
{
    // Always applied, even when unchanged.
    if (m_busy)
        return;
    // The indexes are fitted before the edges are looked up, so the lookups stay inside the tables
    // and the stored pair may differ from the request.
    FitPreselectors(&Low, &High);
    m_device->SetPreselectors(GetPreselectorLowEdge(Low), GetPreselectorHighEdge(High));
    m_preselectorLow = Low;
    m_preselectorHigh = High;
    NotifyChange(TReceiverChange::Preselectors);
}

void TReceiver::SetIFRBW(uint32_t Index)
{
    if (m_busy)
        return;
    Index = TResolutionLadder::Clamp(Index);
    // Compared after clamping, so a request beyond the ladder that clamps to the current index
    // changes nothing.
    if (Index == m_ifRBW)
        return;
    m_ifRBW = Index;
    m_spectra.SetupIF(*m_device, m_ifRBW);
    NotifyChange(TReceiverChange::IFRBW);
}

void TReceiver::GetDDC1TypeInfo(uint32_t Type, TDDCInfo* Info)
{
    // What the device leaves alone stays as the caller had it.
    VesmerDDCInfo Read{Info->SampleRate, Info->Bandwidth, 0};
    m_device->GetDDCInfo(Type, &Read);
    *Info = ToDDCInfo(Read);
}

TDDCInfo* TReceiver::GetDDC1Info(TDDCInfo* Info) const
{
    *Info = ToDDCInfo(m_ddc1Info);
    return Info;
}

TDDCInfo* TReceiver::GetDDC2Info(TDDCInfo* Info) const
{
    *Info = ToDDCInfo(m_ddc2Info);
    return Info;
}

void TReceiver::SetDDC1Type(uint32_t Type)
{
    if (m_busy)
        return;
    if (Type >= m_ddc1TypeCount)
        Type = m_ddc1TypeCount - 1;
    if (Type == m_ddc1Type)
        return;
    // The recorded rates change with the type: the files end here.
    if (m_recorder.IsRecording())
        m_recorder.Stop("Recording stopped: the DDC1 bandwidth was changed.");
    // DDC1 is stopped before the type changes and started again only after ApplyDDC1Type has read
    // the new description, with the channel streams following.
    m_device->StopDDC1();
    m_ddc1Type = Type;
    ApplyDDC1Type();
    // The start steps do nothing while unpowered.
    StartDDC1();
    StartChannelStreams();
}

void TReceiver::ApplyDDC1Type()
{
    m_device->SetDDC1(m_ddc1Type);
    ReadDDCInfo(m_ddc1Type, m_ddc1Info);
    m_spectra.SetupDDC1(*m_device, m_ddc1RBW, m_ddc1Info, m_ddc1Frequency);
    NotifyChange(TReceiverChange::DDC1Type);
    NotifyChange(TReceiverChange::DDC1RBWs);

    // Keep the DDC1 band inside the receiver's range.
    const int32_t Half = static_cast<int32_t>(m_ddc1Info.Bandwidth / 2);
    const int32_t Low = Half;
    const int32_t High = TopFrequency - Half;
    int32_t Frequency = m_ddc1Frequency;
    if (Frequency < Low)
        Frequency = Low;
    if (Frequency > High)
        Frequency = High;
    if (Frequency != m_ddc1Frequency)
    {
        m_ddc1Frequency = Frequency;
        ApplyDDC1Frequency(true);
    }

    uint32_t DDC2Type = m_ddc2Type;
    // DDC2Type starts as the stored type, so if the device leaves it unwritten no DDC2 change is
    // seen.
    m_device->GetDDC2(&DDC2Type, nullptr);
    if (DDC2Type != m_ddc2Type)
    {
        m_ddc2Type = DDC2Type;
        // A changed DDC2 type refits every channel through ApplyDDC2Type, and the return skips
        // KeepInsideDDC1 in that case.
        ApplyDDC2Type();
        return;
    }
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_channels[Channel].KeepInsideDDC1();
}

// A description that makes no sense leaves the last usable one in place, so
// that the spectra stay within their buffers.
void TReceiver::ReadDDCInfo(uint32_t Type, VesmerDDCInfo& Info)
{
    // Read starts as a copy of Info so fields the device does not write keep their old values.
    VesmerDDCInfo Read = Info;
    m_device->GetDDCInfo(Type, &Read);
    if (IsUsableDDCInfo(Read))
        Info = Read;
}

void TReceiver::ApplyDDC2Type()
{
    ReadDDCInfo(m_ddc2Type, m_ddc2Info);
    NotifyChange(TReceiverChange::DDC2Type);
    NotifyChange(TReceiverChange::DDC2RBWs);
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_channels[Channel].FitToDDC2();
}

void TReceiver::SetDDC1RBW(uint32_t Index)
{
    if (m_busy)
        return;
    Index = TResolutionLadder::Clamp(Index);
    if (Index == m_ddc1RBW)
        return;
    m_ddc1RBW = Index;
    m_spectra.SetupDDC1(*m_device, m_ddc1RBW, m_ddc1Info, m_ddc1Frequency);
    NotifyChange(TReceiverChange::DDC1RBW);
}

void TReceiver::SetDDC1Frequency(int32_t Frequency)
{
    if (m_busy)
    {
        // Lets the listener show the stored value again.
        NotifyChange(TReceiverChange::DDC1Frequency);
        return;
    }
    if (Frequency == m_ddc1Frequency)
        return;
    const int32_t Half = static_cast<int32_t>(m_ddc1Info.Bandwidth / 2);
    if (Frequency < Half)
        Frequency = Half;
    if (Frequency > TopFrequency - Half)
        Frequency = TopFrequency - Half;
    // A request that clamps back onto the stored centre still notifies, so a listener showing the
    // unclamped value is corrected.
    if (Frequency == m_ddc1Frequency)
    {
        NotifyChange(TReceiverChange::DDC1Frequency);
        return;
    }
    m_ddc1Frequency = Frequency;
    ApplyDDC1Frequency(true);
}

void TReceiver::ApplyDDC1Frequency(bool ToDevice)
{
    // ToDevice is false when the centre came from the device, through FollowDDC1Centre, so it is
    // not sent back.
    if (ToDevice)
        m_device->SetDDC1Frequency(m_ddc1Frequency);
    NotifyChange(TReceiverChange::DDC1Frequency);
    m_spectra.UpdateDDC1Compensation(*m_device, m_ddc1Info, m_ddc1Frequency);
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_channels[Channel].FollowDDC1();
}

bool TReceiver::ReadDDC1Centre()
{
    int32_t Frequency = m_ddc1Frequency;
    m_device->GetDDC1Frequency(&Frequency);
    // Returns true only when the device reports a different centre; it stores and announces it but
    // neither updates the compensation nor moves the channels, which ApplyDDC1Frequency does.
    if (Frequency == m_ddc1Frequency)
        return false;
    m_ddc1Frequency = Frequency;
    NotifyChange(TReceiverChange::DDC1Frequency);
    return true;
}

void TReceiver::SetActiveChannel(uint32_t Channel)
{
    if (m_busy)
    {
        // While busy only the current active channel is reported again.
        NotifyChange(TReceiverChange::ActiveChannel);
        return;
    }
    const uint32_t Count = m_deviceInfo.ChannelCount;
    // Count is 0 before any open, and the clamp below would otherwise wrap.
    if (Count == 0)
        return;
    if (Channel >= Count)
        Channel = Count - 1;
    if (Channel == m_activeChannel)
        return;
    m_activeChannel = Channel;
    NotifyChange(TReceiverChange::ActiveChannel);
    // Each channel's audio is told whether it is the active one, so exactly one gets true.
    for (uint32_t i = 0; i < Count; i++)
        m_channels[i].GetAudio().SetActive(i == m_activeChannel);
}

wxString TReceiver::GetDemodulatorModeName(uint32_t Mode)
{
    return Mode < GetDemodulatorModeCount() ? wxString(GetDemodulatorModeInfo(Mode).Name)
                                            : wxString();
}

bool TReceiver::StartRecording(bool DDC1, bool DDC2, bool Audio, TRecordFormat Format,
                               const std::string& Folder, std::string* Error)
{
    // Error is written on this path, so it must not be null.
    if (!m_channels)
    {
        *Error = "No receiver is open.";
        return false;
    }
    const TReceiverChannel& Active = m_channels[m_activeChannel];
    TRecordSource Source;
    // Every field comes from the stored settings and the active channel at this moment, not from
    // the device.
    Source.SerialNumber = GetReceiverInfo().SerialNumber;
    Source.Channel = m_activeChannel;
    Source.DDC1SampleRate = m_ddc1Info.SampleRate;
    Source.DDC1Bandwidth = m_ddc1Info.Bandwidth;
    Source.DDC1Frequency = m_ddc1Frequency;
    Source.DDC2SampleRate = m_ddc2Info.SampleRate;
    Source.DDC2Bandwidth = m_ddc2Info.Bandwidth;
    Source.DDC2Frequency = Active.GetDDC2AbsoluteFrequency();
    Source.Frequency = Active.GetFrequency();
    return m_recorder.Start(MakeRecordRequest(Source, DDC1, DDC2, Audio, Format, Folder), Error);
}

void TReceiver::IFCallback(IVesmerDevice*, const int16_t* Samples, uint32_t SampleCount,
                           uint16_t Peak, uint32_t)
{
    // Relaxed order suffices because the level is a single value read on its own, not together
    // with the spectra.
    m_adcLevel.store(Peak, std::memory_order_relaxed);
    m_spectra.TakeIF(Samples, SampleCount);
}

void TReceiver::DDC1StreamCallback(IVesmerDevice*, const void* Samples, uint32_t SampleCount,
                                   uint32_t BitsPerSample)
{
    // The recorder gets the block before the spectrum, both from the same unconverted buffer with
    // its bit depth.
    m_recorder.PushDDC1(Samples, SampleCount, BitsPerSample);
    m_spectra.TakeDDC1(Samples, SampleCount, BitsPerSample);
}

void TReceiver::DDC2StreamCallback(IVesmerDevice*, uint32_t Channel, const float* Samples,
                                   uint32_t SampleCount)
{
    // GetChannelCount is 0 once the channel array is gone, so blocks for a closed receiver or an
    // unknown channel are dropped.
    if (Channel >= GetChannelCount())
        return;
    m_recorder.PushDDC2(Channel, Samples, SampleCount);
    m_spectra.TakeDDC2(Channel, m_channels[Channel].GetDDC2Tap(), Samples, SampleCount);
}

void TReceiver::AudioStreamCallback(IVesmerDevice*, uint32_t Channel, const float*, float* Samples,
                                    uint32_t SampleCount)
{
    if (Channel >= GetChannelCount())
        return;
    TReceiverChannel& C = m_channels[Channel];
    // The spectrum taps the audio before SilenceOrScale changes Samples in place; the recorder and
    // the listener receive the samples after that change.
    m_spectra.TakeAudio(Channel, C.GetAudioTap(), Samples, SampleCount);
    C.GetAudio().SilenceOrScale(Samples, SampleCount);
    m_recorder.PushAudio(Channel, Samples, SampleCount);
    if (TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire))
        Callback->OnAudio(Channel, Samples, SampleCount);
}
