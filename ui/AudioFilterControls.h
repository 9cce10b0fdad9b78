#pragma once

#include <wx/event.h>
#include <wx/gdicmn.h>

class TFloatEdit;
class TFrequencyEdit;
class TReceiver;
class TSpectrum;
class TSpectrumTuneEvent;
class wxStaticBox;
class wxStaticText;
class wxToggleButton;
class wxWindow;

// The channel's audio filter: a switch, the band's low and high edges and the
// de-emphasis. The band shows on the audio spectrum while the filter is on,
// and a click or drag there moves it. The three values always go to the
// receiver together.
//
// A wxEvtHandler so that its handlers, bound on the panel, go with it.
class TAudioFilterControls : public wxEvtHandler
{
public:
    // The width the filter box needs on Panel: its edits must show their
    // widest values ("22.500 kHz") and its labels stand clear of them. The
    // panel plans its strip with it before making anything.
    static int GetPlannedWidth(const wxWindow* Panel);

    TAudioFilterControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                         const wxPoint& Position);

    // The audio spectrum the band shows on; made later, below the strip.
    void SetSpectrum(TSpectrum* Spectrum) { m_spectrum = Spectrum; }
    // Follows the receiver's state: the switch with it.
    void Enable(bool On);
    // The switch's state as the receiver holds it: the band on the spectrum,
    // and the edits enabled while the filter is on and the receiver too.
    void UpdateEnabled();
    void UpdateFilter();

private:
    // Tests read the controls through it.
    friend class TRXPanelProbe;

    void OnToggle(wxCommandEvent& Event);
    void OnEdit(wxNotifyEvent& Event);
    void OnSpectrumTune(TSpectrumTuneEvent& Event);
    double GetDeemphasis() const;

    TReceiver* m_receiver;
    unsigned m_channel;
    TSpectrum* m_spectrum = nullptr;
    wxStaticBox* m_filterBox;
    wxToggleButton* m_filterEnabled;
    wxStaticText* m_filterLowLabel;
    TFrequencyEdit* m_filterLow;
    wxStaticText* m_filterHighLabel;
    TFrequencyEdit* m_filterHigh;
    wxStaticText* m_deemphasisLabel;
    TFloatEdit* m_deemphasisEdit;
    wxStaticText* m_deemphasisUnit;
};
