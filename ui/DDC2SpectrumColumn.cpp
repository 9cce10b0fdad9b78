/*
 * Builds a channel panel's DDC2 column: a row with the demodulator bandwidth edit, the DDC2 RBW
 * list and the lock indicator, over the DDC2 spectrum and its hidden waterfall, all children of
 * the panel stacked by one vertical sizer. Edits, list picks and spectrum tuning go only to the
 * receiver's setters. The controls are brought back in line with the receiver by UpdateSetting,
 * UpdateSpan, UpdateRBWList and UpdateBandMode. The spectrum's centre follows DDC2's absolute
 * frequency, while its tune position is the demodulator offset from that centre. m_tuningStep, set
 * from outside, is the step that spectrum tuning snaps to.
 */
#include "ui/DDC2SpectrumColumn.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/FrequencyEdit.h"
#include "ui/PanelControls.h"
#include "ui/Spectrum.h"
#include "ui/SpectrumTuneEvent.h"
#include "ui/TuningStep.h"
#include "ui/Waterfall.h"
#include "ui/WindowIds.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

TDDC2SpectrumColumn::TDDC2SpectrumColumn(wxWindow* Panel, TReceiver* Receiver, unsigned Channel)
    : m_receiver(Receiver), m_channel(Channel)
{
    m_columnSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* Row = new wxBoxSizer(wxHORIZONTAL);
    m_columnSizer->Add(Row, 0, wxEXPAND | wxBOTTOM, 4);

    m_demBWLabel = CreatePanelText(Panel, "DEM BW");
    Row->Add(m_demBWLabel, 0, wxALIGN_CENTER);
    Row->AddSpacer(4);
    m_demBWEdit = new TFrequencyEdit(Panel, WindowIds::DemodulatorBandwidth, 20, 1, 320000,
                                     wxDefaultPosition, wxSize(75, PanelControlHeight));
    m_demBWEdit->SetUnit(TFrequencyEdit::UNIT_KHZ);
    Row->Add(m_demBWEdit, 0, 0);
    Row->AddSpacer(8);
    m_ddc2RBWLabel = CreatePanelText(Panel, "RBW");
    Row->Add(m_ddc2RBWLabel, 0, wxALIGN_CENTER);
    Row->AddSpacer(4);
    m_ddc2RBWList = CreatePanelList(Panel, WindowIds::DDC2RBW, wxDefaultPosition,
                                    wxSize(70, PanelControlHeight));
    Row->Add(m_ddc2RBWList, 0, wxALIGN_CENTER);
    Row->AddSpacer(8);
    // The indicator takes the RBW label's height, so it matches the row's text.
    m_lockText = CreatePanelIndicator(Panel, 50, "LOCKED", m_ddc2RBWLabel->GetSize().y);
    Row->Add(m_lockText, 0, wxALIGN_CENTER);

    m_spectrum = new TSpectrum(Panel, WindowIds::DDC2Spectrum);
    m_spectrum->SetMinLevel(-160);
    // Centred until UpdateBandMode sets it from the mode's passband.
    m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    m_spectrum->SetCaption(wxString::Format("DDC2 spectrum / Channel %u", m_channel));
    m_columnSizer->Add(m_spectrum, 1, wxEXPAND, 0);
    m_waterfall =
        new TWaterfall(Panel, wxID_ANY, m_spectrum, wxSize(100, TWaterfall::DefaultHeight));
    m_waterfall->Hide();
    // In the sizer while hidden; a hidden window takes no room, so showing it needs only a new
    // layout.
    m_columnSizer->Add(m_waterfall, 0, wxEXPAND, 0);

    Panel->Bind(EVT_NUMERIC_EDIT_CHANGED, &TDDC2SpectrumColumn::OnDemBWEdit, this,
                WindowIds::DemodulatorBandwidth);
    Panel->Bind(wxEVT_COMBOBOX, &TDDC2SpectrumColumn::OnRBWList, this, WindowIds::DDC2RBW);
    // Only the DDC2 spectrum's tune events reach OnSpectrumTune.
    Panel->Bind(wxEventTypeTag<TSpectrumTuneEvent>(EVT_SPECTRUM_TUNE),
                &TDDC2SpectrumColumn::OnSpectrumTune, this, WindowIds::DDC2Spectrum);
}

void TDDC2SpectrumColumn::Enable(bool On)
{
    // The lock indicator and the waterfall keep their state.
    wxWindow* const Controls[] = {m_spectrum, m_demBWLabel, m_demBWEdit, m_ddc2RBWLabel,
                                  m_ddc2RBWList};
    for (wxWindow* Control : Controls)
        Control->Enable(On);
}

void TDDC2SpectrumColumn::Clear()
{
    m_spectrum->Clear();
    m_waterfall->Clear();
}

void TDDC2SpectrumColumn::UpdateSetting(TChannelChange Code)
{
    switch (Code)
    {
    case TChannelChange::DDC2RBW:
        // The receiver's index is the list position.
        m_ddc2RBWList->SetSelection(static_cast<int>(m_receiver->GetDDC2RBW(m_channel)));
        break;
    case TChannelChange::DDC2AbsoluteFrequency:
        m_spectrum->SetCentreFrequency(m_receiver->GetDDC2AbsoluteFrequency(m_channel));
        break;
    case TChannelChange::DemodulatorOffset:
        // Given relative to the centre set on DDC2AbsoluteFrequency.
        m_spectrum->SetTuneFrequency(m_receiver->GetDemodulatorOffset(m_channel));
        break;
    case TChannelChange::DemodulatorBandwidth:
    {
        const uint32_t Bandwidth = m_receiver->GetDemodulatorBandwidth(m_channel);
        m_spectrum->SetBandWidth(static_cast<int32_t>(Bandwidth));
        // The edit is set from the receiver as well, so it shows the value the receiver holds.
        m_demBWEdit->SetNumericValue(Bandwidth);
        break;
    }
    default:
        break;
    }
}

void TDDC2SpectrumColumn::UpdateSpan()
{
    TDDCInfo Info;
    m_receiver->GetDDC2Info(&Info);
    // The span is DDC2's bandwidth, so the axis covers DDC2's band around its centre.
    m_spectrum->SetSpan(static_cast<int32_t>(Info.Bandwidth));
}

void TDDC2SpectrumColumn::UpdateRBWList()
{
    double RBWs[PanelRBWCount];
    m_receiver->GetDDC2RBWs(m_channel, RBWs);
    FillRBWList(m_ddc2RBWList, RBWs, m_receiver->GetDDC2RBW(m_channel));
}

void TDDC2SpectrumColumn::UpdateBandMode(const TDemodulatorMode& Mode)
{
    // Any passband other than lower or upper stays centred.
    int BandMode = SPECTRUM_BAND_CENTRED;
    if (Mode.Passband == TPassband::Lower)
        BandMode = SPECTRUM_BAND_LOWER;
    else if (Mode.Passband == TPassband::Upper)
        BandMode = SPECTRUM_BAND_UPPER;
    m_spectrum->SetBandMode(BandMode, true);
}

void TDDC2SpectrumColumn::SetData(const float* Levels, uint32_t Count, double Width, double Offset)
{
    m_spectrum->SetData(Levels, Count, Width, Offset);
    m_waterfall->SetData(Levels, Count, Width, Offset);
}

void TDDC2SpectrumColumn::OnDemBWEdit(wxNotifyEvent&)
{
    m_receiver->SetDemodulatorBandwidth(m_channel,
                                        static_cast<uint32_t>(m_demBWEdit->GetNumericValue()));
}

void TDDC2SpectrumColumn::OnRBWList(wxCommandEvent& Event)
{
    const int Selection = Event.GetSelection();
    if (Selection >= 0)
        m_receiver->SetDDC2RBW(m_channel, static_cast<uint32_t>(Selection));
}

void TDDC2SpectrumColumn::OnSpectrumTune(TSpectrumTuneEvent& Event)
{
    // The spectrum tunes relative to its centre; the channel's frequency
    // lands on its step.
    const int64_t Centre = m_receiver->GetDDC2AbsoluteFrequency(m_channel);
    // The absolute frequency is snapped, not the offset: with centre 7,100,000 and a tune at
    // +1,234, 7,101,234 is snapped to the step and the centre is taken off again, so it is the
    // channel's frequency that lands on the step.
    const int64_t Offset = SnapToStep(Centre + Event.GetFrequency(), m_tuningStep) - Centre;
    m_receiver->SetDemodulatorOffset(m_channel, static_cast<int32_t>(Offset));
}
