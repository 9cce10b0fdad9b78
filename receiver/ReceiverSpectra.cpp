/*
 * Carries sample blocks from the library's streams into spectrum taps and hands each finished
 * spectrum to the listener. The IF tap (real input) and the DDC1 tap (complex input) are owned
 * here, while each channel's DDC2 and audio taps arrive per call. The set-up calls turn an RBW
 * index into a transform size through the ladders and give the tap a callback that fills its
 * correction table from the device. Each Take decides from IsWanted whether to transform, then
 * loads the listener again at delivery and skips delivery when it is null.
 */
#include "receiver/ReceiverSpectra.h"

#include "receiver/StreamRates.h"

// Both taps are sized at the largest size their ladder offers, so any RBW index fits.
TReceiverSpectra::TReceiverSpectra(const std::atomic<TReceiverCallback*>& Listener)
    : m_listener(Listener), m_ifTap(TSpectrumInput::RealDirect, MaxIFFFTSize, true),
      m_ddc1Tap(TSpectrumInput::Complex, MaxDDC1FFTSize, true)
{
}

bool TReceiverSpectra::IsWanted(TSpectrumStream Stream, uint32_t Channel) const
{
    TReceiverCallback* Listener = m_listener.load(std::memory_order_acquire);
    // With no listener set, every stream counts as wanted.
    return !Listener || Listener->IsSpectrumWanted(Stream, Channel);
}

void TReceiverSpectra::SetupIF(IVesmerDevice& Device, uint32_t RBW)
{
    // The IF rate serves as both sample rate and shown width, and its corrections cover
    // TopFrequency wide around TopFrequency/2.
    m_ifTap.Configure(
        IFLadder.GetSize(RBW), IFSampleRate, IFSampleRate,
        [&Device](float* Table, uint32_t Count)
        { Device.GetSpectrumCompensation(TopFrequency / 2, TopFrequency, Table, Count); });
}

void TReceiverSpectra::UpdateIFCompensation(IVesmerDevice& Device)
{
    m_ifTap.UpdateCorrections(
        [&Device](float* Table, uint32_t Count)
        { Device.GetSpectrumCompensation(TopFrequency / 2, TopFrequency, Table, Count); });
}

void TReceiverSpectra::SetupDDC1(IVesmerDevice& Device, uint32_t RBW, const VesmerDDCInfo& Info,
                                 int32_t Frequency)
{
    // The DDC1 corrections span the sample rate around Frequency, while the shown width passed to
    // the tap is the bandwidth.
    m_ddc1Tap.Configure(
        StreamLadder.GetSize(RBW), Info.SampleRate, Info.Bandwidth,
        [&Device, &Info, Frequency](float* Table, uint32_t Count)
        { Device.GetSpectrumCompensation(Frequency, Info.SampleRate, Table, Count); });
}

void TReceiverSpectra::UpdateDDC1Compensation(IVesmerDevice& Device, const VesmerDDCInfo& Info,
                                              int32_t Frequency)
{
    m_ddc1Tap.UpdateCorrections(
        [&Device, &Info, Frequency](float* Table, uint32_t Count)
        { Device.GetSpectrumCompensation(Frequency, Info.SampleRate, Table, Count); });
}

void TReceiverSpectra::ResetDDC1()
{
    m_ddc1Tap.Reset();
}

void TReceiverSpectra::TakeIF(const int16_t* Samples, uint32_t Count)
{
    // A block shorter than the transform gives no spectrum: never read past it.
    m_ifTap.TakeFirst(
        Samples, Count,
        [this](const TSpectrumLevels& Spectrum)
        {
            // The listener is loaded again here rather than reused from IsWanted, and nothing is
            // delivered when it is null.
            if (TReceiverCallback* Listener = m_listener.load(std::memory_order_acquire))
                Listener->OnIFSpectrum(Spectrum.Levels, Spectrum.Count, TopFrequency, 0.0);
        },
        IsWanted(TSpectrumStream::IF, 0));
}

void TReceiverSpectra::TakeDDC1(const void* Samples, uint32_t Count, uint32_t BitsPerSample)
{
    const auto Deliver = [this](const TSpectrumLevels& Spectrum)
    {
        if (TReceiverCallback* Listener = m_listener.load(std::memory_order_acquire))
            Listener->OnDDC1Spectrum(Spectrum.Levels, Spectrum.Count, Spectrum.Span,
                                     Spectrum.Offset);
    };
    const bool Wanted = IsWanted(TSpectrumStream::DDC1, 0);
    // Only 16 selects int16 samples; any other value is read as 32-bit.
    if (BitsPerSample == 16)
        m_ddc1Tap.Append(static_cast<const int16_t*>(Samples), Count, Deliver, Wanted);
    else
        m_ddc1Tap.Append(static_cast<const int32_t*>(Samples), Count, Deliver, Wanted);
}

void TReceiverSpectra::TakeDDC2(uint32_t Channel, TSpectrumTap& Tap, const float* Samples,
                                uint32_t Count)
{
    Tap.Append(
        Samples, Count,
        [this, Channel](const TSpectrumLevels& Spectrum)
        {
            if (TReceiverCallback* Listener = m_listener.load(std::memory_order_acquire))
                Listener->OnDDC2Spectrum(Channel, Spectrum.Levels, Spectrum.Count, Spectrum.Span,
                                         Spectrum.Offset);
        },
        IsWanted(TSpectrumStream::DDC2, Channel));
}

void TReceiverSpectra::TakeAudio(uint32_t Channel, TSpectrumTap& Tap, const float* Samples,
                                 uint32_t Count)
{
    Tap.Append(
        Samples, Count,
        [this, Channel](const TSpectrumLevels& Spectrum)
        {
            // Audio spectra carry the fixed AudioSpectrumWidth instead of the tap's span and
            // offset.
            if (TReceiverCallback* Listener = m_listener.load(std::memory_order_acquire))
                Listener->OnAudioSpectrum(Channel, Spectrum.Levels, Spectrum.Count,
                                          AudioSpectrumWidth);
        },
        IsWanted(TSpectrumStream::Audio, Channel));
}
