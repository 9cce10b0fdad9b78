#pragma once

#include "audio/SoundOutputs.h"
#include "receiver/RawRecordingFormat.h"
#include "receiver/ReceiverCallback.h"
#include "receiver/ReceiverInfo.h"
#include "ui/ChannelTuning.h"
#include "ui/SoundOutputChoice.h"
#include "ui/WaterfallView.h"
#include "ui/WindowIds.h"
#include "ui/WindowSettings.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include <wx/frame.h>
#include <wx/timer.h>

class TBandDisplay;
class TChannelPanels;
class TFrontEndRow;
class TMainMenu;
class TOpenRecordingCommand;
class TRecordingPlayback;
class TRecordingControl;
class TReceiver;
class TSpectrumTuneEvent;
class TWaterfall;
enum class TWaterfallColours;
class wxBoxSizer;
class wxConfigBase;
class wxComboBox;
class wxStaticText;

// The program's one frame: the channel buttons, the selected channel's panel,
// the DDC1 row and spectrum, the IF row and spectrum and the front-end row,
// and the menu bar above them. Its parts do the work of each; the window
// builds them, lays them out and passes the receiver's notifications on.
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
    // Control and timer ids (WindowIds); the channel buttons take consecutive
    // ids from ID_RX_BUTTON.
    enum
    {
        ID_POWER = WindowIds::Power,
        ID_ATTENUATOR = WindowIds::Attenuator,
        ID_PREAMP = WindowIds::Preamp,
        ID_PRESELECTOR_LOW = WindowIds::PreselectorLow,
        ID_PRESELECTOR_HIGH = WindowIds::PreselectorHigh,
        ID_IF_RBW = WindowIds::IFRBW,
        ID_IF_SPECTRUM = WindowIds::IFSpectrum,
        ID_POWER_TIMER = WindowIds::PowerTimer,
        ID_CONNECTION_TIMER = WindowIds::ConnectionTimer,
        ID_START_TIMER = WindowIds::StartTimer,
        ID_DDC1_SPECTRUM = WindowIds::DDC1Spectrum,
        ID_DDC1_TYPE = WindowIds::DDC1Type,
        ID_DDC1_RBW = WindowIds::DDC1RBW,
        ID_RX_BUTTON = WindowIds::RXButton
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
    const TWarningBox& GetWarningBox() const { return m_warningBox; }
    // An error the user caused (a file that cannot be opened), through the
    // warning box, or a message box over this window.
    void ShowError(const wxString& Text, const wxString& Caption);

    bool Show(bool Visible = true) override;

    // Other parts of the window add their commands to it.
    TMainMenu* GetMainMenu() const { return m_menu; }
    // Record… and the recording indicator.
    TRecordingControl* GetRecordingControl() const { return m_recordingControl.get(); }

    // The waterfalls a View menu item shows (the DDC2 item: every channel's);
    // showing or hiding them grows or shrinks the frame by their height, so
    // the rest of the window keeps its size.
    std::vector<TWaterfall*> GetWaterfalls(int MenuId) const
    {
        return m_waterfalls->GetWaterfalls(MenuId);
    }
    void ShowWaterfalls(int MenuId, bool Show) { m_waterfalls->ShowWaterfalls(MenuId, Show); }
    bool AreWaterfallsShown(int MenuId) const { return m_waterfalls->AreWaterfallsShown(MenuId); }
    // For every waterfall alike.
    void SetWaterfallColours(TWaterfallColours Colours)
    {
        m_waterfalls->SetWaterfallColours(Colours);
    }
    void SetWaterfallRange(bool Automatic, int32_t Low, int32_t High)
    {
        m_waterfalls->SetWaterfallRange(Automatic, Low, High);
    }

    // A channel's tuning step: the one chosen, or by its mode while none is
    // (Step 0). The wheel, the arrow keys and clicks on a spectrum tune by it,
    // always through the receiver's setters.
    int32_t GetTuningStep(uint32_t Channel) const { return m_tuning->GetTuningStep(Channel); }
    int32_t GetChosenTuningStep(uint32_t Channel) const
    {
        return m_tuning->GetChosenTuningStep(Channel);
    }
    void SetTuningStep(uint32_t Channel, int32_t Step) { m_tuning->SetTuningStep(Channel, Step); }
    void TuneBySteps(uint32_t Channel, int Steps) { m_tuning->TuneBySteps(Channel, Steps); }

    // The receiver plays a recording: its controls show below the window, which grows
    // by their height. The window takes the playback handle over.
    void SetPlayback(std::unique_ptr<TRecordingPlayback> Playback);
    // What File > Open recording… does with the file chosen (Raw: what a raw
    // file holds): the application's to decide.
    using TOpenRecording =
        std::function<void(const wxString& Path, const TRawRecordingFormat* Raw)>;
    void SetOpenRecording(TOpenRecording Open);

    // Where every channel's sound plays: Name is one of the outputs offered,
    // or empty for the system's default; false (and nothing changed) for any
    // other name. The players open again on it.
    void SetSoundOutputs(const std::vector<TSoundOutput>& Outputs)
    {
        m_sound->SetSoundOutputs(Outputs);
    }
    bool SetSoundOutput(const std::string& Name) { return m_sound->SetSoundOutput(Name); }
    std::string GetSoundOutput() const { return m_sound->GetSoundOutput(); }

    // Remembered settings, per receiver serial: read from Path now (or, with
    // Reset, forgotten), given back through the receiver's setters once the
    // receiver has come on, written back when the window closes.
    void UseSettingsFile(const wxString& Path, bool Reset)
    {
        m_settings->UseSettingsFile(Path, Reset);
    }
    // Everything remembered, into or out of this receiver's group; Restore
    // returns how many values were there but could not be used.
    void SaveSettings(wxConfigBase& Config) const { m_settings->SaveSettings(Config); }
    int RestoreSettings(const wxConfigBase& Config, bool Geometry = true)
    {
        return m_settings->RestoreSettings(Config, Geometry);
    }
    // Back to the state the window was built with; nothing is remembered
    // until the window closes.
    void ResetSettings() { m_settings->ResetSettings(); }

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

    void UpdateActiveChannel();
    void UpdateDDC1Type();
    void UpdateDDC1Frequency();
    void UpdateDDC2Band();
    void UpdateChannelTune(uint32_t Channel);
    void UpdatePowerState();

    void ShowWarning(const wxString& Text);
    // The frame grows (or shrinks) by Height, so the designed window keeps
    // its size.
    void GrowBy(int Height);
    // The smallest frame: the designed window, the waterfalls shown and the
    // playback's controls.
    wxSize GetSmallestSize() const;

    void OnComboBox(wxCommandEvent& Event);
    void OnSpectrumTune(TSpectrumTuneEvent& Event);
    void OnTimer(wxTimerEvent& Event);
    void OnQuit(wxCommandEvent& Event);
    void OnClose(wxCloseEvent& Event);

    TReceiver* m_receiver;
    TReceiverInfo m_deviceInfo;
    TMainMenu* m_menu = nullptr;
    wxBoxSizer* m_mainSizer;
    wxStaticText* m_ddc1TypeLabel;
    wxComboBox* m_ddc1TypeCombo;
    wxWindow* m_playbackBar = nullptr;
    std::unique_ptr<TChannelPanels> m_channels;
    std::unique_ptr<TBandDisplay> m_ddc1;
    std::unique_ptr<TBandDisplay> m_if;
    std::unique_ptr<TFrontEndRow> m_frontEnd;
    std::unique_ptr<TOpenRecordingCommand> m_openRecording;
    std::unique_ptr<TRecordingControl> m_recordingControl;
    std::unique_ptr<TChannelTuning> m_tuning;
    std::unique_ptr<TSoundOutputChoice> m_sound;
    std::unique_ptr<TWaterfallView> m_waterfalls;
    std::unique_ptr<TWindowSettings> m_settings;
    wxTimer m_powerTimer;
    wxTimer m_connectionTimer;
    wxTimer m_startTimer;
    TWarningBox m_warningBox;
};
