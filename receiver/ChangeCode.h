#pragma once

#include <cstdint>

// What TReceiver reports as changed: the receiver-wide codes of
// OnReceiverChange and the channel codes of OnChannelChange. The values are
// fixed; the gaps are codes no receiver sends, and a listener ignores a code
// it does not know.
enum class TReceiverChange : uint32_t
{
    Power = 0,
    Attenuator = 1,
    Preamp = 2,
    Preselectors = 3,
    IFRBW = 4,
    ActiveChannel = 5,
    DDC1Type = 6,
    DDC1RBWs = 7, // the DDC1 RBW list, after a type change
    DDC1RBW = 8,
    DDC1Frequency = 9,
    DDC2Type = 11,
    DDC2RBWs = 12, // every channel's DDC2 RBW list
};

enum class TChannelChange : uint32_t
{
    DDC2RBW = 0,
    DDC2Frequency = 1,         // relative to the DDC1 centre
    DDC2AbsoluteFrequency = 2, // moves with DDC1 as well
    DemodulatorOffset = 3,
    Frequency = 4, // the tuned frequency
    DemodulatorBandwidth = 5,
    DemodulatorMode = 6,
    AMSSideband = 7,
    DSBSideband = 8,
    ISBSideband = 9,
    CWTone = 10,
    // The audio RBW list. The receiver never sends it, as the audio rate
    // never changes; a view fills the list with it when it loads a channel.
    AudioRBWs = 13,
    AudioRBW = 14,
    Volume = 15,
    Flags = 16, // muted, squelched, active
    AudioFilterEnabled = 18,
    AudioFilter = 19,
    AGC = 20,
    Gain = 21,
};
