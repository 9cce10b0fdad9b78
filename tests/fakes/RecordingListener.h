#pragma once

#include "receiver/ReceiverCallback.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <mutex>
#include <ostream>
#include <vector>

// A TReceiverCallback that records what it is told. Change notifications are
// kept in order; of each spectrum kind and of the audio the last block is
// kept with a count of blocks. Data calls may come from any thread.
class TRecordingListener : public TReceiverCallback
{
public:
    // One change notification; Channel is -1 for a receiver-wide code.
    struct TChange
    {
        int32_t Channel;
        uint32_t Code;
        bool operator==(const TChange&) const = default;
    };
    static TChange Receiver(uint32_t Code) { return {-1, Code}; }
    static TChange Receiver(TReceiverChange Code) { return Receiver(static_cast<uint32_t>(Code)); }
    static TChange Channel(uint32_t Channel, uint32_t Code)
    {
        return {static_cast<int32_t>(Channel), Code};
    }
    static TChange Channel(uint32_t Channel_, TChannelChange Code)
    {
        return Channel(Channel_, static_cast<uint32_t>(Code));
    }

    struct TSpectrum
    {
        uint32_t Blocks = 0; // how many arrived
        int32_t Channel = -1;
        std::vector<float> Levels;
        double Width = 0.0;
        double Offset = 0.0;
    };

    std::vector<TChange> Changes;
    // Run inside the change notifications, after recording, e.g. to call
    // setters the way a window reloading its controls would.
    std::function<void(TReceiverChange Code)> OnReceiverChangeHook;
    std::function<void(uint32_t Channel, TChannelChange Code)> OnChannelChangeHook;
    // What IsSpectrumWanted answers; every question is kept, in order.
    std::atomic<bool> SpectraWanted{true};
    struct TQuestion
    {
        TSpectrumStream Stream;
        uint32_t Channel;
        bool operator==(const TQuestion&) const = default;
    };
    std::vector<TQuestion> GetQuestions() const;

    TSpectrum GetIFSpectrum() const;
    TSpectrum GetDDC1Spectrum() const;
    TSpectrum GetDDC2Spectrum() const;
    TSpectrum GetAudioSpectrum() const;
    // The last audio block; Levels holds the samples, Width is unused.
    TSpectrum GetAudio() const;

    void OnReceiverChange(TReceiverChange Code) override;
    void OnChannelChange(uint32_t Channel, TChannelChange Code) override;
    void OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width, double Offset) override;
    void OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count, double Width,
                        double Offset) override;
    void OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                         uint32_t Width) override;
    void OnIFSpectrum(const float* Levels, uint32_t Count, double Width, double Offset) override;
    void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) override;
    bool IsSpectrumWanted(TSpectrumStream Stream, uint32_t Channel) override;

private:
    void Keep(TSpectrum& Target, int32_t Channel, const float* Levels, uint32_t Count, double Width,
              double Offset);

    mutable std::mutex m_mutex;
    TSpectrum m_if;
    TSpectrum m_ddc1;
    TSpectrum m_ddc2;
    TSpectrum m_audioSpectrum;
    TSpectrum m_audio;
    std::vector<TQuestion> m_questions;
};

std::ostream& operator<<(std::ostream& Stream, const TRecordingListener::TChange& Change);
