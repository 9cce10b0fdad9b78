#include "receiver/ReceiverChannel.h"

TReceiverChannel::TReceiverChannel()
    : m_ddc2Frequency(0), m_ddc2AbsoluteFrequency(0), m_ddc2RBW(0),
      m_ddc2Tap(TSpectrumInput::Complex, MaxChannelFFTSize, true), m_demodulatorOffset(0),
      m_frequency(0), m_demodulatorBandwidth(0), m_demodulatorMode(0), m_amsSideband(3),
      m_dsbSideband(3), m_isbSideband(3), m_cwTone(800), m_audioRBW(0),
      m_audioTap(TSpectrumInput::Real, MaxChannelFFTSize, false), m_audioBufferSamples(2432),
      m_audioFilterEnabled(false), m_audioFilterLow(300), m_audioFilterHigh(3000),
      m_deemphasis(0.0), m_volume(20), m_volumeGain(20.0f / 31.0f), m_flags(0), m_agc(1), m_gain(0)
{
}
