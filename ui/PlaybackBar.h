// The controls of a recording being played, shown below the window only then: Pause,
// the position as a slider with the time played and the length, and Loop.
//
// It reads the playback five times a second; moving the slider sets the position when
// the thumb is let go (or at once with the keyboard or a click beside it). It owns the
// playback handle and releases it when it goes.
#pragma once

#include "receiver/RecordingPlayback.h"

#include <memory>
#include <wx/panel.h>
#include <wx/timer.h>

class wxScrollEvent;
class wxSlider;
class wxStaticText;
class wxToggleButton;

class TPlaybackBar : public wxPanel
{
public:
    static constexpr int SliderSteps = 1000;

    TPlaybackBar(wxWindow* Parent, std::unique_ptr<TRecordingPlayback> Playback);
    ~TPlaybackBar() override;

    // Reads the playback into the controls (the timer does, tests may).
    void UpdatePosition();

    wxToggleButton* GetPauseButton() const { return m_pause; }
    wxToggleButton* GetLoopButton() const { return m_loop; }
    wxSlider* GetSlider() const { return m_slider; }
    wxStaticText* GetTimeText() const { return m_time; }

    // "m:ss" or "h:mm:ss" for a time in seconds.
    static wxString FormatTime(double Seconds);

private:
    void OnPause(wxCommandEvent& Event);
    void OnLoop(wxCommandEvent& Event);
    void OnSliderMove(wxScrollEvent& Event);
    void OnSliderSet(wxScrollEvent& Event);
    void OnTimer(wxTimerEvent& Event);

    std::unique_ptr<TRecordingPlayback> m_playback;
    uint64_t m_length = 0;
    uint32_t m_rate = 1;
    bool m_dragging = false;
    wxToggleButton* m_pause;
    wxSlider* m_slider;
    wxStaticText* m_time;
    wxToggleButton* m_loop;
    wxTimer m_timer;
};
