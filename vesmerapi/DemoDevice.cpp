/*
 * Implements the receiver device interface for a simulated receiver with no hardware behind it.
 * Every API call takes m_lock, so calls run one at a time. Open must succeed first, since it
 * builds the DDC stream and the IF synthesiser, and power must be on before either stream starts.
 * Two worker threads produce the output: m_ddcThread steps the DDC stream, and m_ifThread runs
 * StepIF. Front-end and tuning changes go through RetuneStreams, which retunes the DDC stream
 * directly and hands the IF thread a copy of the front end under m_ifLock, so the IF thread never
 * takes m_lock.
 */
#include "vesmerapi/DemoDevice.h"

#include "vesmerapi/Compensation.h"
#include "vesmerapi/DDCStream.h"
#include "vesmerapi/DDCTypes.h"
#include "vesmerapi/IFSynth.h"

#include <algorithm>
#include <cstring>

namespace
{

constexpr uint32_t MaxIFPeriod = 10000; // ms
constexpr uint32_t MaxCompensationBins = 1u << 20;

} // namespace

TDemoDevice::TDemoDevice() : m_ddc1Type(DDCTypes::DefaultDDC1Type)
{
    // The default tuning: channel 0 on the 15 MHz AM station, the others on the AM
    // stations 400 kHz either side of it.
    m_channels[1].Ddc2Frequency = 400000;
    m_channels[2].Ddc2Frequency = -400000;
}

TDemoDevice::~TDemoDevice()
{
    // The worker threads are stopped here, before the members they use are destroyed.
    StopStreams();
}

void TDemoDevice::Release()
{
    {
        std::lock_guard Guard(m_lock);
        StopStreams();
        m_open = false;
    }
    delete this;
}

int32_t TDemoDevice::Open(const VesmerDeviceInfo* Info)
{
    std::lock_guard Guard(m_lock);
    // There is no hardware: only the demo, by null or by its own record.
    if (Info != nullptr &&
        std::strncmp(Info->SerialNumber, SerialNumber, sizeof(Info->SerialNumber)))
        return 0;
    // A second Open on an open device keeps the existing streams and succeeds.
    if (m_open)
        return 1;
    m_ddc = std::make_unique<TDDCStream>(this, ChannelCount);
    m_if = std::make_unique<TIFSynth>();
    m_ifBlock.assign(TIFSynth::BlockSize, 0);
    // On failure both new objects are dropped, leaving m_ddc null with the device still closed.
    if (!m_ddc->Configure(m_ddc1Type, m_ddc1Frequency, m_frontEnd))
    {
        m_ddc.reset();
        m_if.reset();
        return 0;
    }
    m_ddc->SetCallback(m_callback.load());
    m_if->SetFrontEnd(m_frontEnd);
    m_open = true;
    // PushChannel runs once for each channel, after the stream is configured and the device counts
    // as open.
    for (uint32_t Channel = 0; Channel < ChannelCount; ++Channel)
        PushChannel(Channel);
    return 1;
}

int32_t TDemoDevice::IsConnected()
{
    std::lock_guard Guard(m_lock);
    return m_open ? 1 : 0;
}

int32_t TDemoDevice::SetCallback(IVesmerDeviceCallback* Callback)
{
    std::lock_guard Guard(m_lock);
    // m_callback is atomic because StepIF reads it on the IF thread without m_lock.
    m_callback.store(Callback);
    if (m_ddc)
        m_ddc->SetCallback(Callback);
    return 1;
}

int32_t TDemoDevice::GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Info == nullptr || Size != sizeof(VesmerDeviceInfo))
        return 0;
    // Zeroing first leaves the unused bytes zero; copying at most size - 1 bytes keeps each string
    // terminated.
    std::memset(Info, 0, sizeof(*Info));
    std::strncpy(reinterpret_cast<char*>(Info->Opaque), "Vesmer demo receiver",
                 sizeof(Info->Opaque) - 1);
    std::strncpy(Info->SerialNumber, SerialNumber, sizeof(Info->SerialNumber) - 1);
    Info->ChannelCount = ChannelCount;
    return 1;
}

int32_t TDemoDevice::SetPower(int32_t Power)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    // Powering off stops both streams and clears the channel requests; m_power then gates StartIF
    // and StartDDC1.
    if (!Power)
        StopStreams();
    m_power = Power != 0;
    return 1;
}

int32_t TDemoDevice::GetPower(int32_t* Power)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Power == nullptr)
        return 0;
    *Power = m_power ? 1 : 0;
    return 1;
}

int32_t TDemoDevice::SetAttenuator(uint32_t Attenuation)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    // The attenuator has 3 dB steps; a request between steps takes the nearest.
    m_frontEnd.Attenuation = (std::min(Attenuation, TFrontEnd::MaxAttenuation) + 1) / 3 * 3;
    RetuneStreams();
    return 1;
}

int32_t TDemoDevice::SetPreselectors(uint32_t Low, uint32_t High)
{
    std::lock_guard Guard(m_lock);
    // Edges beyond the receiver's range are refused, not clamped: clamped to the top,
    // a band above it would become a band at 50 MHz that shuts out everything below.
    if (!m_open || Low > High || High > TFrontEnd::TopFrequency)
        return 0;
    m_frontEnd.PreselectorLow = Low;
    m_frontEnd.PreselectorHigh = High;
    RetuneStreams();
    return 1;
}

int32_t TDemoDevice::SetPreamp(int32_t Preamp)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    m_frontEnd.Preamp = Preamp != 0;
    RetuneStreams();
    return 1;
}

int32_t TDemoDevice::StartIF(uint32_t Period)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || !m_power || Period == 0 || Period > MaxIFPeriod)
        return 0;
    // A restart stops the old thread first, then queues the current front end for StepIF to apply
    // before its first block.
    m_ifThread.Stop();
    {
        std::lock_guard IFGuard(m_ifLock);
        m_ifFrontEnd = m_frontEnd;
        m_ifFrontEndChanged = true;
    }
    // The period is given as a count over a rate of 1000, matching its milliseconds, in the same
    // form as the DDC thread's samples over sample rate.
    m_ifThread.Start([this] { StepIF(); }, Period, 1000);
    return 1;
}

int32_t TDemoDevice::StopIF()
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    m_ifThread.Stop();
    return 1;
}

void TDemoDevice::StepIF()
{
    {
        // The front end is copied under m_ifLock and applied after unlocking, so RetuneStreams on
        // an API thread waits only for the copy, not for the synthesiser's rebuild. Clearing the
        // flag makes each change apply once.
        std::unique_lock IFGuard(m_ifLock);
        if (m_ifFrontEndChanged)
        {
            const TFrontEnd FrontEnd = m_ifFrontEnd;
            m_ifFrontEndChanged = false;
            IFGuard.unlock();
            m_if->SetFrontEnd(FrontEnd);
        }
    }
    const uint16_t Peak = m_if->Generate(m_ifBlock.data());
    // The callback is read once per block; with none set, the block is still generated but not
    // delivered.
    if (IVesmerDeviceCallback* Callback = m_callback.load())
        Callback->IFCallback(this, m_ifBlock.data(), TIFSynth::BlockSize, Peak, 0);
}

int32_t TDemoDevice::GetDDCInfo(uint32_t Type, VesmerDDCInfo* Info)
{
    std::lock_guard Guard(m_lock);
    return m_open && DDCTypes::GetInfo(Type, Info) ? 1 : 0;
}

int32_t TDemoDevice::GetDDC1Count(uint32_t* Count)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Count == nullptr)
        return 0;
    *Count = DDCTypes::GetCount();
    return 1;
}

int32_t TDemoDevice::SetDDC1(uint32_t Type)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Type >= DDCTypes::GetCount())
        return 0;
    // Choosing the current type again changes nothing and does not restart the stream.
    if (Type == m_ddc1Type)
        return 1;
    // Whether the DDC thread was running is remembered, so that it is restarted after
    // reconfiguration.
    const bool Running = m_ddcThread.IsRunning();
    m_ddcThread.Stop();
    m_ddc1Type = Type;
    // A new type may be wider, so the centre is clamped to keep the band within 0..TopFrequency.
    // Example: a 2 MHz bandwidth gives Half 1 MHz, and a centre of 500 kHz becomes 1 MHz.
    const uint32_t Half = GetInfo(Type).Bandwidth / 2;
    m_ddc1Frequency = std::clamp<int32_t>(m_ddc1Frequency, Half, TFrontEnd::TopFrequency - Half);
    if (!m_ddc->Configure(m_ddc1Type, m_ddc1Frequency, m_frontEnd))
        return 0;
    for (uint32_t Channel = 0; Channel < ChannelCount; ++Channel)
    {
        // Each channel is refitted to the new DDC1 band, and its settings are pushed to the
        // reconfigured stream.
        FitChannel(Channel);
        PushChannel(Channel);
    }
    if (Running)
        StartDDCThread();
    return 1;
}

int32_t TDemoDevice::GetDDC1(uint32_t* Type, VesmerDDCInfo* Info)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Type == nullptr)
        return 0;
    *Type = m_ddc1Type;
    if (Info != nullptr)
        *Info = GetInfo(m_ddc1Type);
    return 1;
}

int32_t TDemoDevice::StartDDC1(uint32_t SamplesPerBuffer)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || !m_power || SamplesPerBuffer == 0 || SamplesPerBuffer > TDDCStream::MaxDDC1Block)
        return 0;
    m_ddcThread.Stop();
    m_ddc1Samples = SamplesPerBuffer;
    StartDDCThread();
    return 1;
}

int32_t TDemoDevice::StopDDC1()
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    // The channels live on the DDC1 stream: they stop with it.
    m_ddcThread.Stop();
    // Clearing the channel requests keeps a later StartDDC1 from bringing them back, since
    // StartDDCThread requests only nonzero ones.
    m_ddc1Samples = 0;
    for (TChannel& Channel : m_channels)
        Channel.Ddc2Samples = Channel.AudioSamples = 0;
    return 1;
}

int32_t TDemoDevice::SetDDC1Frequency(int32_t Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    SetDDC1FrequencyLocked(Frequency);
    return 1;
}

// The caller holds m_lock and has checked that the device is open, since RetuneStreams uses m_ddc.
void TDemoDevice::SetDDC1FrequencyLocked(int32_t Frequency)
{
    const int32_t Half = static_cast<int32_t>(GetInfo(m_ddc1Type).Bandwidth / 2);
    m_ddc1Frequency = std::clamp<int32_t>(Frequency, Half, TFrontEnd::TopFrequency - Half);
    RetuneStreams();
}

int32_t TDemoDevice::GetDDC1Frequency(int32_t* Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Frequency == nullptr)
        return 0;
    *Frequency = m_ddc1Frequency;
    return 1;
}

int32_t TDemoDevice::GetDDC2(uint32_t* Type, VesmerDDCInfo* Info)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Type == nullptr)
        return 0;
    *Type = GetDDC2Type();
    if (Info != nullptr)
        *Info = GetInfo(*Type);
    return 1;
}

int32_t TDemoDevice::GetSpectrumCompensation(int64_t Centre, uint32_t Width, float* Table,
                                             uint32_t Count)
{
    std::lock_guard Guard(m_lock);
    // Requests for zero bins, for more than MaxCompensationBins bins or for zero width are turned
    // down before the table is touched.
    if (!m_open || Table == nullptr || Count == 0 || Count > MaxCompensationBins || Width == 0)
        return 0;
    Compensation::Fill(m_frontEnd, m_ddc1Type, m_ddc1Frequency, Centre, Width, Table, Count);
    return 1;
}

uint32_t TDemoDevice::GetDDC2Type() const
{
    return DDCTypes::GetDDC2Type(m_ddc1Type);
}

VesmerDDCInfo TDemoDevice::GetInfo(uint32_t Type) const
{
    VesmerDDCInfo Info{};
    DDCTypes::GetInfo(Type, &Info);
    return Info;
}

void TDemoDevice::RetuneStreams()
{
    m_ddc->RequestTuning(m_ddc1Frequency, m_frontEnd);
    std::lock_guard IFGuard(m_ifLock);
    m_ifFrontEnd = m_frontEnd;
    m_ifFrontEndChanged = true;
}

void TDemoDevice::StartDDCThread()
{
    // The stream gets the buffer size, then the current tuning and each channel's nonzero DDC2 and
    // audio requests, before the thread begins stepping it every GetStepSamples samples at the
    // stream's rate.
    m_ddc->Begin(m_ddc1Samples);
    m_ddc->RequestTuning(m_ddc1Frequency, m_frontEnd);
    for (uint32_t Channel = 0; Channel < ChannelCount; ++Channel)
    {
        if (m_channels[Channel].Ddc2Samples)
            m_ddc->RequestDDC2(Channel, m_channels[Channel].Ddc2Samples);
        if (m_channels[Channel].AudioSamples)
            m_ddc->RequestAudio(Channel, m_channels[Channel].AudioSamples);
    }
    m_ddcThread.Start([this] { m_ddc->Step(); }, m_ddc->GetStepSamples(), m_ddc->GetSampleRate());
}

void TDemoDevice::StopStreams()
{
    // Used by the destructor, by Release and on power-off; every caller but the destructor holds
    // m_lock.
    m_ddcThread.Stop();
    m_ifThread.Stop();
    m_ddc1Samples = 0;
    for (TChannel& Channel : m_channels)
        Channel.Ddc2Samples = Channel.AudioSamples = 0;
}
