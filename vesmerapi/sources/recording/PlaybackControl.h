// The program's handle on a recording being played (the contract's IVesmerPlayback):
// controls that go straight to the shared playback, and the record that opens it as a
// receiver. Released by the program; the playback lives on while a receiver plays it.
#pragma once

#include "contract/VesmerAPI.h"
#include "vesmerapi/sources/recording/Playback.h"

#include <memory>

class TPlaybackControl final : public IVesmerPlayback
{
public:
    // The playback must be registered (TPlayback::Register) under Token.
    TPlaybackControl(std::shared_ptr<TPlayback> Playback, uint64_t Token)
        : m_playback(std::move(Playback)), m_token(Token)
    {
    }

    void Release() override { delete this; }
    int32_t GetDeviceInfo(VesmerDeviceInfo* Info, uint32_t Size) override;
    int32_t GetLength(uint64_t* SampleCount, uint32_t* SampleRate) override;
    int32_t GetPosition(uint64_t* Sample) override;
    int32_t SetPosition(uint64_t Sample) override;
    int32_t SetPaused(int32_t Paused) override;
    int32_t IsPaused() override { return m_playback->IsPaused() ? 1 : 0; }
    int32_t SetLoop(int32_t Loop) override;
    int32_t IsLooping() override { return m_playback->IsLooping() ? 1 : 0; }
    int32_t IsAtEnd() override { return m_playback->IsAtEnd() ? 1 : 0; }

private:
    ~TPlaybackControl() = default; // through Release

    std::shared_ptr<TPlayback> m_playback;
    uint64_t m_token;
};
