#pragma once

#include <cstdint>
#include <wx/event.h>

class TSpectrumTuneEvent;

// Sent by a spectrum display to its parent when the user clicks or drags in it.
wxDECLARE_EVENT(EVT_SPECTRUM_TUNE, TSpectrumTuneEvent);

// The tuned frequency in Hz: absolute, or an offset from the display's centre
// when the display works in relative frequencies.
class TSpectrumTuneEvent : public wxNotifyEvent
{
public:
    TSpectrumTuneEvent() : wxNotifyEvent(wxEVT_NULL, 0), m_frequency(0) {}
    TSpectrumTuneEvent(wxWindowID Id, int64_t Frequency)
        : wxNotifyEvent(EVT_SPECTRUM_TUNE, Id), m_frequency(Frequency)
    {
    }

    int64_t GetFrequency() const { return m_frequency; }
    wxEvent* Clone() const override { return new TSpectrumTuneEvent(*this); }

private:
    int64_t m_frequency;

    wxDECLARE_DYNAMIC_CLASS_NO_ASSIGN(TSpectrumTuneEvent);
};
