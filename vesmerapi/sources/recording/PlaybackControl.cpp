/*
 * Forwards each IVesmerPlayback call to the shared TPlayback and answers 1, or 0 when a required
 * pointer is null or the info size does not match.
 */
#include "vesmerapi/sources/recording/PlaybackControl.h"

#include "vesmerapi/sources/recording/PlaybackRecord.h"

#include <cstring>

int32_t TPlaybackControl::GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size)
{
    // Size must equal this build's VesmerDeviceInfo exactly.
    if (Info == nullptr || Size != sizeof(VesmerDeviceInfo))
        return 0;
    // Zeroed first, so every field that DescribePlayback leaves alone reads as 0.
    std::memset(Info, 0, sizeof(*Info));
    DescribePlayback(m_token, Info);
    Info->ChannelCount = 0; // the device that opens the record tells its own
    return 1;
}

int32_t TPlaybackControl::GetLength(uint64_t* SampleCount, uint32_t* SampleRate)
{
    if (SampleCount == nullptr || SampleRate == nullptr)
        return 0;
    *SampleCount = m_playback->GetInfo().SampleCount;
    *SampleRate = m_playback->GetInfo().SampleRate;
    return 1;
}

int32_t TPlaybackControl::GetPosition(uint64_t* Sample)
{
    if (Sample == nullptr)
        return 0;
    *Sample = m_playback->GetPosition();
    return 1;
}

int32_t TPlaybackControl::SetPosition(uint64_t Sample)
{
    // No check here: RequestPosition clamps a position beyond the end to the end.
    m_playback->RequestPosition(Sample);
    return 1;
}

int32_t TPlaybackControl::SetPaused(int32_t Paused)
{
    m_playback->SetPaused(Paused != 0);
    return 1;
}

int32_t TPlaybackControl::SetLoop(int32_t Loop)
{
    m_playback->SetLoop(Loop != 0);
    return 1;
}
