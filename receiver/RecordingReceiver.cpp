#include "receiver/RecordingReceiver.h"

#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"

bool OpenRecordingReceiver(const std::string& Path, const VesmerRawFormat* Raw,
                           TRecordingReceiver& Opened, std::string& Error)
{
    Opened = {};
    if (pfnOpenRecording == nullptr)
    {
        Error = "This receiver library cannot play recordings.";
        return false;
    }
    char Reason[512] = "";
    IVesmerPlayback* Playback = nullptr;
    if (!pfnOpenRecording(Path.c_str(), Raw, &Playback, Reason, sizeof(Reason)) ||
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
    Opened.Receiver = Receiver;
    Opened.Playback = Playback;
    return true;
}
