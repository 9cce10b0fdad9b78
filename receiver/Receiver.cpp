// TReceiver: construction, opening and closing, notifications, power.
#include "receiver/Receiver.h"

#include "receiver/LibraryEntryPoint.h"
#include "receiver/UsableDDCInfo.h"

#include <cstring>

namespace
{
// Samples per 50 ms block at the given rate, a multiple of 64 as the device
// asks for.
uint32_t BlockSamples(uint32_t SampleRate)
{
    return (SampleRate * 50 / 1000 + 63) / 64 * 64;
}
} // namespace

TReceiver::TReceiver()
    : m_device(nullptr), m_callback(nullptr), m_busy(1), m_deviceInfo(), m_power(false),
      m_attenuator(0), m_preamp(false), m_channels(nullptr), m_activeChannel(0), m_ifRBW(3),
      m_ifTap(TSpectrumInput::RealDirect, MaxIFFFTSize, true), m_adcLevel(0), m_ddc1Type(0),
      m_ddc1Info(), m_ddc1TypeCount(0), m_ddc1Frequency(0), m_ddc1RBW(0),
      m_ddc1Tap(TSpectrumInput::Complex, MaxDDC1FFTSize, true), m_ddc1BufferSamples(0),
      m_ddc2Type(0), m_ddc2Info(), m_preselectorLow(0), m_preselectorHigh(14)
{
}

TReceiver::~TReceiver()
{
    Close();
}

bool TReceiver::Open(const VesmerDeviceInfo* Info)
{
    Close();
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
    m_busy--;

    m_device->GetDeviceInfo(&m_deviceInfo, sizeof(m_deviceInfo));
    m_channels = new TReceiverChannel[m_deviceInfo.ChannelCount];
    // Without a channel there is nothing to hear, and every view of a channel
    // starts from the first one.
    if (m_deviceInfo.ChannelCount == 0)
    {
        Close();
        return false;
    }

    m_power = false;
    m_attenuator = 0;
    m_device->SetAttenuator(0);
    m_preamp = false;
    m_device->SetPreamp(0);
    m_preselectorLow = 0;
    m_preselectorHigh = 14;
    m_device->SetPreselectors(GetPreselectorLow(0), GetPreselectorHigh(14));

    m_adcLevel.store(0, std::memory_order_relaxed);
    m_activeChannel = 0;
    m_ifRBW = 3;
    SetupIFSpectrum();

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
    SetupDDC1Spectrum();

    m_device->GetDDC2(&m_ddc2Type, &m_ddc2Info);
    if (!IsUsableDDCInfo(m_ddc2Info))
    {
        Close();
        return false;
    }
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        InitChannel(Channel);

    m_device->SetCallback(this);
    return true;
}

void TReceiver::Close()
{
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
    m_recorder.Stop();
    delete[] m_channels;
    m_channels = nullptr;
    m_power = false;
}

TReceiverInfo TReceiver::GetReceiverInfo() const
{
    const char* Serial = m_deviceInfo.SerialNumber;
    TReceiverInfo Info;
    Info.SerialNumber.assign(Serial, strnlen(Serial, sizeof(m_deviceInfo.SerialNumber)));
    Info.ChannelCount = m_deviceInfo.ChannelCount;
    return Info;
}

void TReceiver::SetCallback(TReceiverCallback* Callback)
{
    m_callback.store(Callback, std::memory_order_release);
}

bool TReceiver::IsConnected()
{
    return m_device && m_device->IsConnected() != 0;
}

void TReceiver::NotifyChange(TReceiverChange Code)
{
    TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire);
    if (!Callback)
        return;
    m_busy++;
    Callback->OnReceiverChange(Code);
    m_busy--;
}

void TReceiver::NotifyChannelChange(uint32_t Channel, TChannelChange Code)
{
    TReceiverCallback* Callback = m_callback.load(std::memory_order_acquire);
    if (!Callback)
        return;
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
    m_power = Power;
    ApplyPower();
}

void TReceiver::ApplyPower()
{
    if (m_power)
    {
        m_device->StartIF(50);
        StartDDC1();
        for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        {
            StartDDC2(Channel);
            StartAudio(Channel);
        }
    }
    else
    {
        m_adcLevel.store(0, std::memory_order_relaxed);
    }
    NotifyChange(TReceiverChange::Power);
}

bool TReceiver::CheckPower()
{
    if (!m_device)
        return m_power;
    int32_t State = m_power ? 1 : 0;
    m_device->GetPower(&State);
    const bool Powered = State != 0;
    if (Powered != m_power)
    {
        m_power = Powered;
        ApplyPower();
    }
    return m_power;
}

void TReceiver::StartDDC1()
{
    if (!m_power)
        return;
    m_ddc1Tap.Reset();
    m_ddc1BufferSamples = BlockSamples(m_ddc1Info.SampleRate);
    m_device->StartDDC1(m_ddc1BufferSamples);
}

void TReceiver::StartDDC2(uint32_t Channel)
{
    if (!m_power)
        return;
    TReceiverChannel& C = m_channels[Channel];
    C.m_ddc2Tap.Reset();
    m_device->StartDDC2(Channel, BlockSamples(m_ddc2Info.SampleRate));
}

void TReceiver::StartAudio(uint32_t Channel)
{
    if (!m_power)
        return;
    TReceiverChannel& C = m_channels[Channel];
    C.m_audioTap.Reset();
    C.m_audioBufferSamples = 2432;
    m_device->StartAudio(Channel, C.m_audioBufferSamples);
}
