/*
 * Tries each kind of source in turn: a Soapy record first, then the demo serial or no record, then
 * a recording whose playback can still be found. Anything else opens nothing.
 */
#include "vesmerapi/engine/SourceFactory.h"

#include "vesmerapi/engine/SerialNumbers.h"

#include "vesmerapi/sources/demo/DDC1Synth.h"
#include "vesmerapi/sources/recording/PlaybackRecord.h"
#include "vesmerapi/sources/recording/RecordingSource.h"
#include "vesmerapi/sources/soapy/SoapySource.h"

#include <cstring>

namespace SourceFactory
{

std::unique_ptr<TDDC1Source> Open(const VesmerDeviceInfo* Info)
{
    std::string Arguments;
    if (TSoapySource::ReadRecord(Info, &Arguments))
        return TSoapySource::Open(
            Arguments, std::string(Info->SerialNumber,
                                   strnlen(Info->SerialNumber, sizeof(Info->SerialNumber))));
    if (Info == nullptr ||
        !std::strncmp(Info->SerialNumber, DemoSerialNumber, sizeof(Info->SerialNumber)))
        return std::make_unique<TDDC1Synth>();
    // A recording opened with OpenRecording, while its playback is alive.
    if (uint64_t Token = 0; ReadPlaybackRecord(Info, &Token))
        if (std::shared_ptr<TPlayback> Playback = TPlayback::Find(Token))
            return std::make_unique<TRecordingSource>(std::move(Playback), Token);
    return nullptr;
}

} // namespace SourceFactory
