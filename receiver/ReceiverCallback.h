#pragma once

#include "receiver/ChangeCode.h"

#include <cstdint>

// The one listener of a TReceiver. Change notifications (slots 0 and 1) come on
// the user-interface thread, inside the receiver's operations, with its busy
// counter raised. The data slots (2 to 6) come on the receiver library's
// threads, several at once for different streams; they must copy what they
// keep and return without waiting for the user-interface thread, which may be
// blocked on the same spectrum lock.
//
// Spectrum levels are in dB, lowest frequency first, and valid only during the
// call. Width is the span the levels cover; Offset places the first level
// relative to the lower band edge (less than one bin).
class TReceiverCallback
{
public:
    virtual void OnReceiverChange(TReceiverChange Code) = 0;                 // slot 0
    virtual void OnChannelChange(uint32_t Channel, TChannelChange Code) = 0; // slot 1
    virtual void OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width,
                                double Offset) = 0; // slot 2
    virtual void OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count, double Width,
                                double Offset) = 0; // slot 3
    // Sent before OnAudio for the same block; Width is always 24000.
    virtual void OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                                 uint32_t Width) = 0; // slot 4
    // Width is always 50,000,000.0 and Offset 0.0.
    virtual void OnIFSpectrum(const float* Levels, uint32_t Count, double Width,
                              double Offset) = 0; // slot 5
    // Every audio block of every channel, already silenced or scaled by the
    // volume; no receiver lock is held.
    virtual void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) = 0; // slot 6

protected:
    // The receiver never owns its listener.
    ~TReceiverCallback() = default;
};
