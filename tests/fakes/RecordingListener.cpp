/*
 * Records what a receiver tells its callback so tests can check it afterwards. Change
 * notifications are appended to Changes and then handed to the optional hooks. Spectrum, audio and
 * IsSpectrumWanted calls go under one mutex: Keep overwrites the last block of each kind and
 * counts the blocks, and the getters return copies under the same lock.
 */
#include "tests/fakes/RecordingListener.h"

void TRecordingListener::OnReceiverChange(TReceiverChange Code)
{
    // Recording comes before the hook, so any notifications the hook's own calls cause land after
    // this one in Changes.
    Changes.push_back(Receiver(Code));
    if (OnReceiverChangeHook)
        OnReceiverChangeHook(Code);
}

void TRecordingListener::OnChannelChange(uint32_t Channel_, TChannelChange Code)
{
    Changes.push_back(Channel(Channel_, Code));
    if (OnChannelChangeHook)
        OnChannelChangeHook(Channel_, Code);
}

void TRecordingListener::Keep(TSpectrum& Target, int32_t Channel_, const float* Levels,
                              uint32_t Count, double Width, double Offset)
{
    // Each block replaces the last one. For example, a 1024-value block followed by a 512-value
    // block leaves Blocks at 2 and Levels holding 512 values.
    std::lock_guard<std::mutex> Lock(m_mutex);
    Target.Blocks++;
    Target.Channel = Channel_;
    Target.Levels.assign(Levels, Levels + Count);
    Target.Width = Width;
    Target.Offset = Offset;
}

void TRecordingListener::OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width,
                                        double Offset)
{
    // Streams not tied to a channel are stored with channel -1.
    Keep(m_ddc1, -1, Levels, Count, Width, Offset);
}

void TRecordingListener::OnDDC2Spectrum(uint32_t Channel_, const float* Levels, uint32_t Count,
                                        double Width, double Offset)
{
    Keep(m_ddc2, static_cast<int32_t>(Channel_), Levels, Count, Width, Offset);
}

void TRecordingListener::OnAudioSpectrum(uint32_t Channel_, const float* Levels, uint32_t Count,
                                         uint32_t Width)
{
    // The integer width is widened to double; audio spectra carry no offset, so 0 is stored.
    Keep(m_audioSpectrum, static_cast<int32_t>(Channel_), Levels, Count, Width, 0.0);
}

void TRecordingListener::OnIFSpectrum(const float* Levels, uint32_t Count, double Width,
                                      double Offset)
{
    Keep(m_if, -1, Levels, Count, Width, Offset);
}

bool TRecordingListener::IsSpectrumWanted(TSpectrumStream Stream, uint32_t Channel_)
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    // The question is kept under the lock, but the answer is read from the atomic, so a test can
    // change it at any time.
    m_questions.push_back({Stream, Channel_});
    return SpectraWanted.load();
}

std::vector<TRecordingListener::TQuestion> TRecordingListener::GetQuestions() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_questions;
}

void TRecordingListener::OnAudio(uint32_t Channel_, const float* Samples, uint32_t Count)
{
    // Samples are stored in Levels; width and offset stay 0.
    Keep(m_audio, static_cast<int32_t>(Channel_), Samples, Count, 0.0, 0.0);
}

TRecordingListener::TSpectrum TRecordingListener::GetIFSpectrum() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_if;
}

TRecordingListener::TSpectrum TRecordingListener::GetDDC1Spectrum() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_ddc1;
}

TRecordingListener::TSpectrum TRecordingListener::GetDDC2Spectrum() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_ddc2;
}

TRecordingListener::TSpectrum TRecordingListener::GetAudioSpectrum() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_audioSpectrum;
}

TRecordingListener::TSpectrum TRecordingListener::GetAudio() const
{
    std::lock_guard<std::mutex> Lock(m_mutex);
    return m_audio;
}

std::ostream& operator<<(std::ostream& Stream, const TRecordingListener::TChange& Change)
{
    // Receiver-wide changes print as R<code> and channel changes as C<channel>:<code>, so channel
    // 1 with code 4 prints C1:4.
    if (Change.Channel < 0)
        return Stream << "R" << Change.Code;
    return Stream << "C" << Change.Channel << ":" << Change.Code;
}
