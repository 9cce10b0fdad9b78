#pragma once

#include <cstdint>
#include <wx/event.h>

class TReceiver;
class TSpectrum;
class TWaterfall;
class wxBoxSizer;
class wxComboBox;
class wxStaticText;
class wxWindow;

// One band of the main window as the user sees it: its spectrum, the
// waterfall under it (hidden until asked for) and its resolution list. The
// IF band shows the whole 0 to 50 MHz with DDC1's band marked; the DDC1 band
// shows DDC1's band around its centre. The controls are children of the
// window, which places the spectrum and the waterfall; the list's label and
// the list go at the end of the row given.
class TBandDisplay
{
public:
    enum class TBand
    {
        IF,
        DDC1
    };

    TBandDisplay(wxWindow* Parent, TReceiver* Receiver, TBand Band, wxBoxSizer* Row);
    TBandDisplay(const TBandDisplay&) = delete;
    TBandDisplay& operator=(const TBandDisplay&) = delete;

    TSpectrum* GetSpectrum() const { return m_spectrum; }
    TWaterfall* GetWaterfall() const { return m_waterfall; }

    // Fills the list from the receiver and sets the spectrum's fixed scale.
    void InitControls();
    // Widens the list to its entries; true when it grew.
    bool FitList();
    // The resolutions offered (refilled when DDC1's change) and the one chosen.
    void UpdateRBWList();
    void UpdateRBW();
    // With the receiver on and connected, or not.
    void Enable(bool On);
    // The trace and the waterfall's history start afresh.
    void Clear();
    // A spectrum block, on a library thread: the spectrum and the waterfall
    // copy what they keep.
    void SetData(const float* Levels, uint32_t Count, double Width, double Offset);

private:
    void OnComboBox(wxCommandEvent& Event);

    TReceiver* m_receiver;
    TBand m_band;
    wxWindow* m_parent;
    wxStaticText* m_rbwLabel;
    wxComboBox* m_rbwCombo;
    TSpectrum* m_spectrum;
    TWaterfall* m_waterfall;
};
