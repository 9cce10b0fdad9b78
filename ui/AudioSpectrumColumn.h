#pragma once

#include "receiver/ChangeCode.h"

#include <cstdint>
#include <wx/event.h>

class TReceiver;
class TSpectrum;
class wxBoxSizer;
class wxComboBox;
class wxStaticText;
class wxWindow;

// The channel panel's right column: the audio spectrum's RBW and the squelch
// indicator in a row over the audio spectrum, whose axis reads in audio
// hertz, 0 Hz up to half the audio rate.
//
// A wxEvtHandler so that its handlers, bound on the panel, go with it.
class TAudioSpectrumColumn : public wxEvtHandler
{
public:
    TAudioSpectrumColumn(wxWindow* Panel, TReceiver* Receiver, unsigned Channel);

    // The column, for the panel's sizer to take.
    wxBoxSizer* GetSizer() const { return m_columnSizer; }
    TSpectrum* GetSpectrum() const { return m_spectrum; }
    wxStaticText* GetSquelchIndicator() const { return m_squelchText; }

    // Follows the receiver's state.
    void Enable(bool On);
    // Blanks the spectrum.
    void Clear();
    // For the audio RBW list and index codes; the others change nothing here.
    void UpdateSetting(TChannelChange Code);
    // Any thread: only the spectrum takes the block.
    void SetData(const float* Levels, uint32_t Count, uint32_t Width);

private:
    // Tests read the controls through it.
    friend class TRXPanelProbe;

    void OnRBWList(wxCommandEvent& Event);

    TReceiver* m_receiver;
    unsigned m_channel;
    wxBoxSizer* m_columnSizer;
    wxStaticText* m_audioRBWLabel;
    wxComboBox* m_audioRBWList;
    wxStaticText* m_squelchText;
    TSpectrum* m_spectrum;
};
