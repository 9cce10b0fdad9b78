#pragma once

#include "ui/NumericEdit.h"
#include "ui/SpectrumTuneEvent.h"

#include <cstdint>
#include <functional>
#include <vector>
#include <wx/panel.h>

// A parent panel that records the events the widgets send up to it, bound on
// itself as the program's windows receive them.
class TRecordingPanel : public wxPanel
{
public:
    struct TRecord
    {
        wxEventType Type;
        int Id;
        int64_t Frequency;
        wxObject* Object;
    };

    explicit TRecordingPanel(wxWindow* Parent) : wxPanel(Parent, wxID_ANY)
    {
        Bind(EVT_NUMERIC_EDIT_CHANGED, &TRecordingPanel::OnNumericEdit, this);
        Bind(wxEventTypeTag<TSpectrumTuneEvent>(EVT_SPECTRUM_TUNE),
             &TRecordingPanel::OnSpectrumTune, this);
    }

    std::vector<TRecord> Records;
    // Runs inside the numeric-edit handler, e.g. to call back into the control.
    std::function<void(wxNotifyEvent&)> OnEdit;

private:
    void OnNumericEdit(wxNotifyEvent& Event)
    {
        Records.push_back({Event.GetEventType(), Event.GetId(), 0, Event.GetEventObject()});
        if (OnEdit)
            OnEdit(Event);
    }
    void OnSpectrumTune(TSpectrumTuneEvent& Event)
    {
        Records.push_back(
            {Event.GetEventType(), Event.GetId(), Event.GetFrequency(), Event.GetEventObject()});
    }
};
