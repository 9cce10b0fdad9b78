// TReceiver: recordings of the DDC1 band and the active channel's DDC2 band
// and audio.
#include "receiver/Receiver.h"

#include "receiver/StreamRates.h"

#include <cstring>

bool TReceiver::StartRecording(bool DDC1, bool DDC2, bool Audio, TRecordFormat Format,
                               const std::string& Folder, std::string* Error)
{
    // Error is written here only when no receiver is open. Otherwise it is left to
    // m_recorder.Start.
    if (!m_channels)
    {
        *Error = "No receiver is open.";
        return false;
    }
    TRecordingInfo Common;
    Common.Start = std::chrono::system_clock::now();
    Common.Channel = m_activeChannel;
    const char* Serial = m_deviceInfo.SerialNumber;
    // strnlen stops at the array size, so a serial number with no terminating zero is cut at that
    // length.
    Common.Hardware = "Vesmer receiver, serial number " +
                      std::string(Serial, strnlen(Serial, sizeof(m_deviceInfo.SerialNumber)));

    TRecordRequest Request;
    Request.Folder = Folder;
    Request.Format = Format;
    if (DDC1)
    {
        TRecordingInfo Info = Common;
        Info.Stream = TRecordStream::DDC1;
        Info.SampleRate = m_ddc1Info.SampleRate;
        Info.Bandwidth = m_ddc1Info.Bandwidth;
        Info.Frequency = m_ddc1Frequency;
        Request.Streams.push_back(Info);
    }
    if (DDC2)
    {
        TRecordingInfo Info = Common;
        Info.Stream = TRecordStream::DDC2;
        Info.SampleRate = m_ddc2Info.SampleRate;
        Info.Bandwidth = m_ddc2Info.Bandwidth;
        // DDC2 and audio are taken from the active channel only.
        Info.Frequency = GetDDC2AbsoluteFrequency(m_activeChannel);
        Request.Streams.push_back(Info);
    }
    if (Audio)
    {
        TRecordingInfo Info = Common;
        Info.Stream = TRecordStream::Audio;
        // The audio stream has a fixed rate, and its Bandwidth is left as the default.
        Info.SampleRate = AudioSampleRate;
        Info.Frequency = GetFrequency(m_activeChannel);
        Request.Streams.push_back(Info);
    }
    return m_recorder.Start(Request, Error);
}

void TReceiver::StopRecording()
{
    m_recorder.Stop();
}
