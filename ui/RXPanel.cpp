// The channel panel's behaviour: loading the controls from the receiver,
// following its change codes and state, and passing the user's changes on.
#include "ui/RXPanel.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/FloatEdit.h"
#include "ui/FormatFrequency.h"
#include "ui/FormatRBW.h"
#include "ui/FrequencyEdit.h"
#include "ui/IntEdit.h"
#include "ui/Spectrum.h"
#include "ui/TuningStep.h"
#include "ui/Waterfall.h"

#include <algorithm>
#include <cstdint>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{
constexpr int FirstModeButtonId = 6109;
constexpr unsigned RBWCount = TResolutionLadder::Count;
// The sideband lists' entries, in list order; an unknown sideband shows as the last.
constexpr TSideband ListSidebands[] = {TSideband::Lower, TSideband::Upper, TSideband::Both};
constexpr int ListSidebandCount = 3;

int SidebandToSelection(int32_t Sideband)
{
    for (int Selection = 0; Selection < ListSidebandCount - 1; Selection++)
        if (Sideband == static_cast<int32_t>(ListSidebands[Selection]))
            return Selection;
    return ListSidebandCount - 1;
}

int32_t SelectionToSideband(int Selection)
{
    return static_cast<int32_t>(ListSidebands[std::min(Selection, ListSidebandCount - 1)]);
}
} // namespace

wxToggleButton* TRXPanel::GetModeButton(unsigned Index) const
{
    return Index < m_modeCount ? m_modeButtons[Index] : nullptr;
}

void TRXPanel::InitControls()
{
    for (const char* Entry : {" Off", " Slow", " Medium", " Fast"})
        m_agcList->Append(Entry);
    for (wxComboBox* List : {m_amsSidebandList, m_dsbSidebandList, m_isbSidebandList})
        for (const char* Entry : {" Lower", " Upper", " Both"})
            List->Append(Entry);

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

    // A channel whose player cannot open stays silent and otherwise works.
    m_player.Open(AudioSampleRate);
}

void TRXPanel::ReopenSound()
{
    m_player.Open(AudioSampleRate);
}

void TRXPanel::UpdateState()
{
    const bool On = m_receiver->IsPowered() && m_receiver->IsConnected();
    if (On)
    {
        if (!m_measurementTimer.IsRunning())
            m_measurementTimer.Start(200);
    }
    else
    {
        m_measurementTimer.Stop();
    }

    wxWindow* const Controls[] = {
        m_frequencyEdit,    m_volumeBox,       m_volumeSlider,     m_volumeEdit,
        m_muteButton,       m_agcBox,          m_agcList,          m_squelchBox,
        m_squelchEnabled,   m_squelchLevel,    m_squelchUnit,      m_ddc2Spectrum,
        m_audioSpectrum,    m_demBWLabel,      m_demBWEdit,        m_ddc2RBWLabel,
        m_audioRBWLabel,    m_ddc2RBWList,     m_audioRBWList,     m_filterBox,
        m_filterEnabled,    m_measurementsBox, m_signalLevelLabel, m_signalLevelText,
        m_adcLevelLabel,    m_adcLevelText,    m_freqErrorLabel,   m_freqErrorText,
        m_currentGainLabel, m_currentGainText,
    };
    for (wxWindow* Control : Controls)
        Control->Enable(On);

    if (!On)
    {
        m_adcLevelText->SetLabel(wxEmptyString);
        m_freqErrorText->SetLabel(wxEmptyString);
        m_currentGainText->SetLabel(wxEmptyString);
        m_signalLevelText->SetLabel(wxEmptyString);
    }

    UpdateDemodulatorMode();
    UpdateAGC();
    UpdateAudioFilterEnabled();

    if (!On)
    {
        m_ddc2Spectrum->Clear();
        m_audioSpectrum->Clear();
        m_ddc2Waterfall->Clear();
    }
}

void TRXPanel::UpdateDDC2Span()
{
    TDDCInfo Info;
    m_receiver->GetDDC2Info(&Info);
    m_ddc2Spectrum->SetSpan(static_cast<int32_t>(Info.Bandwidth));
}

void TRXPanel::UpdateRBWList(wxComboBox* List, const double* RBWs, uint32_t Index)
{
    List->Clear();
    for (unsigned i = 0; i < RBWCount; i++)
        List->Append(FormatRBW(RBWs[i]));
    List->SetSelection(static_cast<int>(Index));
}

void TRXPanel::UpdateDDC2RBWList()
{
    double RBWs[RBWCount];
    m_receiver->GetDDC2RBWs(m_channel, RBWs);
    UpdateRBWList(m_ddc2RBWList, RBWs, m_receiver->GetDDC2RBW(m_channel));
}

void TRXPanel::UpdateAudioRBWList()
{
    double RBWs[RBWCount];
    m_receiver->GetAudioRBWs(m_channel, RBWs);
    UpdateRBWList(m_audioRBWList, RBWs, m_receiver->GetAudioRBW(m_channel));
}

void TRXPanel::UpdateChannelSetting(TChannelChange Code)
{
    switch (Code)
    {
    case TChannelChange::DDC2RBW:
        m_ddc2RBWList->SetSelection(static_cast<int>(m_receiver->GetDDC2RBW(m_channel)));
        break;
    case TChannelChange::DDC2AbsoluteFrequency:
        m_ddc2Spectrum->SetCentreFrequency(m_receiver->GetDDC2AbsoluteFrequency(m_channel));
        break;
    case TChannelChange::DemodulatorOffset:
        m_ddc2Spectrum->SetTuneFrequency(m_receiver->GetDemodulatorOffset(m_channel));
        break;
    case TChannelChange::Frequency:
        m_frequencyEdit->SetNumericValue(m_receiver->GetFrequency(m_channel));
        break;
    case TChannelChange::DemodulatorBandwidth:
    {
        const uint32_t Bandwidth = m_receiver->GetDemodulatorBandwidth(m_channel);
        m_ddc2Spectrum->SetBandWidth(static_cast<int32_t>(Bandwidth));
        m_demBWEdit->SetNumericValue(Bandwidth);
        break;
    }
    case TChannelChange::DemodulatorMode:
        UpdateDemodulatorMode();
        break;
    case TChannelChange::AMSSideband:
        UpdateSideband(m_amsSidebandList, m_receiver->GetAMSSideband(m_channel));
        break;
    case TChannelChange::DSBSideband:
        UpdateSideband(m_dsbSidebandList, m_receiver->GetDSBSideband(m_channel));
        break;
    case TChannelChange::ISBSideband:
        UpdateSideband(m_isbSidebandList, m_receiver->GetISBSideband(m_channel));
        break;
    case TChannelChange::CWTone:
        m_cwToneEdit->SetNumericValue(m_receiver->GetCWTone(m_channel));
        break;
    case TChannelChange::AudioRBWs:
        UpdateAudioRBWList();
        break;
    case TChannelChange::AudioRBW:
        m_audioRBWList->SetSelection(static_cast<int>(m_receiver->GetAudioRBW(m_channel)));
        break;
    case TChannelChange::Volume:
    {
        const uint32_t Volume = m_receiver->GetVolume(m_channel);
        m_volumeSlider->SetValue(static_cast<int>(Volume));
        m_volumeEdit->SetNumericValue(Volume);
        break;
    }
    case TChannelChange::Flags:
        // The squelch flag is shown beside the audio RBW list, not here.
        m_muteButton->SetValue(m_receiver->IsMuted(m_channel));
        break;
    case TChannelChange::AudioFilterEnabled:
        UpdateAudioFilterEnabled();
        break;
    case TChannelChange::AudioFilter:
        UpdateAudioFilter();
        break;
    case TChannelChange::AGC:
        UpdateAGC();
        break;
    case TChannelChange::Gain:
        m_gainEdit->SetNumericValue(m_receiver->GetGain(m_channel));
        break;
    default:
        break;
    }
}

void TRXPanel::UpdateSideband(wxComboBox* List, int32_t Sideband)
{
    List->SetSelection(SidebandToSelection(Sideband));
}

void TRXPanel::UpdateDemodulatorMode()
{
    const bool On = m_receiver->IsPowered();
    const uint32_t Index = m_receiver->GetDemodulatorMode(m_channel);
    const TDemodulatorMode& Mode = GetDemodulatorModeInfo(Index);

    for (unsigned Button = 0; Button < m_modeCount; Button++)
    {
        m_modeButtons[Button]->SetValue(Button == Index);
        m_modeButtons[Button]->Enable(On);
    }

    int BandMode = SPECTRUM_BAND_CENTRED;
    if (Mode.Passband == TPassband::Lower)
        BandMode = SPECTRUM_BAND_LOWER;
    else if (Mode.Passband == TPassband::Upper)
        BandMode = SPECTRUM_BAND_UPPER;
    m_ddc2Spectrum->SetBandMode(BandMode, true);

    const bool AMS = On && Mode.Control == TModeControl::AMSSideband;
    const bool DSB = On && Mode.Control == TModeControl::DSBSideband;
    const bool ISB = On && Mode.Control == TModeControl::ISBSideband;
    const bool CW = On && Mode.Control == TModeControl::CWTone;
    m_amsBox->Enable(AMS);
    m_amsSidebandList->Enable(AMS);
    m_dsbBox->Enable(DSB);
    m_dsbSidebandList->Enable(DSB);
    m_isbBox->Enable(ISB);
    m_isbSidebandList->Enable(ISB);
    m_cwBox->Enable(CW);
    m_cwToneEdit->Enable(CW);

    const bool AMDepth = On && Mode.Measures(MEASURE_AM_DEPTH);
    m_amDepthLabel->Enable(AMDepth);
    m_amDepthText->Enable(AMDepth);
    if (!AMDepth)
        m_amDepthText->SetLabel(wxEmptyString);
    const bool Deviation = On && Mode.Measures(MEASURE_FM_DEVIATION);
    m_deviationLabel->Enable(Deviation);
    m_deviationText->Enable(Deviation);
    if (!Deviation)
        m_deviationText->SetLabel(wxEmptyString);

    m_lockText->SetLabel(wxEmptyString);
    m_lockShown = false;
}

void TRXPanel::UpdateAudioFilterEnabled()
{
    const bool Enabled = m_receiver->IsAudioFilterEnabled(m_channel);
    const bool On = Enabled && m_receiver->IsPowered();
    m_audioSpectrum->SetBandMode(Enabled ? SPECTRUM_BAND_CENTRED : SPECTRUM_BAND_NONE, false);
    wxWindow* const Controls[] = {m_filterLowLabel, m_filterLow,       m_filterHighLabel,
                                  m_filterHigh,     m_deemphasisLabel, m_deemphasisEdit,
                                  m_deemphasisUnit};
    for (wxWindow* Control : Controls)
        Control->Enable(On);
}

void TRXPanel::UpdateAudioFilter()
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
    m_audioSpectrum->SetTuneFrequency((Low + High) / 2);
    m_audioSpectrum->SetBandWidth(static_cast<int32_t>(High - Low));
}

void TRXPanel::UpdateAGC()
{
    const uint32_t AGC = m_receiver->GetAGC(m_channel);
    m_agcList->SetSelection(static_cast<int>(AGC));
    const bool Manual = m_receiver->IsPowered() && AGC == 0;
    m_gainBox->Enable(Manual);
    m_gainEdit->Enable(Manual);
    m_gainUnit->Enable(Manual);
}

void TRXPanel::OnComboBox(wxCommandEvent& Event)
{
    const int Selection = Event.GetSelection();
    if (Selection < 0)
        return;
    const uint32_t Index = static_cast<uint32_t>(Selection);
    switch (Event.GetId())
    {
    case 6003:
        m_receiver->SetDDC2RBW(m_channel, Index);
        break;
    case 6004:
        m_receiver->SetAudioRBW(m_channel, Index);
        break;
    case 6009:
        m_receiver->SetAGC(m_channel, Index);
        break;
    case 6015:
        m_receiver->SetAMSSideband(m_channel, SelectionToSideband(Selection));
        break;
    case 6016:
        m_receiver->SetDSBSideband(m_channel, SelectionToSideband(Selection));
        break;
    case 6017:
        m_receiver->SetISBSideband(m_channel, SelectionToSideband(Selection));
        break;
    default:
        break;
    }
}

void TRXPanel::OnToggleButton(wxCommandEvent& Event)
{
    if (Event.GetId() == 6008)
        m_receiver->SetMute(m_channel, m_muteButton->GetValue());
    else if (Event.GetId() == 6013)
        m_receiver->EnableAudioFilter(m_channel, m_filterEnabled->GetValue());
}

void TRXPanel::OnNumericEdit(wxNotifyEvent& Event)
{
    switch (Event.GetId())
    {
    case 5999:
    {
        // The edit reaches 3.508 GHz, beyond what the receiver's signed
        // 32-bit hertz hold: such a value is sent as the largest it can
        // hold, which the receiver clamps to its highest frequency. (Its low
        // 32 bits would be a negative frequency and tune to the lowest.)
        const int64_t Frequency =
            std::clamp<int64_t>(m_frequencyEdit->GetNumericValue(), INT32_MIN, INT32_MAX);
        m_receiver->SetFrequency(m_channel, static_cast<int32_t>(Frequency));
        break;
    }
    case 6002:
        m_receiver->SetDemodulatorBandwidth(m_channel,
                                            static_cast<uint32_t>(m_demBWEdit->GetNumericValue()));
        break;
    case 6007:
        m_receiver->SetVolume(m_channel, static_cast<uint32_t>(m_volumeEdit->GetNumericValue()));
        break;
    case 6010:
        m_receiver->SetGain(m_channel, static_cast<int32_t>(m_gainEdit->GetNumericValue()));
        break;
    case 6014:
        // Low, high and de-emphasis always travel together.
        m_receiver->SetAudioFilter(m_channel, static_cast<uint32_t>(m_filterLow->GetNumericValue()),
                                   static_cast<uint32_t>(m_filterHigh->GetNumericValue()),
                                   m_deemphasisEdit->GetNumericValue() * 0.1);
        break;
    case 6018:
        m_receiver->SetCWTone(m_channel, static_cast<int32_t>(m_cwToneEdit->GetNumericValue()));
        break;
    default:
        break;
    }
}

void TRXPanel::OnSpectrumTune(TSpectrumTuneEvent& Event)
{
    if (Event.GetId() == 6000)
    {
        // The DDC2 spectrum tunes relative to its centre; the channel's
        // frequency lands on its step.
        const int64_t Centre = m_receiver->GetDDC2AbsoluteFrequency(m_channel);
        const int64_t Offset = SnapToStep(Centre + Event.GetFrequency(), m_tuningStep) - Centre;
        m_receiver->SetDemodulatorOffset(m_channel, static_cast<int32_t>(Offset));
    }
    else if (Event.GetId() == 6001)
    {
        // The filter band moves to the clicked audio frequency and keeps its
        // width.
        const uint32_t Width = static_cast<uint32_t>(m_audioSpectrum->GetBandWidth());
        const uint32_t High = static_cast<uint32_t>(Event.GetFrequency()) + Width / 2;
        const uint32_t Low = High - Width;
        m_receiver->SetAudioFilter(m_channel, Low, High, m_deemphasisEdit->GetNumericValue() * 0.1);
    }
}

void TRXPanel::SetTuningStep(int32_t Step)
{
    if (Step == m_tuningStep)
        return;
    m_tuningStep = Step;
    m_frequencyEdit->SetToolTip(
        wxString::Format("Tuning step %s: mouse wheel, Up and Down; Page Up and Down for ten steps",
                         FormatFrequency(Step)));
}

void TRXPanel::OnVolumeScroll(wxScrollEvent&)
{
    m_receiver->SetVolume(m_channel, static_cast<uint32_t>(m_volumeSlider->GetValue()));
}

void TRXPanel::OnModeButton(wxCommandEvent& Event)
{
    const unsigned Mode = static_cast<unsigned>(Event.GetId() - FirstModeButtonId);
    if (Mode >= m_modeCount)
        return;
    wxToggleButton* Button = m_modeButtons[Mode];
    if (Button->GetValue())
        m_receiver->SetDemodulatorMode(m_channel, Mode);
    else
        // The active mode cannot be switched off.
        Button->SetValue(true);
}

void TRXPanel::SetDDC2Spectrum(const float* Levels, uint32_t Count, double Width, double Offset)
{
    m_ddc2Spectrum->SetData(Levels, Count, Width, Offset);
    m_ddc2Waterfall->SetData(Levels, Count, Width, Offset);
}

void TRXPanel::SetAudioSpectrum(const float* Levels, uint32_t Count, uint32_t Width)
{
    m_audioSpectrum->SetData(Levels, Count, Width, 0.0);
}

// clang-format off
wxBEGIN_EVENT_TABLE(TRXPanel, wxPanel)
    EVT_COMBOBOX(6003, TRXPanel::OnComboBox)
    EVT_COMBOBOX(6004, TRXPanel::OnComboBox)
    EVT_COMBOBOX(6009, TRXPanel::OnComboBox)
    EVT_COMBOBOX(6015, TRXPanel::OnComboBox)
    EVT_COMBOBOX(6016, TRXPanel::OnComboBox)
    EVT_COMBOBOX(6017, TRXPanel::OnComboBox)
    EVT_TOGGLEBUTTON(6008, TRXPanel::OnToggleButton)
    EVT_TOGGLEBUTTON(6013, TRXPanel::OnToggleButton)
    EVT_TIMER(ID_MEASUREMENT_TIMER, TRXPanel::OnTimer)
    EVT_NUMERIC_EDIT_CHANGED(5999, TRXPanel::OnNumericEdit)
    EVT_NUMERIC_EDIT_CHANGED(6002, TRXPanel::OnNumericEdit)
    EVT_NUMERIC_EDIT_CHANGED(6007, TRXPanel::OnNumericEdit)
    EVT_NUMERIC_EDIT_CHANGED(6010, TRXPanel::OnNumericEdit)
    EVT_NUMERIC_EDIT_CHANGED(6014, TRXPanel::OnNumericEdit)
    EVT_NUMERIC_EDIT_CHANGED(6018, TRXPanel::OnNumericEdit)
    EVT_SPECTRUM_TUNE(6000, TRXPanel::OnSpectrumTune)
    EVT_SPECTRUM_TUNE(6001, TRXPanel::OnSpectrumTune)
    EVT_COMMAND_SCROLL(6006, TRXPanel::OnVolumeScroll)
wxEND_EVENT_TABLE()
    // clang-format on
