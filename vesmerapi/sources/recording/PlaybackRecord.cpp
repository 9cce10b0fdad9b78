/*
 * Writes and reads the receiver record of a playback: ten tag bytes, then the token's eight bytes
 * in the machine's own order.
 */
#include "vesmerapi/sources/recording/PlaybackRecord.h"

#include <cstring>

namespace
{

constexpr char Tag[] = "recording"; // with its terminating zero

} // namespace

void DescribePlayback(uint64_t Token, VesmerDeviceInfo* Info)
{
    std::memcpy(Info->Opaque, Tag, sizeof(Tag));
    std::memcpy(Info->Opaque + sizeof(Tag), &Token, sizeof(Token));
    std::memset(Info->SerialNumber, 0, sizeof(Info->SerialNumber));
    // At most one byte less than the field, which the memset has zeroed, so the serial number
    // always ends in a zero.
    std::strncpy(Info->SerialNumber, PlaybackSerialNumber, sizeof(Info->SerialNumber) - 1);
}

bool ReadPlaybackRecord(const VesmerDeviceInfo* Info, uint64_t* Token)
{
    if (Info == nullptr || std::memcmp(Info->Opaque, Tag, sizeof(Tag)) != 0)
        return false;
    std::memcpy(Token, Info->Opaque + sizeof(Tag), sizeof(*Token));
    return true;
}
