/*
 * Lays out the audio filter box: the Enabled toggle on the left, the Low, High and De-em labels to
 * its right, and the edits in a column placed so that they clear the widest label and fit the
 * widest value. PlanFilter works these sizes out from the panel's font, so GetPlannedWidth and the
 * constructor always agree. Any edit sends all three values to the receiver through
 * SetAudioFilter. UpdateFilter loads them back and mirrors the band onto the audio spectrum as a
 * centre and a width, and a click on the spectrum recentres the band. SetSpectrum must come before
 * UpdateEnabled, UpdateFilter or a spectrum tune event, since they use m_spectrum, which starts
 * out null.
 */
#include "ui/AudioFilterControls.h"

#include "receiver/Receiver.h"
#include "ui/CompactControls.h"
#include "ui/FloatEdit.h"
#include "ui/FrequencyEdit.h"
#include "ui/PanelControls.h"
#include "ui/Spectrum.h"
#include "ui/SpectrumTuneEvent.h"
#include "ui/WindowIds.h"

#include <algorithm>
#include <cstdint>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{
constexpr int ToggleInset = 6;
constexpr int ToggleWidth = 50;
// The labels start 4 px right of the toggle: 6 + 50 + 4 = 60.
constexpr int LabelOffset = ToggleInset + ToggleWidth + 4;

// Where the edits stand in the box, how wide they are and the box itself.
struct TFilterPlan
{
    int EditOffset;
    int EditWidth;
    int Width;
};

TFilterPlan PlanFilter(const wxWindow* Panel)
{
    TFilterPlan Plan;
    // The edit is at least 65 px wide, wider if the font needs it to show "22.500 kHz".
    Plan.EditWidth = std::max(65, GetCompactEntryWidth(Panel, "22.500 kHz"));
    int LabelWidth = 0;
    for (const char* Label : {"Low", "High", "De-em"})
        LabelWidth = std::max(LabelWidth, Panel->GetTextExtent(Label).x);
    // The edits start 100 px into the box, or further if the widest label and its 4 px gap reach
    // past that: a 40 px label gives 60 + 40 + 4 = 104.
    Plan.EditOffset = std::max(100, LabelOffset + LabelWidth + 4);
    // The box ends 3 px past the edits but is never narrower than 173 px: 104 + 65 + 3 = 172
    // becomes 173.
    Plan.Width = std::max(173, Plan.EditOffset + Plan.EditWidth + 3);
    return Plan;
}
} // namespace

int TAudioFilterControls::GetPlannedWidth(const wxWindow* Panel)
{
    return PlanFilter(Panel).Width;
}

TAudioFilterControls::TAudioFilterControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                                           const wxPoint& Position)
    : m_receiver(Receiver), m_channel(Channel)
{
    const TFilterPlan Plan = PlanFilter(Panel);
    // A height of 102 px holds the three rows of label and edit stacked below the title.
    m_filterBox = CreatePanelBox(Panel, "Audio filter", Position, wxSize(Plan.Width, 102));
    const wxPoint Box = m_filterBox->GetPosition();
    m_filterEnabled =
        CreatePanelToggle(Panel, WindowIds::AudioFilterEnabled, "Enabled",
                          Box + wxPoint(ToggleInset, 18), wxSize(ToggleWidth, PanelControlHeight));
    m_filterLowLabel = CreatePanelText(Panel, "Low", Box + wxPoint(LabelOffset, 18));
    // The High and De-em labels reuse this x, so all three labels line up under Low.
    const int LabelX = m_filterLowLabel->GetPosition().x;
    const int EditX = Box.x + Plan.EditOffset;
    // All three edits share the AudioFilter id, so one OnEdit handler serves them and always sends
    // the full set. Low may be 0 Hz, High at least 1 Hz, and both at most 64000.
    m_filterLow = new TFrequencyEdit(Panel, WindowIds::AudioFilter, 300, 0, 64000,
                                     wxPoint(EditX, m_filterLowLabel->GetPosition().y),
                                     wxSize(Plan.EditWidth, PanelControlHeight));
    m_filterLow->SetUnit(TFrequencyEdit::UNIT_KHZ);
    CentrePanelText(m_filterLowLabel);
    m_filterHighLabel =
        CreatePanelText(Panel, "High", wxPoint(LabelX, m_filterLow->GetRect().GetBottom() + 2));
    m_filterHigh = new TFrequencyEdit(Panel, WindowIds::AudioFilter, 3000, 1, 64000,
                                      wxPoint(EditX, m_filterHighLabel->GetPosition().y),
                                      wxSize(Plan.EditWidth, PanelControlHeight));
    m_filterHigh->SetUnit(TFrequencyEdit::UNIT_KHZ);
    CentrePanelText(m_filterHighLabel);
    m_deemphasisLabel =
        CreatePanelText(Panel, "De-em", wxPoint(LabelX, m_filterHigh->GetRect().GetBottom() + 2));
    // Tenths of dB per octave.
    m_deemphasisEdit = new TFloatEdit(Panel, WindowIds::AudioFilter, 0, -99, 0, 1,
                                      wxPoint(EditX, m_deemphasisLabel->GetPosition().y),
                                      wxSize(30, PanelControlHeight));
    m_deemphasisUnit = CreatePanelText(Panel, "dB/oct", RightOf(m_deemphasisEdit->GetRect(), 4));
    CentrePanelText(m_deemphasisLabel);
    CentrePanelText(m_deemphasisUnit);

    Panel->Bind(wxEVT_TOGGLEBUTTON, &TAudioFilterControls::OnToggle, this,
                WindowIds::AudioFilterEnabled);
    Panel->Bind(EVT_NUMERIC_EDIT_CHANGED, &TAudioFilterControls::OnEdit, this,
                WindowIds::AudioFilter);
    Panel->Bind(wxEventTypeTag<TSpectrumTuneEvent>(EVT_SPECTRUM_TUNE),
                &TAudioFilterControls::OnSpectrumTune, this, WindowIds::AudioSpectrum);
}

void TAudioFilterControls::Enable(bool On)
{
    m_filterBox->Enable(On);
    m_filterEnabled->Enable(On);
}

void TAudioFilterControls::UpdateEnabled()
{
    const bool Enabled = m_receiver->IsAudioFilterEnabled(m_channel);
    const bool On = Enabled && m_receiver->IsPowered();
    // The band shows whenever the filter is on, even with the receiver off; only the edits also
    // need power.
    m_spectrum->SetBandMode(Enabled ? SPECTRUM_BAND_CENTRED : SPECTRUM_BAND_NONE, false);
    wxWindow* const Controls[] = {m_filterLowLabel, m_filterLow,       m_filterHighLabel,
                                  m_filterHigh,     m_deemphasisLabel, m_deemphasisEdit,
                                  m_deemphasisUnit};
    for (wxWindow* Control : Controls)
        Control->Enable(On);
}

void TAudioFilterControls::UpdateFilter()
{
    // All three are read first: loading one edit sends all three edits'
    // values back to the receiver.
    uint32_t Low = 0;
    uint32_t High = 0;
    double Deemphasis = 0.0;
    m_receiver->GetAudioFilter(m_channel, &Low, &High, &Deemphasis);
    m_filterLow->SetNumericValue(Low);
    m_filterHigh->SetNumericValue(High);
    // Tenths of dB per octave, to the nearest tenth for -9.9 ... 0.
    m_deemphasisEdit->SetNumericValue(static_cast<int64_t>(Deemphasis * 10.0 - 0.5));
    // For the default 300-3000 Hz band, the spectrum shows a centre of 1650 Hz and a width of 2700
    // Hz.
    m_spectrum->SetTuneFrequency((Low + High) / 2);
    m_spectrum->SetBandWidth(static_cast<int32_t>(High - Low));
}

double TAudioFilterControls::GetDeemphasis() const
{
    // This undoes the tenths: an edit value of -30 sends -3.0 dB/oct.
    return m_deemphasisEdit->GetNumericValue() * 0.1;
}

void TAudioFilterControls::OnToggle(wxCommandEvent&)
{
    m_receiver->EnableAudioFilter(m_channel, m_filterEnabled->GetValue());
}

void TAudioFilterControls::OnEdit(wxNotifyEvent&)
{
    // The edits' ranges are all non-negative, so the casts keep their values.
    m_receiver->SetAudioFilter(m_channel, static_cast<uint32_t>(m_filterLow->GetNumericValue()),
                               static_cast<uint32_t>(m_filterHigh->GetNumericValue()),
                               GetDeemphasis());
}

void TAudioFilterControls::OnSpectrumTune(TSpectrumTuneEvent& Event)
{
    // The band moves to the clicked audio frequency and keeps its width.
    const uint32_t Width = static_cast<uint32_t>(m_spectrum->GetBandWidth());
    // High is the click plus half the width, and Low is derived from High so that an odd width
    // stays exact: for a width of 2700, a click at 2000 Hz gives 3350 and 650.
    const uint32_t High = static_cast<uint32_t>(Event.GetFrequency()) + Width / 2;
    const uint32_t Low = High - Width;
    m_receiver->SetAudioFilter(m_channel, Low, High, GetDeemphasis());
}
