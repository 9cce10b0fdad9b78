/*
 * Builds a channel panel's audio column: a row with the RBW label, RBW list and squelch indicator
 * above the audio spectrum, all children of the panel and stacked by one vertical sizer. The
 * receiver holds the chosen resolution. Picking a list entry only calls the receiver's setter, and
 * the list's entries and selection are set only in UpdateSetting, from the receiver's values.
 * Spectrum blocks go straight to the spectrum.
 */
#include "ui/AudioSpectrumColumn.h"

#include "receiver/Receiver.h"
#include "receiver/StreamRates.h"
#include "ui/PanelControls.h"
#include "ui/Spectrum.h"
#include "ui/WindowIds.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

TAudioSpectrumColumn::TAudioSpectrumColumn(wxWindow* Panel, TReceiver* Receiver, unsigned Channel)
    : m_receiver(Receiver), m_channel(Channel)
{
    m_columnSizer = new wxBoxSizer(wxVERTICAL);
    wxBoxSizer* Row = new wxBoxSizer(wxHORIZONTAL);
    m_columnSizer->Add(Row, 0, wxEXPAND | wxBOTTOM, 4);

    m_audioRBWLabel = CreatePanelText(Panel, "RBW");
    Row->Add(m_audioRBWLabel, 0, wxALIGN_CENTER);
    Row->AddSpacer(4);
    m_audioRBWList = CreatePanelList(Panel, WindowIds::AudioRBW, wxDefaultPosition,
                                     wxSize(70, PanelControlHeight));
    Row->Add(m_audioRBWList, 0, wxALIGN_CENTER);
    Row->AddSpacer(8);
    // The indicator takes the RBW label's height, so it matches the row's text.
    m_squelchText = CreatePanelIndicator(Panel, 60, "SQUELCHED", m_audioRBWLabel->GetSize().y);
    Row->Add(m_squelchText, 0, wxALIGN_CENTER);
    Row->AddSpacer(8);

    m_spectrum = new TSpectrum(Panel, WindowIds::AudioSpectrum);
    m_spectrum->SetMinLevel(-100);
    m_spectrum->SetBandMode(SPECTRUM_BAND_NONE, false);
    m_spectrum->SetCaption(wxString::Format("Audio spectrum / Channel %u", m_channel));
    // Audio spectra cover 0 ... 24,000 Hz (offset 0, width 24,000): the axis
    // shows exactly that, so the filter band and tuning read in audio hertz.
    m_spectrum->SetSpan(AudioSpectrumWidth);
    // A centre at half the span puts the axis's left edge at 0 Hz.
    m_spectrum->SetCentreFrequency(AudioSpectrumWidth / 2);
    m_columnSizer->Add(m_spectrum, 1, wxEXPAND, 0);

    // Bound on the panel, which the list's events reach; the id keeps other lists out.
    Panel->Bind(wxEVT_COMBOBOX, &TAudioSpectrumColumn::OnRBWList, this, WindowIds::AudioRBW);
}

void TAudioSpectrumColumn::Enable(bool On)
{
    // The squelch indicator is left out and keeps its state.
    wxWindow* const Controls[] = {m_spectrum, m_audioRBWLabel, m_audioRBWList};
    for (wxWindow* Control : Controls)
        Control->Enable(On);
}

void TAudioSpectrumColumn::Clear()
{
    m_spectrum->Clear();
}

void TAudioSpectrumColumn::UpdateSetting(TChannelChange Code)
{
    switch (Code)
    {
    case TChannelChange::AudioRBWs:
    {
        double RBWs[PanelRBWCount];
        m_receiver->GetAudioRBWs(m_channel, RBWs);
        // FillRBWList refills the list and selects the receiver's current index.
        FillRBWList(m_audioRBWList, RBWs, m_receiver->GetAudioRBW(m_channel));
        break;
    }
    case TChannelChange::AudioRBW:
        // The receiver's RBW index is the list position.
        m_audioRBWList->SetSelection(static_cast<int>(m_receiver->GetAudioRBW(m_channel)));
        break;
    default:
        break;
    }
}

void TAudioSpectrumColumn::SetData(const float* Levels, uint32_t Count, uint32_t Width)
{
    // Offset 0 keeps the block's start at 0 Hz, the axis's left edge.
    m_spectrum->SetData(Levels, Count, Width, 0.0);
}

void TAudioSpectrumColumn::OnRBWList(wxCommandEvent& Event)
{
    const int Selection = Event.GetSelection();
    // A negative selection means no entry is chosen and changes nothing.
    if (Selection >= 0)
        m_receiver->SetAudioRBW(m_channel, static_cast<uint32_t>(Selection));
}
