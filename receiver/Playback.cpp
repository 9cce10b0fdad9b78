/*
 * Wraps one IVesmerPlayback interface and forwards each call to it, converting between bool and
 * the interface's integer flags. The wrapper holds the interface for its whole life and releases
 * it in the destructor, so it needs a non-null interface.
 */
#include "receiver/Playback.h"

#include "contract/VesmerAPI.h"

TPlayback::TPlayback(IVesmerPlayback* Playback) : m_playback(Playback) {}

TPlayback::~TPlayback()
{
    m_playback->Release();
}

void TPlayback::GetLength(uint64_t& SampleCount, uint32_t& SampleRate) const
{
    m_playback->GetLength(&SampleCount, &SampleRate);
}

uint64_t TPlayback::GetPosition() const
{
    // Starts at 0, so 0 is returned if the interface leaves the value unwritten.
    uint64_t Sample = 0;
    m_playback->GetPosition(&Sample);
    return Sample;
}

void TPlayback::SetPosition(uint64_t Sample)
{
    m_playback->SetPosition(Sample);
}

void TPlayback::SetPaused(bool Paused)
{
    m_playback->SetPaused(Paused ? 1 : 0);
}

bool TPlayback::IsPaused() const
{
    return m_playback->IsPaused() != 0;
}

void TPlayback::SetLoop(bool Loop)
{
    m_playback->SetLoop(Loop ? 1 : 0);
}

bool TPlayback::IsLooping() const
{
    return m_playback->IsLooping() != 0;
}
