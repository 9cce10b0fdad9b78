#pragma once

#include "receiver/ChangeCode.h"

#include <cstdint>
#include <wx/event.h>

class TFrequencyEdit;
class TReceiver;
struct TDemodulatorMode;
class TSpectrum;
class TSpectrumTuneEvent;
class TWaterfall;
class wxBoxSizer;
class wxComboBox;
class wxStaticText;
class wxWindow;

// The channel panel's left column: the demodulator bandwidth (DEM BW), the
// DDC2 spectrum's RBW and the lock indicator in a row over the DDC2 spectrum,
// with its waterfall under it. A click or drag in the spectrum tunes the
// demodulator, landing the channel's frequency on the tuning step.
//
// A wxEvtHandler so that its handlers, bound on the panel, go with it.
class TDDC2SpectrumColumn : public wxEvtHandler
{
public:
    TDDC2SpectrumColumn(wxWindow* Panel, TReceiver* Receiver, unsigned Channel);

    // The column, for the panel's sizer to take.
    wxBoxSizer* GetSizer() const { return m_columnSizer; }
    TSpectrum* GetSpectrum() const { return m_spectrum; }
    TWaterfall* GetWaterfall() const { return m_waterfall; }
    wxStaticText* GetLockIndicator() const { return m_lockText; }

    void SetTuningStep(int32_t Step) { m_tuningStep = Step; }
    // Follows the receiver's state.
    void Enable(bool On);
    // Blanks the spectrum and the waterfall.
    void Clear();
    // For the DDC2 RBW, DDC2 centre, demodulator offset and bandwidth codes;
    // the others change nothing here.
    void UpdateSetting(TChannelChange Code);
    void UpdateSpan();
    void UpdateRBWList();
    // The demodulator's band lies where the mode's passband does: below the
    // tuned frequency, above it or centred on it.
    void UpdateBandMode(const TDemodulatorMode& Mode);
    // Any thread: only the spectrum and the waterfall take the block.
    void SetData(const float* Levels, uint32_t Count, double Width, double Offset);

private:
    // Tests read the controls through it.
    friend class TRXPanelProbe;

    void OnDemBWEdit(wxNotifyEvent& Event);
    void OnRBWList(wxCommandEvent& Event);
    void OnSpectrumTune(TSpectrumTuneEvent& Event);

    TReceiver* m_receiver;
    unsigned m_channel;
    int32_t m_tuningStep = 1;
    wxBoxSizer* m_columnSizer;
    wxStaticText* m_demBWLabel;
    TFrequencyEdit* m_demBWEdit;
    wxStaticText* m_ddc2RBWLabel;
    wxComboBox* m_ddc2RBWList;
    wxStaticText* m_lockText;
    TSpectrum* m_spectrum;
    // Shown on demand, when the main window grows to make room for it.
    TWaterfall* m_waterfall;
};
