#pragma once

#include <cstdint>
#include <string>

// What tells an open receiver apart to its views: its serial number (up to the
// record's first zero) and how many channels it has.
struct TReceiverInfo
{
    std::string SerialNumber;
    uint32_t ChannelCount = 0;
};
