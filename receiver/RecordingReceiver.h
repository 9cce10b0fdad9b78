// A recording opened as the receiver, through the library's optional OpenRecording:
// the playback that controls it and the receiver that plays it, open, on the record the
// playback gives.
#pragma once

#include "receiver/RawRecordingFormat.h"
#include "receiver/RecordingPlayback.h"

#include <memory>
#include <string>

class TReceiver;

struct TRecordingReceiver
{
    TReceiver* Receiver = nullptr; // owned by the caller from now on
    std::unique_ptr<TRecordingPlayback> Playback;
};

// Path is the user's own file, passed on to the library as it is. Raw null for a file
// that says what it holds. False with a one-line Error, nothing left open.
bool OpenRecordingReceiver(const std::string& Path, const TRawRecordingFormat* Raw,
                           TRecordingReceiver& Opened, std::string& Error);
