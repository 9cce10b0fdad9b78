// TReceiver: the stream callbacks and the spectrum set-up they rely on.
#include "receiver/Receiver.h"

#include "dsp/FFT.h"
#include "dsp/Level.h"
#include "dsp/Window.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace
{
// The IF window takes raw 16-bit samples, so it carries their scale.
constexpr double IFWindowGain = 1.0 / 32768.0;

// Windows a full block of complex samples into Buffer, transforms it and
// swaps the halves so that the lowest frequency comes first and the centre
// sits at Size / 2.
void TransformComplex(const float* Block, const float* Window, float* Buffer, uint32_t Size)
{
    for (uint32_t i = 0; i < Size; i++)
    {
        Buffer[2 * i] = Block[2 * i] * Window[i];
        Buffer[2 * i + 1] = Block[2 * i + 1] * Window[i];
    }
    FFT(Buffer, Size);
    std::swap_ranges(Buffer, Buffer + Size, Buffer + Size);
}

// Windows real samples into the real parts of Buffer and transforms them.
template <typename TSample>
void TransformReal(const TSample* Samples, const float* Window, float* Buffer, uint32_t Size)
{
    for (uint32_t i = 0; i < Size; i++)
    {
        Buffer[2 * i] = static_cast<float>(Samples[i]) * Window[i];
        Buffer[2 * i + 1] = 0.0f;
    }
    FFT(Buffer, Size);
}

struct TBinRange
{
    uint32_t First;
    uint32_t Count;
    double Span;
    double Offset;
};

// The bins of a Size-point spectrum of a DDC stream that cover its usable
// band, with the span they cover and the offset that places the first one.
TBinRange GetBinRange(const VesmerDDCInfo& Info, uint32_t Size)
{
    const double Rate = Info.SampleRate;
    const double Bandwidth = Info.Bandwidth;
    const double BinWidth = Rate / Size;
    const double Edge = (Rate - Bandwidth) * 0.5 / BinWidth;
    const double Top = (Rate - (Rate - Bandwidth) * 0.5) / BinWidth;
    const uint32_t First = static_cast<uint32_t>(Edge);
    const uint32_t Last = std::min(static_cast<uint32_t>(std::ceil(Top)), Size - 1);
    TBinRange Range;
    Range.First = First;
    Range.Count = Last - First + 1;
    Range.Span = Range.Count * BinWidth;
    Range.Offset = (Edge - (First + 0.5)) * BinWidth;
    return Range;
}
} // namespace

void TReceiver::IFCallback(IVesmerDevice*, const int16_t* Samples, uint32_t SampleCount,
                           uint16_t Peak, uint32_t)
{
    m_adcLevel.store(Peak, std::memory_order_relaxed);
    wxMutexLocker Lock(m_ifMutex);
    const uint32_t Size = m_ifSize;
    // A block shorter than the transform gives no spectrum: never read past it.
    if (SampleCount < Size)
        return;
    TransformReal(Samples, m_ifWindow, m_ifBuffer, Size);
    ConvertLevels(m_ifBuffer, 0, Size / 2, m_ifCompensation);
    if (TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire))
        Callback->OnIFSpectrum(m_ifBuffer, Size / 2, 50000000.0, 0.0);
}

void TReceiver::DDC1StreamCallback(IVesmerDevice*, const void* Samples, uint32_t SampleCount,
                                   uint32_t BitsPerSample)
{
    wxMutexLocker Lock(m_ddc1Mutex);
    if (BitsPerSample == 16)
        m_ddc1Block.Append(static_cast<const int16_t*>(Samples), SampleCount);
    else
        m_ddc1Block.Append(static_cast<const int32_t*>(Samples), SampleCount);
    const float* Block = m_ddc1Block.GetBlock();
    if (!Block)
        return;
    TransformComplex(Block, m_ddc1Window, m_ddc1Buffer, m_ddc1Size);
    ConvertLevels(m_ddc1Buffer, m_ddc1FirstBin, m_ddc1BinCount, m_ddc1Compensation);
    if (TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire))
        Callback->OnDDC1Spectrum(m_ddc1Buffer + m_ddc1FirstBin, m_ddc1BinCount, m_ddc1Span,
                                 m_ddc1Offset);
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
    TReceiverChannel& C = m_channels[Channel];
    wxMutexLocker Lock(C.m_ddc2Mutex);
    C.m_ddc2Block.Append(Samples, SampleCount);
    const float* Block = C.m_ddc2Block.GetBlock();
    if (!Block)
        return;
    TransformComplex(Block, C.m_ddc2Window, C.m_ddc2Buffer, C.m_ddc2Size);
    ConvertLevels(C.m_ddc2Buffer, C.m_ddc2FirstBin, C.m_ddc2BinCount, C.m_ddc2Compensation);
    if (TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire))
        Callback->OnDDC2Spectrum(Channel, C.m_ddc2Buffer + C.m_ddc2FirstBin, C.m_ddc2BinCount,
                                 C.m_ddc2Span, C.m_ddc2Offset);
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
    {
        // The spectrum shows the audio before mute and volume.
        wxMutexLocker Lock(C.m_audioMutex);
        if (C.m_audioBlock.AppendReal(Samples, SampleCount))
        {
            const uint32_t Size = C.m_audioSize;
            TransformReal(C.m_audioBlock.GetBlock(), C.m_audioWindow, C.m_audioBuffer, Size);
            ConvertLevels(C.m_audioBuffer, 0, Size / 2, nullptr);
            if (Callback)
                Callback->OnAudioSpectrum(Channel, C.m_audioBuffer, Size / 2, 24000);
        }
    }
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
    if (Callback)
        Callback->OnAudio(Channel, Samples, SampleCount);
}

int32_t TReceiver::IgnoredCallbackC(IVesmerDevice*, uint32_t, uint32_t, uint32_t)
{
    return 0;
}

void TReceiver::SetupIFSpectrum()
{
    wxMutexLocker Lock(m_ifMutex);
    m_ifSize = 2048u << m_ifRBW;
    MakeWindow(m_ifWindow, m_ifSize, IFWindowGain);
    UpdateIFCompensation();
}

void TReceiver::SetupDDC1Spectrum()
{
    wxMutexLocker Lock(m_ddc1Mutex);
    m_ddc1Size = 1024u << m_ddc1RBW;
    m_ddc1Block.SetBlockSize(m_ddc1Size);
    MakeWindow(m_ddc1Window, m_ddc1Size, 1.0);
    const TBinRange Range = GetBinRange(m_ddc1Info, m_ddc1Size);
    m_ddc1FirstBin = Range.First;
    m_ddc1BinCount = Range.Count;
    m_ddc1Span = Range.Span;
    m_ddc1Offset = Range.Offset;
    UpdateDDC1Compensation();
}

void TReceiver::SetupDDC2Spectrum(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    wxMutexLocker Lock(C.m_ddc2Mutex);
    C.m_ddc2Size = 1024u << C.m_ddc2RBW;
    C.m_ddc2Block.SetBlockSize(C.m_ddc2Size);
    MakeWindow(C.m_ddc2Window, C.m_ddc2Size, 1.0);
    const TBinRange Range = GetBinRange(m_ddc2Info, C.m_ddc2Size);
    C.m_ddc2FirstBin = Range.First;
    C.m_ddc2BinCount = Range.Count;
    C.m_ddc2Span = Range.Span;
    C.m_ddc2Offset = Range.Offset;
    UpdateDDC2Compensation(Channel);
}

void TReceiver::SetupAudioSpectrum(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    wxMutexLocker Lock(C.m_audioMutex);
    C.m_audioSize = 1024u << C.m_audioRBW;
    C.m_audioBlock.SetBlockSize(C.m_audioSize);
    MakeWindow(C.m_audioWindow, C.m_audioSize, 1.0);
}

void TReceiver::UpdateIFCompensation()
{
    wxMutexLocker Lock(m_ifMutex);
    m_device->GetSpectrumCompensation(25000000, 50000000, m_ifCompensation, m_ifSize / 2);
}

void TReceiver::UpdateDDC1Compensation()
{
    wxMutexLocker Lock(m_ddc1Mutex);
    m_device->GetSpectrumCompensation(m_ddc1Frequency, m_ddc1Info.SampleRate, m_ddc1Compensation,
                                      m_ddc1Size);
}

void TReceiver::UpdateDDC2Compensation(uint32_t Channel)
{
    TReceiverChannel& C = m_channels[Channel];
    wxMutexLocker Lock(C.m_ddc2Mutex);
    m_device->GetSpectrumCompensation(C.m_ddc2AbsoluteFrequency, m_ddc2Info.SampleRate,
                                      C.m_ddc2Compensation, C.m_ddc2Size);
}
