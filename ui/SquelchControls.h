#pragma once

#include <cstdint>
#include <wx/gdicmn.h>

class TIntEdit;
class TReceiver;
class wxStaticBox;
class wxStaticText;
class wxToggleButton;
class wxWindow;

// The channel's squelch, the one channel setting that lives in the panel and
// not in the receiver: a switch and a threshold in dBm. The measurement timer
// hands it each signal level; below the threshold it silences the channel
// through the receiver and says so beside the audio spectrum. No handler
// reads the controls; only that evaluation does.
class TSquelchControls
{
public:
    TSquelchControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                     const wxPoint& Position, int Width);

    // The box, right of which the panel places what follows.
    wxRect GetRect() const;
    // The text that shows "SQUELCHED"; made later, in the audio spectrum's row.
    void SetIndicator(wxStaticText* Indicator) { m_indicator = Indicator; }
    // Follows the receiver's state.
    void Enable(bool On);
    // Silences the channel while Level (dBm) lies below the threshold and
    // the squelch is on; calls the receiver only when that changes.
    void Evaluate(float Level);

    bool IsShown() const { return m_shown; }
    bool IsEnabled() const;
    int32_t GetLevel() const;
    void SetEnabled(bool Enabled);
    // Clamped by the edit, as typing is.
    void SetLevel(int32_t Level);

private:
    // Tests read the controls through it.
    friend class TRXPanelProbe;

    TReceiver* m_receiver;
    unsigned m_channel;
    wxStaticBox* m_squelchBox;
    wxToggleButton* m_squelchEnabled;
    TIntEdit* m_squelchLevel;
    wxStaticText* m_squelchUnit;
    wxStaticText* m_indicator = nullptr;
    // The state last passed to the receiver.
    bool m_shown = false;
};
