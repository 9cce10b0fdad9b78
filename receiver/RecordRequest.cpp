/*
 * Builds a recording request from a TRecordSource: one stream description for each selected
 * stream, all sharing the start time, channel and hardware text. It follows the same steps as
 * TReceiver::StartRecording but takes every value from Source. It neither checks for an open
 * receiver nor starts the recorder; the caller passes the result on.
 */
#include "receiver/RecordRequest.h"

#include "receiver/StreamRates.h"

TRecordRequest MakeRecordRequest(const TRecordSource& Source, bool DDC1, bool DDC2, bool Audio,
                                 TRecordFormat Format, const std::string& Folder)
{
    TRecordingInfo Common;
    Common.Start = std::chrono::system_clock::now();
    Common.Channel = Source.Channel;
    // SerialNumber is used as it stands, with no trimming.
    Common.Hardware = "Vesmer receiver, serial number " + Source.SerialNumber;

    TRecordRequest Request;
    Request.Folder = Folder;
    Request.Format = Format;
    if (DDC1)
    {
        TRecordingInfo Info = Common;
        Info.Stream = TRecordStream::DDC1;
        Info.SampleRate = Source.DDC1SampleRate;
        Info.Bandwidth = Source.DDC1Bandwidth;
        Info.Frequency = Source.DDC1Frequency;
        Request.Streams.push_back(Info);
    }
    if (DDC2)
    {
        TRecordingInfo Info = Common;
        Info.Stream = TRecordStream::DDC2;
        Info.SampleRate = Source.DDC2SampleRate;
        Info.Bandwidth = Source.DDC2Bandwidth;
        Info.Frequency = Source.DDC2Frequency;
        Request.Streams.push_back(Info);
    }
    if (Audio)
    {
        TRecordingInfo Info = Common;
        Info.Stream = TRecordStream::Audio;
        // Audio uses the fixed rate, and its Bandwidth is left as the default.
        Info.SampleRate = AudioSampleRate;
        Info.Frequency = Source.Frequency;
        Request.Streams.push_back(Info);
    }
    // With no stream selected, Streams comes back empty.
    return Request;
}
