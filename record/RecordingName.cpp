/*
 * Builds recording names and the default folder: the start time is broken into UTC fields and
 * joined with the frequency and a stream tag, and the folder comes from HOME, then the password
 * entry, then /tmp.
 */
#include "record/RecordingName.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <pwd.h>
#include <unistd.h>

std::string MakeRecordingName(const TRecordingInfo& Info)
{
    const std::time_t Seconds = std::chrono::system_clock::to_time_t(Info.Start);
    std::tm Parts{};
    gmtime_r(&Seconds, &Parts);
    char Time[32];
    std::strftime(Time, sizeof(Time), "%Y%m%d_%H%M%SZ", &Parts);
    std::string Name = "vesmer-demo_";
    Name += Time;
    Name += "_" + std::to_string(Info.Frequency) + "Hz_";
    switch (Info.Stream)
    {
    case TRecordStream::DDC1:
        Name += "DDC1";
        break;
    case TRecordStream::DDC2:
        // Channels count from 0 in TRecordingInfo but from 1 in the name, so channel 0 becomes
        // RX1.
        Name += "DDC2-RX" + std::to_string(Info.Channel + 1);
        break;
    case TRecordStream::Audio:
        Name += "Audio-RX" + std::to_string(Info.Channel + 1);
        break;
    }
    return Name;
}

std::string GetDefaultRecordingFolder()
{
    std::string Home;
    // A HOME that does not start with '/' is passed over.
    if (const char* Value = std::getenv("HOME"); Value && Value[0] == '/')
        Home = Value;
    else if (const passwd* Entry = getpwuid(getuid()); Entry && Entry->pw_dir)
        Home = Entry->pw_dir;
    else
        Home = "/tmp";
    return Home + "/Music/vesmer-demo";
}
