#pragma once

#include "contract/VesmerAPI.h"
#include "receiver/ReceiverCallback.h"
#include "receiver/ResolutionLadder.h"
#include "receiver/SpectrumTap.h"

#include <atomic>
#include <cstdint>

// Largest IF transform.
constexpr uint32_t MaxIFFFTSize = IFLadder.GetLargestSize();
// Largest DDC1 transform.
constexpr uint32_t MaxDDC1FFTSize = StreamLadder.GetLargestSize();

// The receiver's spectra on their way from the library's streams to the
// listener: the IF and DDC1 taps with their set-up and corrections, and the
// delivery of every stream's spectrum (the channels' DDC2 and audio taps are
// the channels' own and are passed in).
//
// The Take operations run on the library's threads, each under its tap's lock;
// a block whose spectrum the listener would not show now is gathered but not
// transformed. The set-up operations run on the user-interface thread.
class TReceiverSpectra
{
public:
    // Listener: the receiver's listener pointer, which the receiver sets.
    explicit TReceiverSpectra(const std::atomic<TReceiverCallback*>& Listener);
    TReceiverSpectra(const TReceiverSpectra&) = delete;
    TReceiverSpectra& operator=(const TReceiverSpectra&) = delete;

    // Set-up. RBW indexes are into IFLadder for the IF, StreamLadder for DDC1.
    void SetupIF(IVesmerDevice& Device, uint32_t RBW);
    void UpdateIFCompensation(IVesmerDevice& Device);
    void SetupDDC1(IVesmerDevice& Device, uint32_t RBW, const VesmerDDCInfo& Info,
                   int32_t Frequency);
    void UpdateDDC1Compensation(IVesmerDevice& Device, const VesmerDDCInfo& Info,
                                int32_t Frequency);
    // Empties DDC1's sample block, for a stream that starts again.
    void ResetDDC1();

    // Stream side.
    void TakeIF(const int16_t* Samples, uint32_t Count);
    void TakeDDC1(const void* Samples, uint32_t Count, uint32_t BitsPerSample);
    void TakeDDC2(uint32_t Channel, TSpectrumTap& Tap, const float* Samples, uint32_t Count);
    // Before the block is silenced or scaled: the spectrum shows the audio as
    // demodulated.
    void TakeAudio(uint32_t Channel, TSpectrumTap& Tap, const float* Samples, uint32_t Count);

private:
    // Whether the listener would show a spectrum of the stream now (always
    // without one).
    bool IsWanted(TSpectrumStream Stream, uint32_t Channel) const;

    const std::atomic<TReceiverCallback*>& m_listener;
    TSpectrumTap m_ifTap;
    TSpectrumTap m_ddc1Tap;
};
