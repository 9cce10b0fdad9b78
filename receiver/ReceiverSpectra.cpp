// TReceiver: the stream callbacks and the spectrum set-up they rely on.
#include "receiver/Receiver.h"

#include "receiver/StreamRates.h"

#include <algorithm>

bool TReceiver::IsSpectrumWanted(TSpectrumStream Stream, uint32_t Channel) const
{
    TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire);
    return !Callback || Callback->IsSpectrumWanted(Stream, Channel);
}

void TReceiver::IFCallback(IVesmerDevice*, const int16_t* Samples, uint32_t SampleCount,
                           uint16_t Peak, uint32_t)
{
    m_adcLevel.store(Peak, std::memory_order_relaxed);
    // A block shorter than the transform gives no spectrum: never read past it.
    m_ifTap.TakeFirst(
        Samples, SampleCount,
        [this](const TSpectrumLevels& Spectrum)
        {
            if (TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire))
                Callback->OnIFSpectrum(Spectrum.Levels, Spectrum.Count, TopFrequency, 0.0);
        },
        IsSpectrumWanted(TSpectrumStream::IF, 0));
}

void TReceiver::DDC1StreamCallback(IVesmerDevice*, const void* Samples, uint32_t SampleCount,
                                   uint32_t BitsPerSample)
{
    m_recorder.PushDDC1(Samples, SampleCount, BitsPerSample);
    const auto Deliver = [this](const TSpectrumLevels& Spectrum)
    {
        if (TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire))
            Callback->OnDDC1Spectrum(Spectrum.Levels, Spectrum.Count, Spectrum.Span,
                                     Spectrum.Offset);
    };
    const bool Wanted = IsSpectrumWanted(TSpectrumStream::DDC1, 0);
    if (BitsPerSample == 16)
        m_ddc1Tap.Append(static_cast<const int16_t*>(Samples), SampleCount, Deliver, Wanted);
    else
        m_ddc1Tap.Append(static_cast<const int32_t*>(Samples), SampleCount, Deliver, Wanted);
}

int32_t TReceiver::IgnoredCallbackA(IVesmerDevice*, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

void TReceiver::DDC2StreamCallback(IVesmerDevice*, uint32_t Channel, const float* Samples,
                                   uint32_t SampleCount)
{
    if (Channel >= GetChannelCount())
        return;
    m_recorder.PushDDC2(Channel, Samples, SampleCount);
    m_channels[Channel].m_ddc2Tap.Append(
        Samples, SampleCount,
        [this, Channel](const TSpectrumLevels& Spectrum)
        {
            if (TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire))
                Callback->OnDDC2Spectrum(Channel, Spectrum.Levels, Spectrum.Count, Spectrum.Span,
                                         Spectrum.Offset);
        },
        IsSpectrumWanted(TSpectrumStream::DDC2, Channel));
}

void TReceiver::IgnoredCallbackB(IVesmerDevice*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                                 uint32_t)
{
}

void TReceiver::AudioStreamCallback(IVesmerDevice*, uint32_t Channel, const float*, float* Samples,
                                    uint32_t SampleCount)
{
    if (Channel >= GetChannelCount())
        return;
    TReceiverChannel& C = m_channels[Channel];
    TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire);
    // The spectrum shows the audio before mute and volume.
    C.m_audioTap.Append(
        Samples, SampleCount,
        [Callback, Channel](const TSpectrumLevels& Spectrum)
        {
            if (Callback)
                Callback->OnAudioSpectrum(Channel, Spectrum.Levels, Spectrum.Count,
                                          AudioSpectrumWidth);
        },
        IsSpectrumWanted(TSpectrumStream::Audio, Channel));
    if (C.m_flags.load(std::memory_order_relaxed) != 0)
    {
        std::fill(Samples, Samples + SampleCount, 0.0f);
    }
    else
    {
        const float Gain = C.m_volumeGain.load(std::memory_order_relaxed);
        if (Gain != 1.0f)
            for (uint32_t i = 0; i < SampleCount; i++)
                Samples[i] *= Gain;
    }
    m_recorder.PushAudio(Channel, Samples, SampleCount);
    if (Callback)
        Callback->OnAudio(Channel, Samples, SampleCount);
}

int32_t TReceiver::IgnoredCallbackC(IVesmerDevice*, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

void TReceiver::SetupIFSpectrum()
{
    wxMutexLocker Lock(m_ifTap.GetMutex());
    m_ifTap.SetSize(IFLadder.GetSize(m_ifRBW), IFSampleRate, IFSampleRate);
    UpdateIFCompensation();
}

void TReceiver::SetupDDC1Spectrum()
{
    wxMutexLocker Lock(m_ddc1Tap.GetMutex());
    m_ddc1Tap.SetSize(StreamLadder.GetSize(m_ddc1RBW), m_ddc1Info.SampleRate, m_ddc1Info.Bandwidth);
    UpdateDDC1Compensation();
}

void TReceiver::SetupDDC2Spectrum(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    wxMutexLocker Lock(C.m_ddc2Tap.GetMutex());
    C.m_ddc2Tap.SetSize(StreamLadder.GetSize(C.m_ddc2RBW), m_ddc2Info.SampleRate,
                        m_ddc2Info.Bandwidth);
    UpdateDDC2Compensation(Channel);
}

void TReceiver::SetupAudioSpectrum(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    C.m_audioTap.SetSize(StreamLadder.GetSize(C.m_audioRBW), AudioSampleRate, AudioSampleRate);
}

void TReceiver::UpdateIFCompensation()
{
    m_ifTap.UpdateCorrections(
        [this](float* Table, uint32_t Count)
        { m_device->GetSpectrumCompensation(TopFrequency / 2, TopFrequency, Table, Count); });
}

void TReceiver::UpdateDDC1Compensation()
{
    m_ddc1Tap.UpdateCorrections(
        [this](float* Table, uint32_t Count) {
            m_device->GetSpectrumCompensation(m_ddc1Frequency, m_ddc1Info.SampleRate, Table, Count);
        });
}

void TReceiver::UpdateDDC2Compensation(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    C.m_ddc2Tap.UpdateCorrections(
        [this, &C](float* Table, uint32_t Count)
        {
            m_device->GetSpectrumCompensation(C.m_ddc2AbsoluteFrequency, m_ddc2Info.SampleRate,
                                              Table, Count);
        });
}
