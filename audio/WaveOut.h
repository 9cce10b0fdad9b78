#pragma once

#include <cstdint>

class TMessageQueue;

// The small wave-out layer the audio player is written against: a sound
// output that takes whole buffers, holds them in order, and gives each one
// back with one message on its owner's queue once it is done with it.

// Sample formats (the tags of a wave format record).
constexpr uint16_t WAVE_FORMAT_PCM = 1;
constexpr uint16_t WAVE_FORMAT_IEEE_FLOAT = 3;

struct TWaveFormat
{
    uint16_t FormatTag;
    uint16_t Channels;
    uint32_t SamplesPerSec;
    uint32_t AvgBytesPerSec;
    uint16_t BlockAlign;
    uint16_t BitsPerSample;
};

// Header flags. The owner sees PREPARED while a header is bound to a device;
// QUEUED while the device holds the buffer; DONE once it has been given back.
constexpr uint32_t WAVE_HEADER_PREPARED = 0x01;
constexpr uint32_t WAVE_HEADER_QUEUED = 0x02;
constexpr uint32_t WAVE_HEADER_DONE = 0x04;

struct TWaveHeader
{
    void* Data;
    uint32_t Length; // bytes, a whole number of frames
    uint32_t Flags;
    TWaveHeader* Next; // the device's own link while the buffer is queued
};

// Message posted to the owner's queue when a buffer is given back; its
// parameter is the header.
constexpr uint32_t WAVE_MESSAGE_DONE = 0x3BD;

// An open output. Every operation returns true on success. Buffers are played
// in the order they were written; every written buffer is given back exactly
// once, by playing it or by Reset.
class TWaveOutDevice
{
public:
    virtual bool PrepareHeader(TWaveHeader* Header) = 0;
    virtual bool UnprepareHeader(TWaveHeader* Header) = 0;
    // Queues a prepared buffer. Never waits for the sound hardware.
    virtual bool Write(TWaveHeader* Header) = 0;
    // Pause holds the queued buffers; Restart plays them on.
    virtual bool Pause() = 0;
    virtual bool Restart() = 0;
    // Stops playing and gives back every queued buffer, even when the
    // hardware behind the device has gone away. Returns once the device no
    // longer touches any of them.
    virtual bool Reset() = 0;
    // Releases the device; the pointer is invalid afterwards.
    virtual void Close() = 0;

protected:
    ~TWaveOutDevice() = default;
};

// The system's default output.
class TWaveOut
{
public:
    // Null when there is no output or it cannot play this format. Buffers
    // given back are announced on Queue, which must outlive the device.
    virtual TWaveOutDevice* Open(const TWaveFormat& Format, TMessageQueue* Queue) = 0;

protected:
    ~TWaveOut() = default;
};
