#pragma once

#include "record/Recorder.h"

#include <cstdint>
#include <string>

// What a recording of the receiver's streams records from: the receiver as it
// is when the recording starts.
struct TRecordSource
{
    std::string SerialNumber;
    uint32_t Channel = 0; // the active channel, whose DDC2 band and audio are recorded
    uint32_t DDC1SampleRate = 0;
    uint32_t DDC1Bandwidth = 0;
    int32_t DDC1Frequency = 0;
    uint32_t DDC2SampleRate = 0;
    uint32_t DDC2Bandwidth = 0;
    int32_t DDC2Frequency = 0; // absolute
    int32_t Frequency = 0;     // the channel's tuned frequency
};

// The recorder's request for the chosen streams of Source, into Folder.
TRecordRequest MakeRecordRequest(const TRecordSource& Source, bool DDC1, bool DDC2, bool Audio,
                                 TRecordFormat Format, const std::string& Folder);
