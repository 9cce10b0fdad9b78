#pragma once

#include "receiver/ChangeCode.h"

#include <cstdint>

// The streams whose spectra a TReceiver works out.
enum class TSpectrumStream
{
    IF,
    DDC1,
    DDC2,  // per channel
    Audio, // per channel
};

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
    // Asked on the library's threads, like the spectrum slots, as each block of a
    // stream arrives: false while the listener would not show its spectrum (a display
    // that has not yet shown the last one it got). The samples are still gathered,
    // but no spectrum is worked out from them. Channel is 0 for IF and DDC1.
    virtual bool IsSpectrumWanted(TSpectrumStream Stream, uint32_t Channel)
    {
        (void)Stream;
        (void)Channel;
        return true;
    }

protected:
    // The receiver never owns its listener.
    ~TReceiverCallback() = default;
};
