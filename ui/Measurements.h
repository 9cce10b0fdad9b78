#pragma once

#include <cstdint>
#include <wx/event.h>
#include <wx/gdicmn.h>
#include <wx/timer.h>

class TReceiver;
struct TDemodulatorMode;
class TSquelchControls;
class wxStaticBox;
class wxStaticText;
class wxWindow;

// The channel's live values: the Measurements box under the frequency edit
// and the lock indicator above the DDC2 spectrum, refreshed by a timer every
// 200 ms while the receiver runs. Each tick also hands the signal level to
// the squelch.
//
// A wxEvtHandler so that its handlers, bound on the panel, go with it.
class TMeasurements : public wxEvtHandler
{
public:
    // The box stands at Position; the timer belongs to Panel.
    TMeasurements(wxWindow* Panel, TReceiver* Receiver, unsigned Channel, const wxPoint& Position,
                  TSquelchControls* Squelch);

    // The text that shows "LOCKED"; made later, in the DDC2 spectrum's row.
    void SetLockIndicator(wxStaticText* Indicator) { m_lockText = Indicator; }
    void SetRunning(bool Running);
    // Follows the receiver's state; the values that belong to a mode follow
    // UpdateMode instead. Off, the general values are emptied.
    void Enable(bool On);
    // Only the mode's own values are enabled; the others are emptied, and so
    // is the lock, until the next tick shows it again.
    void UpdateMode(bool On, const TDemodulatorMode& Mode);
    // One tick.
    void Update();

    const wxTimer& GetTimer() const { return m_timer; }

private:
    // Tests read the controls through it.
    friend class TRXPanelProbe;

    void OnTimer(wxTimerEvent& Event);

    TReceiver* m_receiver;
    unsigned m_channel;
    TSquelchControls* m_squelch;
    wxTimer m_timer;
    wxStaticText* m_lockText = nullptr;
    // The lock state last shown.
    bool m_lockShown = false;
    wxStaticBox* m_measurementsBox;
    wxStaticText* m_signalLevelLabel;
    wxStaticText* m_signalLevelText;
    wxStaticText* m_adcLevelLabel;
    wxStaticText* m_adcLevelText;
    wxStaticText* m_amDepthLabel;
    wxStaticText* m_amDepthText;
    wxStaticText* m_freqErrorLabel;
    wxStaticText* m_freqErrorText;
    wxStaticText* m_deviationLabel;
    wxStaticText* m_deviationText;
    wxStaticText* m_currentGainLabel;
    wxStaticText* m_currentGainText;
};
