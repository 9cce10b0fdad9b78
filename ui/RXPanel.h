#pragma once

#include "audio/AudioPlayer.h"
#include "receiver/ChangeCode.h"
#include "receiver/StreamRates.h"

#include <cstdint>
#include <wx/panel.h>
#include <wx/timer.h>

class TReceiver;
class TSpectrum;
class TWaterfall;
class TSpectrumTuneEvent;
class TFrequencyEdit;
class TIntEdit;
class TFloatEdit;
class wxBoxSizer;
class wxComboBox;
class wxScrollEvent;
class wxSlider;
class wxStaticBox;
class wxStaticText;
class wxToggleButton;

// The view of one DDC2 channel: a strip of absolutely placed controls at the
// top (frequency, demodulator mode and its parameters, squelch, audio filter,
// volume, AGC, gain, measurements) and the channel's DDC2 and audio spectra
// below. The panel keeps no copy of a receiver setting: every control calls
// one TReceiver setter, and the main window hands each change code back to
// UpdateChannelSetting, which reloads the controls from TReceiver. Only the
// squelch lives here; the measurement timer evaluates it.
//
// Everything runs on the GUI thread except SetDDC2Spectrum, SetAudioSpectrum
// and PlayAudio, which the receiver library's threads call and which touch no
// control. The owner stops all deliveries before it destroys the panel.
class TRXPanel : public wxPanel
{
public:
    TRXPanel(wxWindow* Parent, TReceiver* Receiver, unsigned Channel);
    ~TRXPanel() override;

    // Fills the lists, loads every control and opens the player.
    void InitControls();
    // Follows the receiver's power and connection state; runs the
    // measurement timer while the receiver is on and connected.
    void UpdateState();
    // Reloads the controls bound to one channel change code.
    void UpdateChannelSetting(TChannelChange Code);
    void UpdateDDC2Span();
    void UpdateDDC2RBWList();

    // The measurement timer.
    static constexpr int ID_MEASUREMENT_TIMER = 6005;

    // Library threads: only TSpectrum::SetData / TAudioPlayer::Write inside.
    void SetDDC2Spectrum(const float* Levels, uint32_t Count, double Width, double Offset);
    void SetAudioSpectrum(const float* Levels, uint32_t Count, uint32_t Width);
    void PlayAudio(const float* Samples, uint32_t Count);

    // Refreshes the Measurements box, the squelch and the lock indicator;
    // the timer calls it every 200 ms.
    void UpdateMeasurements();

    unsigned GetChannel() const { return m_channel; }
    // Clicks on the DDC2 spectrum tune to multiples of it; the frequency
    // edit's tip tells it.
    void SetTuningStep(int32_t Step);
    int32_t GetTuningStep() const { return m_tuningStep; }
    TSpectrum* GetDDC2Spectrum() const { return m_ddc2Spectrum; }
    TSpectrum* GetAudioSpectrum() const { return m_audioSpectrum; }
    // Under the DDC2 spectrum; hidden until the user asks for it.
    TWaterfall* GetDDC2Waterfall() const { return m_ddc2Waterfall; }
    TFrequencyEdit* GetFrequencyEdit() const { return m_frequencyEdit; }
    wxToggleButton* GetModeButton(unsigned Index) const;
    unsigned GetModeCount() const { return m_modeCount; }
    const wxTimer& GetMeasurementTimer() const { return m_measurementTimer; }
    bool IsSquelchShown() const { return m_squelchShown; }
    // Opens the channel's sound again, on the output chosen now.
    void ReopenSound();
    // The squelch is the panel's alone; remembered settings give it back.
    bool IsSquelchEnabled() const;
    int32_t GetSquelchLevel() const;
    void SetSquelchEnabled(bool Enabled);
    void SetSquelchLevel(int32_t Level);

private:
    // Tests read the panel's controls through it.
    friend class TRXPanelProbe;

    void UpdateRBWList(wxComboBox* List, const double* RBWs, uint32_t Index);
    void UpdateAudioRBWList();
    void UpdateDemodulatorMode();
    void UpdateSideband(wxComboBox* List, int32_t Sideband);
    void UpdateAudioFilterEnabled();
    void UpdateAudioFilter();
    void UpdateAGC();
    // A text placed beside a 23-pixel control moves down onto its mid-line.
    static void CentreText(wxStaticText* Text);

    void OnComboBox(wxCommandEvent& Event);
    void OnToggleButton(wxCommandEvent& Event);
    void OnTimer(wxTimerEvent& Event);
    void OnNumericEdit(wxNotifyEvent& Event);
    void OnSpectrumTune(TSpectrumTuneEvent& Event);
    void OnVolumeScroll(wxScrollEvent& Event);
    void OnModeButton(wxCommandEvent& Event);

    TReceiver* m_receiver;
    unsigned m_channel;
    int32_t m_tuningStep = 1;
    wxBoxSizer* m_topSizer;
    wxBoxSizer* m_horizontalSizer;
    wxBoxSizer* m_leftColumnSizer;
    wxBoxSizer* m_rightColumnSizer;
    wxBoxSizer* m_leftRowSizer;
    wxBoxSizer* m_rightRowSizer;
    TFrequencyEdit* m_frequencyEdit;
    wxToggleButton** m_modeButtons;
    TSpectrum* m_ddc2Spectrum;
    TSpectrum* m_audioSpectrum;
    TWaterfall* m_ddc2Waterfall;
    wxStaticText* m_demBWLabel;
    TFrequencyEdit* m_demBWEdit;
    wxStaticText* m_ddc2RBWLabel;
    wxComboBox* m_ddc2RBWList;
    wxStaticText* m_audioRBWLabel;
    wxComboBox* m_audioRBWList;
    wxStaticText* m_lockText;
    bool m_lockShown;
    TAudioPlayer m_player;
    wxTimer m_measurementTimer;
    unsigned m_modeCount;
    wxStaticBox* m_volumeBox;
    wxSlider* m_volumeSlider;
    TIntEdit* m_volumeEdit;
    wxToggleButton* m_muteButton;
    wxStaticBox* m_agcBox;
    wxComboBox* m_agcList;
    wxStaticBox* m_gainBox;
    TIntEdit* m_gainEdit;
    wxStaticText* m_gainUnit;
    wxStaticBox* m_squelchBox;
    wxToggleButton* m_squelchEnabled;
    TIntEdit* m_squelchLevel;
    wxStaticText* m_squelchUnit;
    bool m_squelchShown;
    wxStaticText* m_squelchText;
    wxStaticBox* m_filterBox;
    wxToggleButton* m_filterEnabled;
    wxStaticText* m_filterLowLabel;
    TFrequencyEdit* m_filterLow;
    wxStaticText* m_filterHighLabel;
    TFrequencyEdit* m_filterHigh;
    wxStaticText* m_deemphasisLabel;
    TFloatEdit* m_deemphasisEdit;
    wxStaticText* m_deemphasisUnit;
    wxStaticBox* m_measurementsBox;
    wxStaticText* m_signalLevelLabel;
    wxStaticText* m_signalLevelText;
    wxStaticText* m_freqErrorLabel;
    wxStaticText* m_freqErrorText;
    wxStaticText* m_adcLevelLabel;
    wxStaticText* m_adcLevelText;
    wxStaticText* m_amDepthLabel;
    wxStaticText* m_amDepthText;
    wxStaticText* m_deviationLabel;
    wxStaticText* m_deviationText;
    wxStaticText* m_currentGainLabel;
    wxStaticText* m_currentGainText;
    wxStaticBox* m_amsBox;
    wxComboBox* m_amsSidebandList;
    wxStaticBox* m_dsbBox;
    wxComboBox* m_dsbSidebandList;
    wxStaticBox* m_isbBox;
    wxComboBox* m_isbSidebandList;
    wxStaticBox* m_cwBox;
    TFrequencyEdit* m_cwToneEdit;

    wxDECLARE_EVENT_TABLE();
};
