// Where a receiver's DDC1 samples come from: the simulated band of the demo receiver, a
// radio's wideband stream, a recording. Behind a source the chain is the same for every
// receiver (TDDCStream: DDC1 blocks, the channels, their demodulators and audio), and
// the device around it (TDDCDevice) keeps the settings.
//
// A source offers its DDC1 types: the sample rates it delivers and the band that is
// usable in each. Samples are complex floats in stream units, where 1.0 is the full
// scale of the type's integer DDC1 samples (BitsPerSample of 16 or 32); an antenna sine
// of peak V volts is a tone of V / GetVoltsPerUnit() units.
//
// Pacing: a source that is paced by its device (IsDevicePaced) makes Read wait until
// the samples have come, for a bounded time, and the stream thread simply reads again and
// again; any other source computes or copies its samples at once and the stream thread
// calls Read on its own clock, in real time.
//
// Threads: the owner (the device's controlling thread) calls Configure, Begin and End,
// while no stream runs. SetTuning and Read belong to whoever runs the stream: its
// thread while it runs, the owner otherwise; neither allocates nor waits for another
// thread (Read may wait for the device). IsLost and Interrupt may be called from any
// thread at any time.
#pragma once

#include "contract/VesmerAPI.h"
#include "vesmerapi/engine/FrontEnd.h"

#include <complex>
#include <cstdint>
#include <memory>

class TIFSource;

class TDDC1Source
{
public:
    virtual ~TDDC1Source() = default;

    // The DDC1 types are the first GetTypeCount() types, in ascending bandwidth; at
    // least one. Every sample rate is a multiple of TDDCStream::StepsPerSecond and at
    // most its widest rate, and the band lies within 0.4 of the rate either side of the
    // centre. GetTypeInfo answers the DDC2 types too, which may follow the DDC1 types
    // (DDCTypes::ChooseDDC2 gives the DDC2 type that suits a DDC1 rate).
    virtual uint32_t GetTypeCount() const = 0;
    virtual bool GetTypeInfo(uint32_t Type, VesmerDDCInfo* Info) const = 0;
    virtual uint32_t GetDDC2Type(uint32_t Ddc1Type) const = 0;
    // The type a device starts with.
    virtual uint32_t GetDefaultType() const = 0;
    // Where a channel starts, in Hz from the DDC1 centre (the device keeps it inside the
    // band): on the centre unless the source knows better.
    virtual int32_t GetStartOffset(uint32_t Channel) const
    {
        (void)Channel;
        return 0;
    }
    // The DDC1 centres the source can tune, within 0-50 MHz: the device keeps a type's
    // band inside the receiver's range and the centre inside this one.
    virtual void GetFrequencyRange(int32_t* Low, int32_t* High) const = 0;

    // Owner, no stream running (may allocate): selects the type and the tuning.
    virtual bool Configure(uint32_t Type, int32_t Centre, const TFrontEnd& FrontEnd) = 0;
    // Owner, before and after each run of the stream: restarts time (a device starts
    // and stops delivering samples here).
    virtual bool Begin() = 0;
    virtual void End() = 0;

    // The stream's side. A new DDC1 centre and front end, keeping time running; the
    // source reports the centre it has really tuned, which may differ (a device clamps
    // and rounds).
    virtual int32_t SetTuning(int32_t Centre, const TFrontEnd& FrontEnd) = 0;
    // Writes exactly Count samples (at most TDDCStream::MaxStep) and advances time;
    // false when none come (interrupted, lost, or a device's wait timed out): the caller
    // drops the step and reads again.
    virtual bool Read(std::complex<float>* Out, uint32_t Count) = 0;
    virtual double GetVoltsPerUnit() const = 0;
    virtual bool IsDevicePaced() const = 0;

    // What the device reports besides DDC1, for the owner. The record: serial number
    // and the opaque bytes that find the source again (the device sets the channel
    // count).
    virtual void Describe(VesmerDeviceInfo* Info) const = 0;
    // The IF stream that goes with this source (allocates).
    virtual std::unique_ptr<TIFSource> CreateIF() = 0;
    // The spectrum corrections (dB per bin, so that a sine reads its power in dBm at
    // the antenna) for Count bins across Width Hz around Centre, for the DDC streams of
    // a type at a DDC1 centre, or the IF spectrum when Width is 50 MHz around 25 MHz.
    virtual void FillCompensation(const TFrontEnd& FrontEnd, uint32_t Type, int32_t Ddc1Centre,
                                  int64_t Centre, uint32_t Width, float* Table,
                                  uint32_t Count) const = 0;

    // Any thread. A source that can no longer deliver (a device unplugged or silent
    // for too long) is lost for good; the device then reports itself disconnected.
    virtual bool IsLost() const { return false; }
    // Makes a waiting Read return false soon, until the next Begin.
    virtual void Interrupt() {}
};
