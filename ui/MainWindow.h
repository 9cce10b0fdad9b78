#pragma once

#include "audio/SoundOutputs.h"
#include "contract/VesmerAPI.h"
#include "receiver/ReceiverCallback.h"
#include "receiver/ReceiverInfo.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>
#include <wx/frame.h>
#include <wx/timer.h>

class TMainMenu;
class TRecordingControl;
class TReceiver;
class TRXPanel;
class TSpectrum;
class TSettingsFile;
class TSpectrumTuneEvent;
class TWaterfall;
enum class TWaterfallColours;
class wxBoxSizer;
class wxConfigBase;
class wxComboBox;
class wxStaticText;
class wxToggleButton;

// The program's one frame: the channel buttons, the selected channel's panel,
// the DDC1 row and spectrum, the IF row and spectrum and the front-end row.
//
// It keeps no receiver state: every control is loaded from the receiver, a
// handler only calls a receiver setter, and the receiver's change
// notification brings the controls back in line. As the receiver's listener
// it forwards the spectra and audio that arrive on the library's threads
// straight to the widgets that copy them (TSpectrum::SetData and the panels'
// players); nothing else runs there.
//
// It owns the receiver and deletes it before any child window goes, so no
// library thread can reach a destroyed widget.
class TMainWindow : public wxFrame, public TReceiverCallback
{
public:
    // Control and timer ids; the channel buttons take consecutive ids from
    // ID_RX_BUTTON. The channel panels reuse some of these numbers for their
    // own controls, which is harmless because neither the panels nor this
    // window skip the events they handle.
    enum
    {
        ID_POWER = wxID_HIGHEST, // 5999
        ID_ATTENUATOR = wxID_HIGHEST + 1,
        ID_PREAMP = wxID_HIGHEST + 2,
        ID_PRESELECTOR_LOW = wxID_HIGHEST + 3,
        ID_PRESELECTOR_HIGH = wxID_HIGHEST + 4,
        ID_IF_RBW = wxID_HIGHEST + 5,
        ID_IF_SPECTRUM = wxID_HIGHEST + 6,
        ID_POWER_TIMER = wxID_HIGHEST + 7,
        ID_CONNECTION_TIMER = wxID_HIGHEST + 8,
        ID_START_TIMER = wxID_HIGHEST + 9,
        ID_DDC1_SPECTRUM = wxID_HIGHEST + 10,
        ID_DDC1_TYPE = wxID_HIGHEST + 11,
        ID_DDC1_RBW = wxID_HIGHEST + 12,
        ID_RX_BUTTON = wxID_HIGHEST + 100 // 6099
    };

    // The client area as designed, with nothing shown on demand.
    static inline const wxSize DesignedClientSize{748, 750};

    explicit TMainWindow(TReceiver* Receiver);
    ~TMainWindow() override;

    // Shows a run-time warning and returns once it has been answered: by
    // default the toolkit's modal message box, with no parent. Tests answer
    // it themselves.
    using TWarningBox =
        std::function<void(const wxString& Text, const wxString& Caption, long Style)>;
    void SetWarningBox(TWarningBox WarningBox) { m_warningBox = std::move(WarningBox); }

    bool Show(bool Visible = true) override;

    // Other parts of the window add their commands to it.
    TMainMenu* GetMainMenu() const { return m_menu; }
    // Record… and the recording indicator.
    TRecordingControl* GetRecordingControl() const { return m_recordingControl.get(); }

    // The waterfalls a View menu item shows (the DDC2 item: every channel's);
    // showing or hiding them grows or shrinks the frame by their height, so
    // the rest of the window keeps its size.
    std::vector<TWaterfall*> GetWaterfalls(int MenuId) const;
    void ShowWaterfalls(int MenuId, bool Show);
    bool AreWaterfallsShown(int MenuId) const;
    // For every waterfall alike.
    void SetWaterfallColours(TWaterfallColours Colours);
    void SetWaterfallRange(bool Automatic, int32_t Low, int32_t High);

    // A channel's tuning step: the one chosen, or by its mode while none is
    // (Step 0). The wheel, the arrow keys and clicks on a spectrum tune by it,
    // always through the receiver's setters.
    int32_t GetTuningStep(uint32_t Channel) const;
    int32_t GetChosenTuningStep(uint32_t Channel) const { return m_tuningSteps[Channel]; }
    void SetTuningStep(uint32_t Channel, int32_t Step);
    void TuneBySteps(uint32_t Channel, int Steps);

    // The receiver plays a recording: its controls show below the window, which grows
    // by their height. The window takes the playback handle over.
    void SetPlayback(IVesmerPlayback* Playback);
    // Opens a recording in a new window that takes this one's place; a file that cannot
    // be played is reported and this window stays as it is. Raw: what a raw file holds.
    void OpenRecording(const wxString& Path, const VesmerRawFormat* Raw = nullptr);

    // Where every channel's sound plays: Name is one of the outputs offered,
    // or empty for the system's default; false (and nothing changed) for any
    // other name. The players open again on it.
    void SetSoundOutputs(const std::vector<TSoundOutput>& Outputs);
    bool SetSoundOutput(const std::string& Name);
    std::string GetSoundOutput() const;

    // Remembered settings, per receiver serial: read from Path now (or, with
    // Reset, forgotten), given back through the receiver's setters once the
    // receiver has come on, written back when the window closes.
    void UseSettingsFile(const wxString& Path, bool Reset);
    // Everything remembered, into or out of this receiver's group; Restore
    // returns how many values were there but could not be used.
    void SaveSettings(wxConfigBase& Config) const;
    int RestoreSettings(const wxConfigBase& Config, bool Geometry = true);
    // Back to the state the window was built with; nothing is remembered
    // until the window closes.
    void ResetSettings();

    // Receiver notifications, on the user-interface thread.
    void OnReceiverChange(TReceiverChange Code) override;
    void OnChannelChange(uint32_t Channel, TChannelChange Code) override;
    // Data, on the receiver library's threads.
    void OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width, double Offset) override;
    void OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count, double Width,
                        double Offset) override;
    void OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                         uint32_t Width) override;
    void OnIFSpectrum(const float* Levels, uint32_t Count, double Width, double Offset) override;
    void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) override;
    bool IsSpectrumWanted(TSpectrumStream Stream, uint32_t Channel) override;

private:
    void InitControls();
    // Widens the lists to their entries, as GTK measures them.
    void FitLists();
    // File > Open recording..., when the receiver library can play recordings.
    void AddPlaybackCommands();

    void UpdateAttenuator();
    void UpdatePreamp();
    void UpdatePreselectors();
    void UpdateIFRBW();
    void UpdateActiveChannel();
    void UpdateDDC1Type();
    void UpdateDDC1Frequency();
    void UpdateDDC1RBWList();
    void UpdateDDC1RBW();
    void UpdateDDC2Band();
    void UpdateChannelTune(uint32_t Channel);
    void UpdatePowerState();

    // Switches the receiver with the busy cursor shown and the Power button
    // repainted first, so it shows the new state during the switch.
    void SwitchPower(bool Power);
    void ShowWarning(const wxString& Text);

    void OnToggleButton(wxCommandEvent& Event);
    void OnComboBox(wxCommandEvent& Event);
    void OnRXButton(wxCommandEvent& Event);
    void OnSpectrumTune(TSpectrumTuneEvent& Event);
    void OnTimer(wxTimerEvent& Event);
    void OnQuit(wxCommandEvent& Event);
    void OnViewMenu(wxCommandEvent& Event);
    void OnTuningStepMenu(wxCommandEvent& Event);
    void OnResetSettings(wxCommandEvent& Event);
    void OnSoundOutputMenu(wxCommandEvent& Event);
    void OnClose(wxCloseEvent& Event);
    void ApplySettingsFile();
    void SaveSettingsFile();
    wxString GetSettingsGroup() const;
    void InitTuning();
    // The panel's step and the menu's check follow the channel's step.
    void UpdateTuningStep(uint32_t Channel);
    void OnOpenRecording(wxCommandEvent& Event);
    // The smallest frame: the designed window, the waterfalls shown and the
    // playback's controls.
    wxSize GetSmallestSize() const;

    TReceiver* m_receiver;
    TMainMenu* m_menu;
    wxBoxSizer* m_mainSizer;
    wxBoxSizer* m_ifRowSizer;
    wxBoxSizer* m_frontEndSizer;
    wxBoxSizer* m_rxButtonSizer;
    std::unique_ptr<wxToggleButton*[]> m_rxButtons;
    TSpectrum* m_ifSpectrum;
    wxStaticText* m_attenuatorLabel;
    wxComboBox* m_attenuatorCombo;
    wxToggleButton* m_preampButton;
    wxStaticText* m_preselectorsLabel;
    wxComboBox* m_preselectorLowCombo;
    wxStaticText* m_preselectorDashLabel;
    wxComboBox* m_preselectorHighCombo;
    wxToggleButton* m_powerButton;
    wxStaticText* m_ifRbwLabel;
    wxComboBox* m_ifRbwCombo;
    wxBoxSizer* m_ddc1Sizer;
    wxBoxSizer* m_ddc1RowSizer;
    TSpectrum* m_ddc1Spectrum;
    TWaterfall* m_ddc1Waterfall;
    TWaterfall* m_ifWaterfall;
    wxWindow* m_playbackBar = nullptr;
    wxStaticText* m_ddc1TypeLabel;
    wxComboBox* m_ddc1TypeCombo;
    wxStaticText* m_ddc1RbwLabel;
    wxComboBox* m_ddc1RbwCombo;
    std::unique_ptr<TRXPanel*[]> m_panels;
    TReceiverInfo m_deviceInfo;
    TRXPanel* m_shownPanel;
    wxTimer m_powerTimer;
    wxTimer m_connectionTimer;
    wxTimer m_startTimer;
    TWarningBox m_warningBox;
    std::vector<int32_t> m_tuningSteps;
    std::unique_ptr<TRecordingControl> m_recordingControl;
    std::unique_ptr<TSettingsFile> m_settingsFile;
    bool m_settingsApplied = false;
    std::vector<TSoundOutput> m_soundOutputs;
    // Set once the output has been chosen in this run or given back: only
    // then is it written, so a remembered device that is not there today
    // stays remembered.
    bool m_soundOutputChosen = false;
    // The state at construction, for the way back to the defaults.
    std::unique_ptr<wxConfigBase> m_defaults;

    wxDECLARE_EVENT_TABLE();
};
