/*
 * A panel with pause and loop toggles, a position slider and an elapsed / total time text for a
 * recording playback it owns. A 200 ms timer, and each pause or slider change, call
 * UpdatePosition, which copies the position, pause and loop state from the playback into the
 * controls. Slider events send a new position back. While the thumb is dragged the timer leaves
 * the slider alone, and the position is sent only when the drag ends or the slider is stepped.
 */
#include "ui/PlaybackBar.h"

#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

#include <algorithm>
#include <cmath>

TPlaybackBar::TPlaybackBar(wxWindow* Parent, std::unique_ptr<TRecordingPlayback> Playback)
    : wxPanel(Parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxNO_BORDER,
              "playback"),
      m_playback(std::move(Playback)), m_timer(this)
{
    m_playback->GetLength(m_length, m_rate);
    // The rate is raised to at least 1, so the time divisions never divide by zero.
    m_rate = std::max<uint32_t>(m_rate, 1);
    m_pause = new wxToggleButton(this, wxID_ANY, "Pause", wxDefaultPosition, wxSize(70, 23));
    m_slider = new wxSlider(this, wxID_ANY, 0, 0, SliderSteps, wxDefaultPosition, wxSize(200, -1),
                            wxSL_HORIZONTAL);
    // Room for the longest text it will show.
    m_time = new wxStaticText(
        this, wxID_ANY, FormatTime(m_length / m_rate) + " / " + FormatTime(m_length / m_rate));
    m_time->SetMinSize(m_time->GetBestSize());
    m_loop = new wxToggleButton(this, wxID_ANY, "Loop", wxDefaultPosition, wxSize(70, 23));

    auto* Sizer = new wxBoxSizer(wxHORIZONTAL);
    Sizer->Add(m_pause, 0, wxALIGN_CENTER_VERTICAL);
    Sizer->Add(m_slider, 1, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 8);
    Sizer->Add(m_time, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 8);
    Sizer->Add(m_loop, 0, wxALIGN_CENTER_VERTICAL);
    SetSizer(Sizer);

    m_pause->Bind(wxEVT_TOGGLEBUTTON, &TPlaybackBar::OnPause, this);
    m_loop->Bind(wxEVT_TOGGLEBUTTON, &TPlaybackBar::OnLoop, this);
    m_slider->Bind(wxEVT_SCROLL_THUMBTRACK, &TPlaybackBar::OnSliderMove, this);
    m_slider->Bind(wxEVT_SCROLL_THUMBRELEASE, &TPlaybackBar::OnSliderSet, this);
    m_slider->Bind(wxEVT_SCROLL_CHANGED, &TPlaybackBar::OnSliderSet, this);
    m_slider->Bind(wxEVT_SCROLL_LINEUP, &TPlaybackBar::OnSliderSet, this);
    m_slider->Bind(wxEVT_SCROLL_LINEDOWN, &TPlaybackBar::OnSliderSet, this);
    m_slider->Bind(wxEVT_SCROLL_PAGEUP, &TPlaybackBar::OnSliderSet, this);
    m_slider->Bind(wxEVT_SCROLL_PAGEDOWN, &TPlaybackBar::OnSliderSet, this);
    m_slider->Bind(wxEVT_SCROLL_TOP, &TPlaybackBar::OnSliderSet, this);
    m_slider->Bind(wxEVT_SCROLL_BOTTOM, &TPlaybackBar::OnSliderSet, this);
    // The timer's owner is this panel, so its ticks arrive here.
    Bind(wxEVT_TIMER, &TPlaybackBar::OnTimer, this);
    UpdatePosition();
    m_timer.Start(200);
}

TPlaybackBar::~TPlaybackBar()
{
    // The timer is stopped before the playback is released, so no later tick reads a released
    // playback.
    m_timer.Stop();
    m_playback.reset();
}

wxString TPlaybackBar::FormatTime(double Seconds)
{
    // Fractions are dropped and negatives become 0: 65.7 gives "1:05", and 3725 gives "1:02:05".
    const auto Whole = static_cast<long>(std::max(0.0, std::floor(Seconds)));
    if (Whole >= 3600)
        return wxString::Format("%ld:%02ld:%02ld", Whole / 3600, Whole / 60 % 60, Whole % 60);
    return wxString::Format("%ld:%02ld", Whole / 60, Whole % 60);
}

void TPlaybackBar::UpdatePosition()
{
    const uint64_t Position = m_playback->GetPosition();
    // While dragging, the thumb is left where the user holds it. A zero length also leaves it
    // untouched, which avoids dividing by zero.
    if (!m_dragging && m_length > 0)
        m_slider->SetValue(static_cast<int>(Position * SliderSteps / m_length));
    const wxString Text = FormatTime(static_cast<double>(Position) / m_rate) + " / " +
                          FormatTime(static_cast<double>(m_length) / m_rate);
    // The label is rewritten only when its text differs.
    if (m_time->GetLabel() != Text)
        m_time->SetLabel(Text);
    // The toggles are set from the playback on every update rather than from their own last state.
    m_pause->SetValue(m_playback->IsPaused());
    m_loop->SetValue(m_playback->IsLooping());
}

void TPlaybackBar::OnPause(wxCommandEvent&)
{
    m_playback->SetPaused(m_pause->GetValue());
    UpdatePosition();
}

void TPlaybackBar::OnLoop(wxCommandEvent&)
{
    m_playback->SetLoop(m_loop->GetValue());
}

void TPlaybackBar::OnSliderMove(wxScrollEvent&)
{
    // Thumb tracking only flags the drag; no position is sent until the slider is set.
    m_dragging = true;
}

void TPlaybackBar::OnSliderSet(wxScrollEvent&)
{
    // The drag flag is cleared first so that UpdatePosition moves the thumb again.
    m_dragging = false;
    // The inverse of UpdatePosition's mapping: a slider value of SliderSteps maps to m_length, and
    // half of it to half the length. Multiplying before dividing keeps the precision.
    m_playback->SetPosition(static_cast<uint64_t>(m_slider->GetValue()) * m_length / SliderSteps);
    UpdatePosition();
}

void TPlaybackBar::OnTimer(wxTimerEvent&)
{
    UpdatePosition();
}
