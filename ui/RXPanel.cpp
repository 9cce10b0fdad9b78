#include "ui/RXPanel.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/AudioControls.h"
#include "ui/AudioFilterControls.h"
#include "ui/AudioSpectrumColumn.h"
#include "ui/CompactControls.h"
#include "ui/DDC2SpectrumColumn.h"
#include "ui/DemodulatorControls.h"
#include "ui/FormatFrequency.h"
#include "ui/FrequencyEdit.h"
#include "ui/Measurements.h"
#include "ui/PanelControls.h"
#include "ui/SquelchControls.h"
#include "ui/WindowIds.h"

#include <algorithm>
#include <wx/sizer.h>

namespace
{
// The strip's controls are placed absolutely above this spacer.
constexpr int StripHeight = 130;
} // namespace

TRXPanel::TRXPanel(wxWindow* Parent, TReceiver* Receiver, unsigned Channel)
    : wxPanel(Parent, wxID_ANY, wxPoint(0, 0), wxSize(100, 100), wxCLIP_CHILDREN | wxNO_BORDER,
              "panel"),
      m_receiver(Receiver), m_channel(Channel)
{
    UseCompactControls(this);
    wxBoxSizer* TopSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(TopSizer);
    TopSizer->AddSpacer(StripHeight);
    wxBoxSizer* Columns = new wxBoxSizer(wxHORIZONTAL);
    TopSizer->Add(Columns, 1, wxEXPAND);

    // The strip, in tab order. Each part places its controls from the
    // rectangles of controls made before them.
    m_frequencyEdit =
        new TFrequencyEdit(this, WindowIds::Frequency, 15000000, -10000000, 3508000000LL,
                           wxPoint(0, 0), wxSize(150, PanelControlHeight));
    const wxRect FrequencyRect = m_frequencyEdit->GetRect();
    Bind(EVT_NUMERIC_EDIT_CHANGED, &TRXPanel::OnFrequencyEdit, this, WindowIds::Frequency);

    m_demodulator = std::make_unique<TDemodulatorControls>(this, Receiver, Channel, FrequencyRect);

    // The last mode button reaches one pixel past the 740 pixels the window
    // gives the panel; a button's inset border hides that, a box's does not,
    // so boxes end inside this.
    const int StripRight = m_demodulator->GetRight() - 1;

    // First row of boxes, after the demodulator's: the squelch and the audio
    // filter. What the filter box needs beyond its planned width is taken
    // from the squelch box, whose button has room to spare.
    const wxPoint SquelchPosition = RightOf(m_demodulator->GetLastBoxRect(), 4);
    const int FilterWidth = TAudioFilterControls::GetPlannedWidth(this);
    const int FilterOverflow =
        std::max(0, SquelchPosition.x + 80 + 4 + FilterWidth - 1 - StripRight);
    m_squelch = std::make_unique<TSquelchControls>(this, Receiver, Channel, SquelchPosition,
                                                   80 - FilterOverflow);
    m_audioFilter = std::make_unique<TAudioFilterControls>(this, Receiver, Channel,
                                                           RightOf(m_squelch->GetRect(), 4));

    // Second row, under the first box: volume, AGC and gain.
    m_audio = std::make_unique<TAudioControls>(this, Receiver, Channel,
                                               Below(m_demodulator->GetFirstBoxRect(), 1));

    // Measurements, under the frequency edit.
    m_measurements = std::make_unique<TMeasurements>(this, Receiver, Channel,
                                                     Below(FrequencyRect, 1), m_squelch.get());

    // The two columns below the strip, each a row of controls over its
    // spectrum.
    m_ddc2Column = std::make_unique<TDDC2SpectrumColumn>(this, Receiver, Channel);
    Columns->Add(m_ddc2Column->GetSizer(), 1, wxEXPAND | wxRIGHT, 2);
    m_audioColumn = std::make_unique<TAudioSpectrumColumn>(this, Receiver, Channel);
    Columns->Add(m_audioColumn->GetSizer(), 1, wxEXPAND | wxLEFT, 2);

    // The indicators and the band stand by the spectra they belong with.
    m_measurements->SetLockIndicator(m_ddc2Column->GetLockIndicator());
    m_squelch->SetIndicator(m_audioColumn->GetSquelchIndicator());
    m_audioFilter->SetSpectrum(m_audioColumn->GetSpectrum());

    SetSizer(TopSizer);
    Layout();
}

TRXPanel::~TRXPanel()
{
    // The base classes' destructors may still pass events up here.
    Unbind(EVT_NUMERIC_EDIT_CHANGED, &TRXPanel::OnFrequencyEdit, this, WindowIds::Frequency);
}

void TRXPanel::InitControls()
{
    m_audio->FillLists();
    m_demodulator->FillLists();

    UpdateDDC2Span();
    UpdateDDC2RBWList();
    const TChannelChange Codes[] = {TChannelChange::DDC2AbsoluteFrequency,
                                    TChannelChange::DemodulatorOffset,
                                    TChannelChange::Frequency,
                                    TChannelChange::DemodulatorBandwidth,
                                    TChannelChange::DemodulatorMode,
                                    TChannelChange::AMSSideband,
                                    TChannelChange::DSBSideband,
                                    TChannelChange::ISBSideband,
                                    TChannelChange::CWTone,
                                    TChannelChange::AudioRBWs,
                                    TChannelChange::Volume,
                                    TChannelChange::Flags,
                                    TChannelChange::AudioFilterEnabled,
                                    TChannelChange::AudioFilter,
                                    TChannelChange::AGC,
                                    TChannelChange::Gain};
    for (TChannelChange Code : Codes)
        UpdateChannelSetting(Code);

    m_audio->OpenPlayer();
}

void TRXPanel::ReopenSound()
{
    m_audio->OpenPlayer();
}

void TRXPanel::UpdateState()
{
    const bool On = m_receiver->IsPowered() && m_receiver->IsConnected();
    m_measurements->SetRunning(On);

    m_frequencyEdit->Enable(On);
    m_audio->Enable(On);
    m_squelch->Enable(On);
    m_ddc2Column->Enable(On);
    m_audioColumn->Enable(On);
    m_audioFilter->Enable(On);
    m_measurements->Enable(On);

    UpdateDemodulatorMode();
    m_audio->UpdateSetting(TChannelChange::AGC);
    m_audioFilter->UpdateEnabled();

    if (!On)
    {
        m_ddc2Column->Clear();
        m_audioColumn->Clear();
    }
}

void TRXPanel::UpdateDDC2Span()
{
    m_ddc2Column->UpdateSpan();
}

void TRXPanel::UpdateDDC2RBWList()
{
    m_ddc2Column->UpdateRBWList();
}

void TRXPanel::UpdateChannelSetting(TChannelChange Code)
{
    switch (Code)
    {
    case TChannelChange::DDC2RBW:
    case TChannelChange::DDC2AbsoluteFrequency:
    case TChannelChange::DemodulatorOffset:
    case TChannelChange::DemodulatorBandwidth:
        m_ddc2Column->UpdateSetting(Code);
        break;
    case TChannelChange::Frequency:
        m_frequencyEdit->SetNumericValue(m_receiver->GetFrequency(m_channel));
        break;
    case TChannelChange::DemodulatorMode:
        UpdateDemodulatorMode();
        break;
    case TChannelChange::AMSSideband:
    case TChannelChange::DSBSideband:
    case TChannelChange::ISBSideband:
    case TChannelChange::CWTone:
        m_demodulator->UpdateSetting(Code);
        break;
    case TChannelChange::AudioRBWs:
    case TChannelChange::AudioRBW:
        m_audioColumn->UpdateSetting(Code);
        break;
    case TChannelChange::Volume:
    case TChannelChange::Flags:
    case TChannelChange::AGC:
    case TChannelChange::Gain:
        m_audio->UpdateSetting(Code);
        break;
    case TChannelChange::AudioFilterEnabled:
        m_audioFilter->UpdateEnabled();
        break;
    case TChannelChange::AudioFilter:
        m_audioFilter->UpdateFilter();
        break;
    default:
        break;
    }
}

void TRXPanel::UpdateDemodulatorMode()
{
    const bool On = m_receiver->IsPowered();
    const uint32_t Index = m_receiver->GetDemodulatorMode(m_channel);
    const TDemodulatorMode& Mode = GetDemodulatorModeInfo(Index);
    m_demodulator->UpdateMode(On, Index, Mode);
    m_ddc2Column->UpdateBandMode(Mode);
    m_measurements->UpdateMode(On, Mode);
}

void TRXPanel::UpdateMeasurements()
{
    m_measurements->Update();
}

void TRXPanel::OnFrequencyEdit(wxNotifyEvent&)
{
    // The edit reaches 3.508 GHz, beyond what the receiver's signed 32-bit
    // hertz hold: such a value is sent as the largest it can hold, which the
    // receiver clamps to its highest frequency. (Its low 32 bits would be a
    // negative frequency and tune to the lowest.)
    const int64_t Frequency =
        std::clamp<int64_t>(m_frequencyEdit->GetNumericValue(), INT32_MIN, INT32_MAX);
    m_receiver->SetFrequency(m_channel, static_cast<int32_t>(Frequency));
}

void TRXPanel::SetTuningStep(int32_t Step)
{
    if (Step == m_tuningStep)
        return;
    m_tuningStep = Step;
    m_ddc2Column->SetTuningStep(Step);
    m_frequencyEdit->SetToolTip(
        wxString::Format("Tuning step %s: mouse wheel, Up and Down; Page Up and Down for ten steps",
                         FormatFrequency(Step)));
}

void TRXPanel::SetDDC2Spectrum(const float* Levels, uint32_t Count, double Width, double Offset)
{
    m_ddc2Column->SetData(Levels, Count, Width, Offset);
}

void TRXPanel::SetAudioSpectrum(const float* Levels, uint32_t Count, uint32_t Width)
{
    m_audioColumn->SetData(Levels, Count, Width);
}

void TRXPanel::PlayAudio(const float* Samples, uint32_t Count)
{
    m_audio->Play(Samples, Count);
}

TSpectrum* TRXPanel::GetDDC2Spectrum() const
{
    return m_ddc2Column->GetSpectrum();
}

TSpectrum* TRXPanel::GetAudioSpectrum() const
{
    return m_audioColumn->GetSpectrum();
}

TWaterfall* TRXPanel::GetDDC2Waterfall() const
{
    return m_ddc2Column->GetWaterfall();
}

wxToggleButton* TRXPanel::GetModeButton(unsigned Index) const
{
    return m_demodulator->GetModeButton(Index);
}

unsigned TRXPanel::GetModeCount() const
{
    return m_demodulator->GetModeCount();
}

const wxTimer& TRXPanel::GetMeasurementTimer() const
{
    return m_measurements->GetTimer();
}

bool TRXPanel::IsSquelchShown() const
{
    return m_squelch->IsShown();
}

bool TRXPanel::IsSquelchEnabled() const
{
    return m_squelch->IsEnabled();
}

int32_t TRXPanel::GetSquelchLevel() const
{
    return m_squelch->GetLevel();
}

void TRXPanel::SetSquelchEnabled(bool Enabled)
{
    m_squelch->SetEnabled(Enabled);
}

void TRXPanel::SetSquelchLevel(int32_t Level)
{
    m_squelch->SetLevel(Level);
}
