/*
 * Implements the receiver device behind the API. Each call takes the one mutex, and most check
 * that the device is open (and, for streams, powered) and return 1 on success or 0 otherwise. Open
 * builds the DDC1 source, wraps it in a DDC stream whose processors the channels attach to, and
 * builds an IF stream that shares the front-end settings. The DDC1, per-channel DDC2 and audio
 * block sizes are stored here, so StartDDCThread can replay them whenever the worker thread
 * restarts; StopStreams and StopDDC1 clear them. Front-end and DDC1 frequency changes reach both
 * streams through RetuneStreams.
 */
#include "vesmerapi/device/DDCDevice.h"

#include "vesmerapi/engine/DDCStream.h"
#include "vesmerapi/engine/SourceFactory.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace
{

// The longest IF period StartIF accepts, in ms.
constexpr uint32_t MaxIFPeriod = 10000; // ms
// The most bins GetSpectrumCompensation fills in one call.
constexpr uint32_t MaxCompensationBins = 1u << 20;

} // namespace

TDDCDevice::TDDCDevice() = default;

TDDCDevice::~TDDCDevice()
{
    // StopStreams checks both streams for null, so this also holds for a device that never opened.
    StopStreams();
}

void TDDCDevice::Release()
{
    {
        // The guard's scope ends before delete this, so the mutex is unlocked before it is
        // destroyed with the object.
        std::lock_guard Guard(m_lock);
        StopStreams();
        m_open = false;
    }
    delete this;
}

int32_t TDDCDevice::Open(const VesmerDeviceInfo* Info)
{
    std::lock_guard Guard(m_lock);
    // Opening a second time succeeds without rebuilding anything.
    if (m_open)
        return 1;
    std::unique_ptr<TDDC1Source> Source = SourceFactory::Open(Info);
    // A source with no DDC1 types cannot be configured, so it counts as a failed open.
    if (!Source || Source->GetTypeCount() == 0)
        return 0;
    m_ddc1Type = Source->GetDefaultType();
    // The start offsets are read while Source is still held here, before it is moved into the
    // stream.
    for (uint32_t Channel = 0; Channel < ChannelCount; ++Channel)
        m_channels[Channel].SetStartOffset(Source->GetStartOffset(Channel));
    // The IF source has to be taken from Source before std::move hands Source to the DDC stream.
    std::unique_ptr<TIFSource> IF = Source->CreateIF();
    m_ddc = std::make_unique<TDDCStream>(this, ChannelCount, std::move(Source));
    // Clamping reads the source's range and the current type's bandwidth through m_ddc, so it must
    // follow the stream's creation. A frequency kept from before opening is pulled into the new
    // source's limits.
    m_ddc1Frequency = ClampDDC1Frequency(m_ddc1Frequency);
    if (!IF || !m_ddc->Configure(m_ddc1Type, m_ddc1Frequency, m_frontEnd))
    {
        // m_open stays false and m_if is never made, so the other calls keep refusing.
        m_ddc.reset();
        return 0;
    }
    m_if = std::make_unique<TIFStream>(this, std::move(IF), m_frontEnd);
    // A callback set before Open is handed on here.
    m_ddc->SetCallback(m_callback.load());
    m_if->SetCallback(m_callback.load());
    m_open = true;
    // The channels attach only once the stream has configured successfully.
    for (uint32_t Channel = 0; Channel < ChannelCount; ++Channel)
        m_channels[Channel].Attach(&m_ddc->GetProcessor(Channel));
    SetBands();
    return 1;
}

int32_t TDDCDevice::IsConnected()
{
    std::lock_guard Guard(m_lock);
    // m_open is tested first, so m_ddc is not dereferenced on a device that is not open.
    return m_open && !m_ddc->GetSource().IsLost() ? 1 : 0;
}

int32_t TDDCDevice::SetCallback(IVesmerDeviceCallback* Callback)
{
    std::lock_guard Guard(m_lock);
    // The callback is stored even while closed, and Open passes it to the streams it creates.
    m_callback.store(Callback);
    if (m_ddc)
        m_ddc->SetCallback(Callback);
    if (m_if)
        m_if->SetCallback(Callback);
    return 1;
}

int32_t TDDCDevice::GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size)
{
    std::lock_guard Guard(m_lock);
    // Size must match the structure exactly; any other size is refused.
    if (!m_open || Info == nullptr || Size != sizeof(VesmerDeviceInfo))
        return 0;
    std::memset(Info, 0, sizeof(*Info));
    m_ddc->GetSource().Describe(Info);
    // The serial's last byte is zeroed so the string ends there, whatever Describe wrote.
    Info->SerialNumber[sizeof(Info->SerialNumber) - 1] = 0;
    Info->ChannelCount = ChannelCount;
    return 1;
}

int32_t TDDCDevice::SetPower(int32_t Power)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    // Power-off stops every stream and forgets its requests. Power-on starts nothing; it only lets
    // the Start calls succeed.
    if (!Power)
        StopStreams();
    m_power = Power != 0;
    return 1;
}

int32_t TDDCDevice::GetPower(int32_t* Power)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Power == nullptr)
        return 0;
    *Power = m_power ? 1 : 0;
    return 1;
}

int32_t TDDCDevice::SetAttenuator(uint32_t Attenuation)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    // The attenuator has 3 dB steps; a request between steps takes the nearest.
    m_frontEnd.Attenuation = (std::min(Attenuation, TFrontEnd::MaxAttenuation) + 1) / 3 * 3;
    // With the rounding above, 4 dB becomes 3 and 5 dB becomes 6. The new front end then goes to
    // both streams.
    RetuneStreams();
    return 1;
}

int32_t TDDCDevice::SetPreselectors(uint32_t Low, uint32_t High)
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

int32_t TDDCDevice::SetPreamp(int32_t Preamp)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    m_frontEnd.Preamp = Preamp != 0;
    RetuneStreams();
    return 1;
}

int32_t TDDCDevice::StartIF(uint32_t Period)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || !m_power || Period == 0 || Period > MaxIFPeriod)
        return 0;
    m_if->Start(Period, m_frontEnd);
    return 1;
}

int32_t TDDCDevice::StopIF()
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    m_if->Stop();
    return 1;
}

int32_t TDDCDevice::GetDDCInfo(uint32_t Type, VesmerDDCInfo* Info)
{
    std::lock_guard Guard(m_lock);
    return m_open && m_ddc->GetSource().GetTypeInfo(Type, Info) ? 1 : 0;
}

int32_t TDDCDevice::GetDDC1Count(uint32_t* Count)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Count == nullptr)
        return 0;
    *Count = m_ddc->GetSource().GetTypeCount();
    return 1;
}

int32_t TDDCDevice::SetDDC1(uint32_t Type)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Type >= m_ddc->GetSource().GetTypeCount())
        return 0;
    // Choosing the current type again changes nothing and leaves a running thread alone.
    if (Type == m_ddc1Type)
        return 1;
    // Whether the thread was running is noted before stopping it, so it is restarted only if it
    // ran before.
    const bool Running = m_ddcThread.IsRunning();
    StopDDCThread();
    m_ddc1Type = Type;
    // The new type's bandwidth moves the allowed centre range, so the kept frequency is clamped
    // again.
    m_ddc1Frequency = ClampDDC1Frequency(m_ddc1Frequency);
    if (!m_ddc->Configure(m_ddc1Type, m_ddc1Frequency, m_frontEnd))
        return 0;
    // The channels get the new DDC1 and DDC2 bandwidths before streaming resumes.
    SetBands();
    if (Running)
        StartDDCThread();
    return 1;
}

int32_t TDDCDevice::GetDDC1(uint32_t* Type, VesmerDDCInfo* Info)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Type == nullptr)
        return 0;
    *Type = m_ddc1Type;
    if (Info != nullptr)
        *Info = GetInfo(m_ddc1Type);
    return 1;
}

int32_t TDDCDevice::StartDDC1(uint32_t SamplesPerBuffer)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || !m_power || SamplesPerBuffer == 0 || SamplesPerBuffer > TDDCStream::MaxDDC1Block)
        return 0;
    // A running thread is stopped so that it restarts with the new block size. StartDDCThread
    // replays the stored channel requests.
    StopDDCThread();
    m_ddc1Samples = SamplesPerBuffer;
    return StartDDCThread() ? 1 : 0;
}

int32_t TDDCDevice::StopDDC1()
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    // The channels live on the DDC1 stream: they stop with it.
    StopDDCThread();
    // The stored sizes are cleared as well, so no later start brings the channel streams back.
    m_ddc1Samples = 0;
    std::fill(std::begin(m_ddc2Samples), std::end(m_ddc2Samples), 0);
    std::fill(std::begin(m_audioSamples), std::end(m_audioSamples), 0);
    return 1;
}

int32_t TDDCDevice::SetDDC1Frequency(int32_t Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!m_open)
        return 0;
    SetDDC1FrequencyLocked(Frequency);
    return 1;
}

int32_t TDDCDevice::ClampDDC1Frequency(int32_t Frequency) const
{
    // The band stays inside the receiver's range, the centre inside the source's.
    const int32_t Half = static_cast<int32_t>(GetInfo(m_ddc1Type).Bandwidth / 2);
    int32_t Low = 0, High = TFrontEnd::TopFrequency;
    m_ddc->GetSource().GetFrequencyRange(&Low, &High);
    // With a 2 MHz bandwidth, Half is 1 MHz: a requested 200 kHz rises to 1 MHz, so the band's
    // lower edge stays at 0. The upper limit falls to TopFrequency less 1 MHz.
    Low = std::max(Low, Half);
    // The outer max keeps High at least Low, which std::clamp requires. If the band is wider than
    // the range allows, every request then lands on Low.
    High = std::max(Low, std::min<int32_t>(High, TFrontEnd::TopFrequency - Half));
    return std::clamp(Frequency, Low, High);
}

void TDDCDevice::SetDDC1FrequencyLocked(int32_t Frequency)
{
    // The caller holds the lock. The clamped centre is sent to both streams.
    m_ddc1Frequency = ClampDDC1Frequency(Frequency);
    RetuneStreams();
}

int32_t TDDCDevice::GetDDC1Frequency(int32_t* Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Frequency == nullptr)
        return 0;
    *Frequency = m_ddc1Frequency;
    return 1;
}

int32_t TDDCDevice::GetDDC2(uint32_t* Type, VesmerDDCInfo* Info)
{
    std::lock_guard Guard(m_lock);
    if (!m_open || Type == nullptr)
        return 0;
    *Type = GetDDC2Type();
    if (Info != nullptr)
        *Info = GetInfo(*Type);
    return 1;
}

int32_t TDDCDevice::GetSpectrumCompensation(int64_t Centre, uint32_t Width, float* Table,
                                            uint32_t Count)
{
    std::lock_guard Guard(m_lock);
    // The table is filled for the current front end, DDC1 type and DDC1 centre.
    if (!m_open || Table == nullptr || Count == 0 || Count > MaxCompensationBins || Width == 0)
        return 0;
    m_ddc->GetSource().FillCompensation(m_frontEnd, m_ddc1Type, m_ddc1Frequency, Centre, Width,
                                        Table, Count);
    return 1;
}

uint32_t TDDCDevice::GetDDC2Type() const
{
    // The source derives the DDC2 type from the current DDC1 type.
    return m_ddc->GetSource().GetDDC2Type(m_ddc1Type);
}

VesmerDDCInfo TDDCDevice::GetInfo(uint32_t Type) const
{
    // Info starts zeroed and the result of GetTypeInfo is ignored, so any field it leaves
    // unwritten reads as zero.
    VesmerDDCInfo Info{};
    m_ddc->GetSource().GetTypeInfo(Type, &Info);
    return Info;
}

void TDDCDevice::SetBands()
{
    // Called from Open and from SetDDC1, after the DDC1 type has been set.
    const uint32_t Ddc1Bandwidth = GetInfo(m_ddc1Type).Bandwidth;
    const uint32_t Ddc2Bandwidth = GetInfo(GetDDC2Type()).Bandwidth;
    for (TDDCDeviceChannel& Channel : m_channels)
        Channel.SetBands(Ddc1Bandwidth, Ddc2Bandwidth);
}

template <typename TOperation>
int32_t TDDCDevice::OnChannel(uint32_t Channel, TOperation&& Operation)
{
    std::lock_guard Guard(m_lock);
    // The && short-circuits, so the operation runs only on a usable channel; a false result from
    // the operation also yields 0.
    return IsChannelUsable(Channel) && Operation(m_channels[Channel]) ? 1 : 0;
}

int32_t TDDCDevice::StartDDC2(uint32_t Channel, uint32_t SamplesPerBuffer)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || !m_power || SamplesPerBuffer == 0 ||
        SamplesPerBuffer > TDDCStream::MaxDDC2Block)
        return 0;
    // The size is stored before the thread is started, so StartDDCThread replays this request
    // along with the others.
    m_ddc2Samples[Channel] = SamplesPerBuffer;
    // A running thread takes the request directly. Otherwise starting the thread sends every
    // stored request, including this one.
    if (m_ddcThread.IsRunning())
        m_ddc->RequestDDC2(Channel, SamplesPerBuffer);
    else if (!StartDDCThread())
        return 0;
    return 1;
}

int32_t TDDCDevice::StartAudio(uint32_t Channel, uint32_t SamplesPerBuffer)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel) || !m_power || SamplesPerBuffer == 0 ||
        SamplesPerBuffer > TDDCStream::MaxAudioBlock)
        return 0;
    // Stored first, then requested directly or replayed by a freshly started thread, as in
    // StartDDC2.
    m_audioSamples[Channel] = SamplesPerBuffer;
    if (m_ddcThread.IsRunning())
        m_ddc->RequestAudio(Channel, SamplesPerBuffer);
    else if (!StartDDCThread())
        return 0;
    return 1;
}

int32_t TDDCDevice::SetFrequency(uint32_t Channel, int32_t Frequency)
{
    std::lock_guard Guard(m_lock);
    if (!IsChannelUsable(Channel))
        return 0;
    // Plan may choose a new DDC1 centre to fit the channel. That retune is requested before the
    // channel is placed.
    const TPlacement Next = m_channels[Channel].Plan(Frequency, m_ddc1Frequency);
    if (Next.Ddc1Frequency != m_ddc1Frequency)
        SetDDC1FrequencyLocked(Next.Ddc1Frequency);
    m_channels[Channel].Place(Next);
    return 1;
}

// The channel's own operations, handed to it under the lock.

int32_t TDDCDevice::SetDDC2Frequency(uint32_t Channel, int32_t Frequency)
{
    // These calls each pass their arguments to the channel under the lock and turn its bool into 1
    // or 0.
    return OnChannel(Channel, [&](TDDCDeviceChannel& C) { return C.SetDDC2Frequency(Frequency); });
}

int32_t TDDCDevice::GetDDC2Frequency(uint32_t Channel, int32_t* Frequency)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C) { return C.GetDDC2Frequency(Frequency); });
}

int32_t TDDCDevice::GetSignalLevel(uint32_t Channel, float* Peak, float* RMS)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C) { return C.GetSignalLevel(Peak, RMS); });
}

int32_t TDDCDevice::SetAGCEnabled(uint32_t Channel, int32_t Enabled)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C) { return C.SetAGCEnabled(Enabled); });
}

int32_t TDDCDevice::SetAGCParams(uint32_t Channel, double AttackTime, double DecayTime,
                                 double ReferenceLevel)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.SetAGCParams(AttackTime, DecayTime, ReferenceLevel); });
}

int32_t TDDCDevice::SetGain(uint32_t Channel, double Gain)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C) { return C.SetGain(Gain); });
}

int32_t TDDCDevice::GetCurrentGain(uint32_t Channel, double* Gain)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C) { return C.GetCurrentGain(Gain); });
}

int32_t TDDCDevice::SetDemodulatorMode(uint32_t Channel, uint32_t Mode)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C) { return C.SetDemodulatorMode(Mode); });
}

int32_t TDDCDevice::SetDemodulatorFrequency(uint32_t Channel, int32_t Frequency)
{
    return OnChannel(Channel,
                     [&](TDDCDeviceChannel& C) { return C.SetDemodulatorFrequency(Frequency); });
}

int32_t TDDCDevice::GetDemodulatorFrequency(uint32_t Channel, int32_t* Frequency)
{
    return OnChannel(Channel,
                     [&](TDDCDeviceChannel& C) { return C.GetDemodulatorFrequency(Frequency); });
}

int32_t TDDCDevice::SetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t Bandwidth)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.SetDemodulatorFilterBandwidth(Bandwidth); });
}

int32_t TDDCDevice::GetDemodulatorFilterBandwidth(uint32_t Channel, uint32_t* Bandwidth)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.GetDemodulatorFilterBandwidth(Bandwidth); });
}

int32_t TDDCDevice::SetDemodulatorParam(uint32_t Channel, uint32_t Code, const void* Value,
                                        uint32_t Size)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.SetDemodulatorParam(Code, Value, Size); });
}

int32_t TDDCDevice::GetDemodulatorParam(uint32_t Channel, uint32_t Code, void* Value, uint32_t Size)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.GetDemodulatorParam(Code, Value, Size); });
}

int32_t TDDCDevice::GetDemodulatorState(uint32_t Channel, uint32_t Code, void* Value, uint32_t Size)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.GetDemodulatorState(Code, Value, Size); });
}

int32_t TDDCDevice::SetAudioFilterEnabled(uint32_t Channel, int32_t Enabled)
{
    return OnChannel(Channel,
                     [&](TDDCDeviceChannel& C) { return C.SetAudioFilterEnabled(Enabled); });
}

int32_t TDDCDevice::SetAudioFilterParams(uint32_t Channel, uint32_t Low, uint32_t High,
                                         double Deemphasis)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.SetAudioFilterParams(Low, High, Deemphasis); });
}

int32_t TDDCDevice::GetAudioFilterParams(uint32_t Channel, uint32_t* Low, uint32_t* High,
                                         double* Deemphasis)
{
    return OnChannel(Channel, [&](TDDCDeviceChannel& C)
                     { return C.GetAudioFilterParams(Low, High, Deemphasis); });
}

void TDDCDevice::RetuneStreams()
{
    m_ddc->RequestTuning(m_ddc1Frequency, m_frontEnd);
    m_if->SetFrontEnd(m_frontEnd);
}

bool TDDCDevice::StartDDCThread()
{
    // If Begin fails, nothing has been started and the caller returns 0.
    if (!m_ddc->Begin(m_ddc1Samples))
        return false;
    // Tuning and every stored channel request are sent after Begin, so a restarted thread resumes
    // the channel streams it had.
    m_ddc->RequestTuning(m_ddc1Frequency, m_frontEnd);
    for (uint32_t Channel = 0; Channel < ChannelCount; ++Channel)
    {
        if (m_ddc2Samples[Channel])
            m_ddc->RequestDDC2(Channel, m_ddc2Samples[Channel]);
        if (m_audioSamples[Channel])
            m_ddc->RequestAudio(Channel, m_audioSamples[Channel]);
    }
    // A source that its device paces supplies the timing itself. Otherwise the thread runs Step on
    // a schedule set by the step size and the sample rate.
    if (m_ddc->GetSource().IsDevicePaced())
        m_ddcThread.StartUnpaced([this] { m_ddc->Step(); });
    else
        m_ddcThread.Start([this] { m_ddc->Step(); }, m_ddc->GetStepSamples(),
                          m_ddc->GetSampleRate());
    return true;
}

void TDDCDevice::StopDDCThread()
{
    // Returns at once when no thread runs, so callers need not check first.
    if (!m_ddcThread.IsRunning())
        return;
    // A source its device paces may be waiting for samples: it gives up at once.
    m_ddc->GetSource().Interrupt();
    // Interrupt comes first so that a Step waiting for samples returns and Stop can finish. End
    // follows once no Step can run.
    m_ddcThread.Stop();
    m_ddc->End();
}

void TDDCDevice::StopStreams()
{
    // The null checks let the destructor call this on a device that never opened.
    if (m_ddc)
        StopDDCThread();
    if (m_if)
        m_if->Stop();
    // Clearing the sizes keeps a later start from replaying these streams.
    m_ddc1Samples = 0;
    std::fill(std::begin(m_ddc2Samples), std::end(m_ddc2Samples), 0);
    std::fill(std::begin(m_audioSamples), std::end(m_audioSamples), 0);
}
