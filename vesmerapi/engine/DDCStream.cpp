/*
 * Runs a receiver's DDC side one step at a time. Configure checks the source's DDC1 type and sizes
 * the shared channelizer, the processors and every buffer. Begin resets the DDC1 block and all
 * channel streams. Step reads each step's samples in pieces that end where a DDC1 block ends,
 * converts them to integers for the DDC1 callback, and feeds them through the channelizer when one
 * is configured and then to each streaming channel; Deliver gathers each channel's output and
 * hands over whole blocks. Other threads only record requests under m_requestLock and raise
 * m_pending, which ApplyRequests picks up at the start of each Step.
 */
#include "vesmerapi/engine/DDCStream.h"

#include <volk/volk.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace
{

// Stream units to integers, saturating: a DDC1 sample beyond full scale clips. Ten
// million values a second at the widest type: the conversions run four at a time.
void ToIntegers(const std::complex<float>* In, uint32_t Count, int16_t* Out)
{
    // The library's kernel clamps to the 16-bit range exactly before it packs.
    volk_32f_s32f_convert_16i(Out, reinterpret_cast<const float*>(In), 32768.0f, 2 * Count);
}

// Scales by 2^31, clamps to [Low, High] and rounds in the current rounding mode; e.g. 0.5 gives
// 1073741824 and 1.0 clamps to 2147483520. The SSE2 loop converts four values at a time and the
// scalar loop finishes the remainder, or does all of them without SSE2.
void ToIntegers(const std::complex<float>* In, uint32_t Count, int32_t* Out)
{
    // 2147483520 is the largest float below 2^31; 2^31 itself would wrap to the most
    // negative integer, as the library's own 32-bit kernel lets it.
    constexpr float Low = -2147483648.0f, High = 2147483520.0f, Scale = 2147483648.0f;
    const float* Values = reinterpret_cast<const float*>(In);
    uint32_t Index = 0;
#ifdef __SSE2__
    const __m128 Scales = _mm_set1_ps(Scale), Lows = _mm_set1_ps(Low), Highs = _mm_set1_ps(High);
    for (; Index + 4 <= 2 * Count; Index += 4)
    {
        const __m128 Scaled = _mm_mul_ps(_mm_loadu_ps(Values + Index), Scales);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(Out + Index),
                         _mm_cvtps_epi32(_mm_max_ps(_mm_min_ps(Scaled, Highs), Lows)));
    }
#endif
    for (; Index < 2 * Count; ++Index)
        Out[Index] =
            static_cast<int32_t>(std::nearbyint(std::clamp(Values[Index] * Scale, Low, High)));
}

} // namespace

// The channel count is capped at 8, the size of the per-channel arrays in TRequests; m_chunk holds
// one step, which Step never lets exceed MaxStep.
TDDCStream::TDDCStream(IVesmerDevice* Device, uint32_t ChannelCount,
                       std::unique_ptr<TDDC1Source> Source)
    : m_device(Device), m_channelCount(std::min<uint32_t>(ChannelCount, 8)),
      m_source(std::move(Source)),
      m_processors(std::make_unique<TChannelProcessor[]>(m_channelCount)),
      m_streams(std::make_unique<TChannelStream[]>(m_channelCount)), m_chunk(MaxStep),
      m_integers(2 * static_cast<size_t>(MaxDDC1Block))
{
    for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
    {
        m_streams[Channel].Audio.resize(MaxAudioBlock);
        m_streams[Channel].AudioOriginal.resize(MaxAudioBlock);
    }
}

TDDCStream::~TDDCStream() = default;

bool TDDCStream::Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd)
{
    VesmerDDCInfo Ddc1{}, Ddc2{};
    // Checked in order, so the source's own Configure runs only once the type passes: it must
    // exist, have a DDC2 type and give a whole step of at most MaxStep samples. For example,
    // 100000 Hz gives 400 per step, while 100100 Hz is refused as not a multiple of 250.
    if (Type >= m_source->GetTypeCount() || !m_source->GetTypeInfo(Type, &Ddc1) ||
        !m_source->GetTypeInfo(m_source->GetDDC2Type(Type), &Ddc2) ||
        Ddc1.SampleRate % StepsPerSecond != 0 || Ddc1.SampleRate / StepsPerSecond > MaxStep ||
        !m_source->Configure(Type, Centre, FrontEnd))
        return false;
    m_sampleRate = Ddc1.SampleRate;
    // Any width other than 32 is delivered as 16-bit.
    m_bitsPerSample = Ddc1.BitsPerSample == 32 ? 32 : 16;
    m_centre = Centre;
    m_tunedCentre.store(Centre);
    {
        // Drops a tuning request made before this Configure, so the next Step does not retune away
        // from Centre.
        std::lock_guard Guard(m_requestLock);
        m_requests.Tuning = false;
        m_requests.Centre = Centre;
        m_requests.FrontEnd = FrontEnd;
    }
    // Without decimation a channel only mixes and needs no shared front (which then
    // refuses to be configured).
    const bool Shared =
        m_channelizer.Configure(Ddc1.SampleRate, Ddc2.SampleRate, Ddc2.Bandwidth, MaxStep);
    // Marks the channels idle so that the first piece in which a channel streams resets the
    // channelizer.
    m_channelsIdle = true;
    uint32_t MaxDDC2 = 0, MaxAudio = 0;
    for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
    {
        TChannelProcessor& Processor = m_processors[Channel];
        if (!Processor.Configure(Ddc1.SampleRate, Ddc2.SampleRate, Ddc2.Bandwidth, MaxStep,
                                 Shared ? &m_channelizer : nullptr))
            return false;
        Processor.SetVoltsPerUnit(m_source->GetVoltsPerUnit());
        MaxDDC2 = std::max(MaxDDC2, Processor.GetMaxDDC2Output(MaxStep));
        MaxAudio = std::max(MaxAudio, Processor.GetMaxAudioOutput(MaxStep));
    }
    // The per-step outputs fit the most any processor yields in one step. Each channel buffer
    // holds a full block plus one step: after Deliver fewer than a block's samples remain, so the
    // next step's output fits.
    m_ddc2Out.assign(MaxDDC2, {});
    m_audioOut.assign(MaxAudio, 0.0f);
    for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
    {
        m_streams[Channel].Ddc2.assign(MaxDDC2Block + MaxDDC2, {});
        m_streams[Channel].Audio.assign(MaxAudioBlock + MaxAudio, 0.0f);
    }
    return true;
}

bool TDDCStream::Begin(uint32_t Ddc1Samples)
{
    const uint32_t Rate = m_sampleRate;
    m_deliverDDC1 = Ddc1Samples > 0;
    // Without DDC1 delivery the block is 50 ms, e.g. 5000 samples at 100000 Hz; either way it is
    // at most MaxDDC1Block.
    m_blockSamples = std::min(Ddc1Samples > 0 ? Ddc1Samples : Rate / 20, MaxDDC1Block);
    m_ddc1Fill = 0;
    if (!m_source->Begin())
        return false;
    {
        std::lock_guard Guard(m_requestLock);
        // Every channel starts out not streaming: requests made before Begin are discarded, and
        // only those made afterwards start a channel.
        for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
            m_requests.Ddc2[Channel] = m_requests.Audio[Channel] = 0;
    }
    for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
    {
        m_streams[Channel].Ddc2Block = m_streams[Channel].AudioBlock = 0;
        m_streams[Channel].Ddc2Fill = m_streams[Channel].AudioFill = 0;
    }
    return true;
}

void TDDCStream::End()
{
    m_source->End();
}

void TDDCStream::RequestTuning(int32_t Centre, const TFrontEnd& FrontEnd)
{
    std::lock_guard Guard(m_requestLock);
    m_requests.Tuning = true;
    m_requests.Centre = Centre;
    m_requests.FrontEnd = FrontEnd;
    m_pending.store(true);
}

void TDDCStream::RequestDDC2(uint32_t Channel, uint32_t Samples)
{
    if (Channel >= m_channelCount || Samples == 0 || Samples > MaxDDC2Block)
        return;
    std::lock_guard Guard(m_requestLock);
    m_requests.Ddc2[Channel] = Samples;
    m_pending.store(true);
}

void TDDCStream::RequestAudio(uint32_t Channel, uint32_t Samples)
{
    if (Channel >= m_channelCount || Samples == 0 || Samples > MaxAudioBlock)
        return;
    std::lock_guard Guard(m_requestLock);
    m_requests.Audio[Channel] = Samples;
    m_pending.store(true);
}

void TDDCStream::ApplyRequests()
{
    // The atomic flag lets Step skip the lock when nothing was asked.
    if (!m_pending.load())
        return;
    TRequests Requests;
    {
        // A setter holds this lock only to copy a few values; should one hold it now,
        // its request waits for the next block rather than this thread for the lock.
        std::unique_lock Guard(m_requestLock, std::try_to_lock);
        if (!Guard.owns_lock())
            return;
        // The flag is cleared under the lock before copying, so a setter that takes the lock
        // afterwards raises it again and its request is kept.
        m_pending.store(false);
        Requests = m_requests;
        // A zero block size means no change for that channel, so each request is applied once.
        m_requests.Tuning = false;
        for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
            m_requests.Ddc2[Channel] = m_requests.Audio[Channel] = 0;
    }
    if (Requests.Tuning)
    {
        const int32_t Tuned = m_source->SetTuning(Requests.Centre, Requests.FrontEnd);
        // Compares with the centre the source really tuned, so a request that rounds to the
        // current centre leaves the processors' state alone. Volts per unit is refreshed
        // regardless, since the front end may have changed.
        const bool Moved = Tuned != m_centre;
        m_centre = Tuned;
        m_tunedCentre.store(Tuned);
        for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
        {
            m_processors[Channel].SetVoltsPerUnit(m_source->GetVoltsPerUnit());
            if (Moved)
                m_processors[Channel].OnDDC1Retuned();
        }
    }
    for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
    {
        TChannelStream& Stream = m_streams[Channel];
        // A processor is reset only when its channel starts streaming from nothing. A new block
        // size for a running channel keeps the filter state but discards the partial block.
        const bool WasIdle = Stream.Ddc2Block == 0 && Stream.AudioBlock == 0;
        if (Requests.Ddc2[Channel])
        {
            Stream.Ddc2Block = Requests.Ddc2[Channel];
            Stream.Ddc2Fill = 0;
        }
        if (Requests.Audio[Channel])
        {
            Stream.AudioBlock = Requests.Audio[Channel];
            Stream.AudioFill = 0;
        }
        if (WasIdle && (Stream.Ddc2Block || Stream.AudioBlock))
            m_processors[Channel].Reset();
    }
}

void TDDCStream::Step()
{
    ApplyRequests();
    IVesmerDeviceCallback* Callback = m_callback.load();
    const bool Wide = m_bitsPerSample == 32;
    const uint32_t StepSamples = std::min(GetStepSamples(), MaxStep);
    // A DDC1 block may end inside the step: the step is taken in two pieces there, so
    // that the block leaves before the channels run on what follows it.
    for (uint32_t Done = 0; Done < StepSamples;)
    {
        // Cuts the step at the end of the DDC1 block. With blocks of 5000 and steps of 400, 4800
        // samples are gathered after 12 steps, so the 13th step reads 200, delivers the block and
        // then reads the other 200.
        const uint32_t Count = std::min(StepSamples - Done, m_blockSamples - m_ddc1Fill);
        // A failed read drops the rest of the step; samples already gathered stay in the DDC1
        // block.
        if (!m_source->Read(m_chunk.data(), Count))
            return;
        if (m_deliverDDC1)
        {
            // m_integers is sized for 32-bit pairs; the 16-bit path addresses it as int16_t and
            // uses its first half.
            if (Wide)
                ToIntegers(m_chunk.data(), Count, m_integers.data() + 2 * m_ddc1Fill);
            else
                ToIntegers(m_chunk.data(), Count,
                           reinterpret_cast<int16_t*>(m_integers.data()) + 2 * m_ddc1Fill);
        }
        m_ddc1Fill += Count;
        if (m_ddc1Fill == m_blockSamples)
        {
            if (m_deliverDDC1 && Callback != nullptr)
                Callback->DDC1StreamCallback(m_device, m_integers.data(), m_blockSamples,
                                             m_bitsPerSample);
            m_ddc1Fill = 0;
        }
        // The channelizer runs only while some channel streams.
        bool Idle = true;
        for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
            Idle = Idle && m_streams[Channel].Ddc2Block == 0 && m_streams[Channel].AudioBlock == 0;
        uint32_t Blocks = 0;
        if (!Idle && m_channelizer.IsConfigured())
        {
            // After a pause the front's overlap holds old signal.
            if (m_channelsIdle)
                m_channelizer.Reset();
            Blocks = m_channelizer.Process(m_chunk.data(), Count);
        }
        m_channelsIdle = Idle;
        for (uint32_t Channel = 0; Channel < m_channelCount; ++Channel)
        {
            const TChannelStream& Stream = m_streams[Channel];
            if (Stream.Ddc2Block == 0 && Stream.AudioBlock == 0)
                continue;
            uint32_t Ddc2Count = 0, AudioCount = 0;
            // With a channelizer, each processor takes the channelizer's Blocks outputs; otherwise
            // it works on the raw piece itself.
            if (m_channelizer.IsConfigured())
                m_processors[Channel].ProcessShared(m_channelizer, Blocks, m_ddc2Out.data(),
                                                    &Ddc2Count, m_audioOut.data(), &AudioCount);
            else
                m_processors[Channel].Process(m_chunk.data(), Count, m_ddc2Out.data(), &Ddc2Count,
                                              m_audioOut.data(), &AudioCount);
            // m_ddc2Out and m_audioOut are shared by all channels, so each channel's output is
            // delivered before the next channel is processed.
            Deliver(Channel, Callback, Ddc2Count, AudioCount);
        }
        Done += Count;
    }
}

void TDDCStream::Deliver(uint32_t Channel, IVesmerDeviceCallback* Callback, uint32_t Ddc2Count,
                         uint32_t AudioCount)
{
    TChannelStream& Stream = m_streams[Channel];
    if (Stream.Ddc2Block > 0)
    {
        // Clamps to the room left in the buffer.
        Ddc2Count = std::min<uint32_t>(Ddc2Count, Stream.Ddc2.size() - Stream.Ddc2Fill);
        std::copy_n(m_ddc2Out.data(), Ddc2Count, Stream.Ddc2.data() + Stream.Ddc2Fill);
        Stream.Ddc2Fill += Ddc2Count;
        uint32_t Taken = 0;
        // Hands over every whole block. With blocks of 1000, 700 held and 600 new, one block
        // leaves and 300 move to the front.
        while (Stream.Ddc2Fill - Taken >= Stream.Ddc2Block)
        {
            if (Callback != nullptr)
                Callback->DDC2StreamCallback(
                    m_device, Channel, reinterpret_cast<const float*>(Stream.Ddc2.data() + Taken),
                    Stream.Ddc2Block);
            Taken += Stream.Ddc2Block;
        }
        // Moving toward the front, std::copy handles the overlapping ranges.
        std::copy(Stream.Ddc2.begin() + Taken, Stream.Ddc2.begin() + Stream.Ddc2Fill,
                  Stream.Ddc2.begin());
        Stream.Ddc2Fill -= Taken;
    }
    if (Stream.AudioBlock > 0)
    {
        AudioCount = std::min<uint32_t>(AudioCount, Stream.Audio.size() - Stream.AudioFill);
        std::copy_n(m_audioOut.data(), AudioCount, Stream.Audio.data() + Stream.AudioFill);
        Stream.AudioFill += AudioCount;
        uint32_t Taken = 0;
        while (Stream.AudioFill - Taken >= Stream.AudioBlock)
        {
            float* Block = Stream.Audio.data() + Taken;
            // The callee gets the untouched block in AudioOriginal alongside Block, which it may
            // edit.
            std::copy_n(Block, Stream.AudioBlock, Stream.AudioOriginal.data());
            if (Callback != nullptr)
                Callback->AudioStreamCallback(m_device, Channel, Stream.AudioOriginal.data(), Block,
                                              Stream.AudioBlock);
            Taken += Stream.AudioBlock;
        }
        std::copy(Stream.Audio.begin() + Taken, Stream.Audio.begin() + Stream.AudioFill,
                  Stream.Audio.begin());
        Stream.AudioFill -= Taken;
    }
}
