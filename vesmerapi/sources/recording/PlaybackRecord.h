// The receiver record of a recording being played: serial number "FILE", and in the
// opaque bytes the tag "recording" and the token that finds the playback again.
#pragma once

#include "contract/VesmerAPI.h"

#include <cstdint>

constexpr const char* PlaybackSerialNumber = "FILE";

void DescribePlayback(uint64_t Token, VesmerDeviceInfo* Info);
// False for a record that names no recording.
bool ReadPlaybackRecord(const VesmerDeviceInfo* Info, uint64_t* Token);
