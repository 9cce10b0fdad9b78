#pragma once

#include <cstdint>
#include <memory>
#include <wx/event.h>
#include <wx/string.h>

class TChannelPanels;
class TChannelTuning;
class TReceiver;
class TSettingsFile;
class TSettingsReader;
class TSoundOutputChoice;
class TWaterfallView;
class wxConfigBase;
class wxFrame;

// The main window's remembered settings, per receiver serial: read from the
// settings file at start (or, with Reset, forgotten), given back through the
// receiver's setters and the window's parts once the receiver has come on,
// written back when the window closes. View > Reset settings returns to the
// state the window was built with.
class TWindowSettings
{
public:
    struct TParts
    {
        TChannelPanels& Channels;
        TChannelTuning& Tuning;
        TWaterfallView& Waterfalls;
        TSoundOutputChoice& Sound;
    };

    // Group: the receiver's group in the settings.
    TWindowSettings(wxFrame* Frame, TReceiver* Receiver, const wxString& Group, TParts Parts);
    TWindowSettings(const TWindowSettings&) = delete;
    TWindowSettings& operator=(const TWindowSettings&) = delete;
    ~TWindowSettings();

    // Keeps the state as it is now as the one a reset returns to.
    void KeepDefaults();

    void UseSettingsFile(const wxString& Path, bool Reset);
    // Gives back what the file holds, once.
    void ApplySettingsFile();
    // Writes the file, once what it held has been given back.
    void SaveSettingsFile();

    // Everything remembered, into or out of this receiver's group; Restore
    // returns how many values were there but could not be used.
    void SaveSettings(wxConfigBase& Config) const;
    int RestoreSettings(const wxConfigBase& Config, bool Geometry = true);
    // Back to the defaults; nothing is remembered until the window closes.
    void ResetSettings();

private:
    void RestoreChannel(TSettingsReader& Read, uint32_t Channel);
    void OnResetSettings(wxCommandEvent& Event);

    wxFrame* m_frame;
    TReceiver* m_receiver;
    wxString m_group;
    TParts m_parts;
    std::unique_ptr<TSettingsFile> m_settingsFile;
    bool m_settingsApplied = false;
    std::unique_ptr<wxConfigBase> m_defaults;
};
