#pragma once

#include "contract/VesmerAPI.h"
#include "receiver/ChangeCode.h"

#include <cstdint>

// What a channel (TReceiverChannel and its TChannelAudio) needs of the receiver
// it belongs to; TReceiver implements it. Everything here runs on the
// user-interface thread.
class TChannelHost
{
public:
    // Setters do nothing (or only repeat their change code) while true: the
    // receiver is closed or a notification is being delivered.
    virtual bool IsBusy() const = 0;
    // Streams run only while the receiver is powered.
    virtual bool IsStreaming() const = 0;
    virtual void NotifyChannelChange(uint32_t Channel, TChannelChange Code) = 0;
    virtual int32_t GetDDC1Centre() const = 0;
    virtual const VesmerDDCInfo& GetDDC1Band() const = 0;
    virtual const VesmerDDCInfo& GetDDC2Band() const = 0;
    // After a tuning request, which may move DDC1 as well: reads DDC1's
    // frequency back and reports it if it moved; returns whether it did.
    virtual bool ReadDDC1Centre() = 0;
    // Moves every channel with DDC1's new centre.
    virtual void FollowDDC1Centre() = 0;

protected:
    ~TChannelHost() = default;
};
