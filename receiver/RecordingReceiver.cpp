/*
 * Opens a recording file as a receiver. The library's optional entry point gives a playback
 * handle, and that handle's device description then opens a TReceiver as if a device were
 * attached. On success the caller gets both; on any failure both are released and Error explains
 * why.
 */
#include "receiver/RecordingReceiver.h"

#include "contract/VesmerAPI.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"

// The model's format codes are the library's.
static_assert(TRawRecordingFormat::CU8 == VESMER_RAW_CU8 &&
              TRawRecordingFormat::CI8 == VESMER_RAW_CI8 &&
              TRawRecordingFormat::CI16 == VESMER_RAW_CI16 &&
              TRawRecordingFormat::CI32 == VESMER_RAW_CI32 &&
              TRawRecordingFormat::CF32 == VESMER_RAW_CF32 &&
              TRawRecordingFormat::CF64 == VESMER_RAW_CF64);

bool OpenRecordingReceiver(const std::string& Path, const TRawRecordingFormat* Raw,
                           TRecordingReceiver& Opened, std::string& Error)
{
    // Cleared first, so a failed call leaves no pointer from an earlier open.
    Opened = {};
    VesmerRawFormat Format{};
    if (Raw)
    {
        Format.Format = Raw->Format;
        Format.SampleRate = Raw->SampleRate;
        Format.Frequency = Raw->Frequency;
    }
    if (pfnOpenRecording == nullptr)
    {
        Error = "This receiver library cannot play recordings.";
        return false;
    }
    char Reason[512] = "";
    IVesmerPlayback* Playback = nullptr;
    // A library that reports success but hands back no handle counts as a failure. Its Reason
    // text, when not empty, becomes the error.
    if (!pfnOpenRecording(Path.c_str(), Raw ? &Format : nullptr, &Playback, Reason,
                          sizeof(Reason)) ||
        Playback == nullptr)
    {
        Error = Reason[0] != '\0' ? Reason : "The recording cannot be opened.";
        return false;
    }
    VesmerDeviceInfo Info{};
    auto* Receiver = new TReceiver;
    if (!Playback->GetDeviceInfo(&Info, sizeof(Info)) || !Receiver->Open(&Info))
    {
        delete Receiver;
        Playback->Release();
        Error = "The receiver library could not open the recording as a receiver.";
        return false;
    }
    // From here the caller must delete the receiver, while the wrapper releases the handle.
    Opened.Receiver = Receiver;
    Opened.Playback = std::make_unique<TRecordingPlayback>(Playback);
    return true;
}
