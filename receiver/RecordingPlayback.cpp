/*
 * Wraps the library's playback handle in C++ calls. Each method forwards to the handle, turning
 * bools into the 1/0 flags the library takes and its integer answers back into bools. The
 * destructor releases the handle it was given.
 */
#include "receiver/RecordingPlayback.h"

#include "contract/VesmerAPI.h"

TRecordingPlayback::TRecordingPlayback(IVesmerPlayback* Playback) : m_playback(Playback) {}

TRecordingPlayback::~TRecordingPlayback()
{
    m_playback->Release();
}

void TRecordingPlayback::GetLength(uint64_t& SampleCount, uint32_t& SampleRate) const
{
    m_playback->GetLength(&SampleCount, &SampleRate);
}

uint64_t TRecordingPlayback::GetPosition() const
{
    // Stays 0 when the library writes nothing.
    uint64_t Sample = 0;
    m_playback->GetPosition(&Sample);
    return Sample;
}

void TRecordingPlayback::SetPosition(uint64_t Sample)
{
    m_playback->SetPosition(Sample);
}

void TRecordingPlayback::SetPaused(bool Paused)
{
    m_playback->SetPaused(Paused ? 1 : 0);
}

bool TRecordingPlayback::IsPaused() const
{
    return m_playback->IsPaused() != 0;
}

void TRecordingPlayback::SetLoop(bool Loop)
{
    m_playback->SetLoop(Loop ? 1 : 0);
}

bool TRecordingPlayback::IsLooping() const
{
    return m_playback->IsLooping() != 0;
}
