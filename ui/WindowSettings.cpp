/*
 * Saves, restores and resets the main window's state under one receiver's group of a wxConfigBase.
 * SaveSettings reads the receiver, the channel panels, tuning, waterfalls, frame and sound choice,
 * and writes them as keys under the group. RestoreSettings reads the same keys through
 * TSettingsReader and gives each value it finds back to its setter, with settings that bound
 * others set first. It returns how many values could not be used. KeepDefaults saves the current
 * state into a config with no file behind it, which ResetSettings restores from. The settings file
 * is loaded by UseSettingsFile and applied once by ApplySettingsFile. SaveSettingsFile writes it
 * only after that.
 */
#include "ui/WindowSettings.h"

#include "receiver/Receiver.h"
#include "ui/ChannelPanels.h"
#include "ui/ChannelTuning.h"
#include "ui/MainMenu.h"
#include "ui/RXPanel.h"
#include "ui/SettingsFile.h"
#include "ui/SettingsReader.h"
#include "ui/SoundOutputChoice.h"
#include "ui/WaterfallColours.h"
#include "ui/WaterfallView.h"

#include <algorithm>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/frame.h>
#include <wx/log.h>

namespace
{

// Same order as TWaterfallView::MenuIds: index i of one belongs to index i of the other.
const char* const WaterfallKeys[] = {"Waterfall/DDC1", "Waterfall/DDC2", "Waterfall/IF"};
// The sound output belongs to the computer, not to a receiver.
const char* const SoundOutputKey = "/Sound/Output";

} // namespace

TWindowSettings::TWindowSettings(wxFrame* Frame, TReceiver* Receiver, const wxString& Group,
                                 TParts Parts)
    : m_frame(Frame), m_receiver(Receiver), m_group(Group), m_parts(Parts)
{
    // View > Reset settings goes straight to ResetSettings.
    Frame->Bind(wxEVT_MENU, &TWindowSettings::OnResetSettings, this, TMainMenu::ID_RESET_SETTINGS);
}

TWindowSettings::~TWindowSettings() = default;

void TWindowSettings::KeepDefaults()
{
    // With no file names and no style flags, the defaults live only in this object.
    m_defaults = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString,
                                                wxEmptyString, 0);
    // This captures the state at the time of the call, so calling it after ApplySettingsFile would
    // make the file's values the defaults.
    SaveSettings(*m_defaults);
}

void TWindowSettings::SaveSettings(wxConfigBase& Config) const
{
    const wxString& Group = m_group;
    // The group is cleared first so that keys no longer written, such as those of channels beyond
    // the current count, do not linger.
    Config.DeleteGroup(Group);
    // Bools and unsigned values are all written through long.
    auto Write = [&](const wxString& Key, long Value) { Config.Write(Group + Key, Value); };

    Write("Attenuator", m_receiver->GetAttenuator());
    Write("Preamp", m_receiver->GetPreamp());
    uint32_t Low = 0;
    uint32_t High = 0;
    m_receiver->GetPreselectors(&Low, &High);
    Write("PreselectorLow", Low);
    Write("PreselectorHigh", High);
    Write("IFRBW", m_receiver->GetIFRBW());
    Write("DDC1Type", m_receiver->GetDDC1Type());
    Write("DDC1Frequency", m_receiver->GetDDC1Frequency());
    Write("DDC1RBW", m_receiver->GetDDC1RBW());
    Write("ActiveChannel", m_receiver->GetActiveChannel());

    for (uint32_t Channel = 0; Channel < m_parts.Channels.GetCount(); Channel++)
    {
        const TRXPanel* Panel = m_parts.Channels.GetPanel(Channel);
        // E.g. channel 2 writes keys such as Channel2/Mode within the group.
        const wxString Prefix = wxString::Format("Channel%u/", Channel);
        auto Put = [&](const wxString& Key, long Value) { Write(Prefix + Key, Value); };
        Put("DDC2Frequency", m_receiver->GetDDC2Frequency(Channel));
        Put("DemodulatorOffset", m_receiver->GetDemodulatorOffset(Channel));
        Put("Frequency", m_receiver->GetFrequency(Channel));
        Put("Mode", m_receiver->GetDemodulatorMode(Channel));
        Put("Bandwidth", m_receiver->GetDemodulatorBandwidth(Channel));
        Put("AMSSideband", m_receiver->GetAMSSideband(Channel));
        Put("DSBSideband", m_receiver->GetDSBSideband(Channel));
        Put("ISBSideband", m_receiver->GetISBSideband(Channel));
        Put("CWTone", m_receiver->GetCWTone(Channel));
        Put("AGC", m_receiver->GetAGC(Channel));
        Put("Gain", m_receiver->GetGain(Channel));
        Put("Volume", m_receiver->GetVolume(Channel));
        Put("Mute", m_receiver->IsMuted(Channel));
        Put("Squelch", Panel->IsSquelchEnabled());
        Put("SquelchLevel", Panel->GetSquelchLevel());
        Put("AudioFilter", m_receiver->IsAudioFilterEnabled(Channel));
        uint32_t FilterLow = 0;
        uint32_t FilterHigh = 0;
        double Deemphasis = 0;
        m_receiver->GetAudioFilter(Channel, &FilterLow, &FilterHigh, &Deemphasis);
        Put("AudioFilterLow", FilterLow);
        Put("AudioFilterHigh", FilterHigh);
        // Deemphasis is a double, so it is written directly rather than through the long-only Put.
        Config.Write(Group + Prefix + "Deemphasis", Deemphasis);
        Put("DDC2RBW", m_receiver->GetDDC2RBW(Channel));
        Put("AudioRBW", m_receiver->GetAudioRBW(Channel));
        Put("TuningStep", m_parts.Tuning.GetChosenTuningStep(Channel));
    }

    const TWaterfallView& Waterfalls = m_parts.Waterfalls;
    for (size_t Index = 0; Index < std::size(TWaterfallView::MenuIds); ++Index)
        Write(WaterfallKeys[Index], Waterfalls.AreWaterfallsShown(TWaterfallView::MenuIds[Index]));
    Write("Waterfall/Colours", static_cast<long>(Waterfalls.GetColours()));
    Write("Waterfall/Automatic", Waterfalls.IsAutoRange());
    Write("Waterfall/Low", Waterfalls.GetManualLow());
    Write("Waterfall/High", Waterfalls.GetManualHigh());

    const wxPoint Position = m_frame->GetPosition();
    // The position is the frame's outer corner, but the size saved is the client area, which
    // RestoreSettings gives back with SetClientSize.
    const wxSize Client = m_frame->GetClientSize();
    Write("Window/X", Position.x);
    Write("Window/Y", Position.y);
    Write("Window/Width", Client.x);
    Write("Window/Height", Client.y);

    // The sound output is written only once the user has chosen one. It goes under an absolute
    // key, outside the receiver's group.
    if (m_parts.Sound.IsChosen())
        Config.Write(SoundOutputKey, wxString::FromUTF8(m_parts.Sound.GetSoundOutput().c_str()));
}

void TWindowSettings::RestoreChannel(TSettingsReader& Read, uint32_t Channel)
{
    TRXPanel* Panel = m_parts.Channels.GetPanel(Channel);
    const wxString Prefix = wxString::Format("Channel%u/", Channel);
    uint32_t Value = 0;
    uint32_t Other = 0;
    int32_t Signed = 0;
    bool Flag = false;
    // The mode before what depends on it (the bandwidth's range).
    if (Read.Unsigned(Prefix + "Mode", Value))
        m_receiver->SetDemodulatorMode(Channel, Value);
    if (Read.Signed(Prefix + "DDC2Frequency", Signed))
        m_receiver->SetDDC2Frequency(Channel, Signed);
    if (Read.Signed(Prefix + "DemodulatorOffset", Signed))
        m_receiver->SetDemodulatorOffset(Channel, Signed);
    // The frequency heard has the last word where the two above did not
    // reach it.
    if (Read.Signed(Prefix + "Frequency", Signed) && m_receiver->GetFrequency(Channel) != Signed)
        m_receiver->SetFrequency(Channel, Signed);
    if (Read.Unsigned(Prefix + "Bandwidth", Value))
        m_receiver->SetDemodulatorBandwidth(Channel, Value);
    if (Read.Signed(Prefix + "AMSSideband", Signed))
        m_receiver->SetAMSSideband(Channel, Signed);
    if (Read.Signed(Prefix + "DSBSideband", Signed))
        m_receiver->SetDSBSideband(Channel, Signed);
    if (Read.Signed(Prefix + "ISBSideband", Signed))
        m_receiver->SetISBSideband(Channel, Signed);
    if (Read.Signed(Prefix + "CWTone", Signed))
        m_receiver->SetCWTone(Channel, Signed);
    if (Read.Unsigned(Prefix + "AGC", Value))
        m_receiver->SetAGC(Channel, Value);
    if (Read.Signed(Prefix + "Gain", Signed))
        m_receiver->SetGain(Channel, Signed);
    if (Read.Unsigned(Prefix + "Volume", Value))
        m_receiver->SetVolume(Channel, Value);
    if (Read.Flag(Prefix + "Mute", Flag))
        m_receiver->SetMute(Channel, Flag);
    if (Read.Flag(Prefix + "Squelch", Flag))
        Panel->SetSquelchEnabled(Flag);
    if (Read.Signed(Prefix + "SquelchLevel", Signed))
        Panel->SetSquelchLevel(Signed);
    if (Read.Flag(Prefix + "AudioFilter", Flag))
        m_receiver->EnableAudioFilter(Channel, Flag);
    double Deemphasis = 0;
    // The filter is set only when all three values read, because SetAudioFilter takes them
    // together.
    if (Read.Unsigned(Prefix + "AudioFilterLow", Value) &&
        Read.Unsigned(Prefix + "AudioFilterHigh", Other) &&
        Read.Real(Prefix + "Deemphasis", Deemphasis))
        m_receiver->SetAudioFilter(Channel, Value, Other, Deemphasis);
    if (Read.Unsigned(Prefix + "DDC2RBW", Value))
        m_receiver->SetDDC2RBW(Channel, Value);
    if (Read.Unsigned(Prefix + "AudioRBW", Value))
        m_receiver->SetAudioRBW(Channel, Value);
    // Only the steps offered are taken; anything else follows the mode.
    if (Read.Signed(Prefix + "TuningStep", Signed))
        m_parts.Tuning.SetTuningStep(Channel, Signed);
}

int TWindowSettings::RestoreSettings(const wxConfigBase& Config, bool Geometry)
{
    // The toolkit would show its own complaints about a value in a box.
    wxLogNull Quiet;
    // The reader counts values it finds but cannot use; GetUnusable reports that count at the end.
    TSettingsReader Read(Config, m_group);
    uint32_t Value = 0;
    uint32_t Other = 0;
    int32_t Signed = 0;
    bool Flag = false;

    // The front end and DDC1 first: the channels lie inside DDC1's band.
    if (Read.Unsigned("Attenuator", Value))
        m_receiver->SetAttenuator(Value);
    if (Read.Flag("Preamp", Flag))
        m_receiver->SetPreamp(Flag);
    // The two preselectors are set as a pair or not at all.
    if (Read.Unsigned("PreselectorLow", Value) && Read.Unsigned("PreselectorHigh", Other))
        m_receiver->SetPreselectors(Value, Other);
    if (Read.Unsigned("IFRBW", Value))
        m_receiver->SetIFRBW(Value);
    if (Read.Unsigned("DDC1Type", Value))
        m_receiver->SetDDC1Type(Value);
    if (Read.Signed("DDC1Frequency", Signed))
        m_receiver->SetDDC1Frequency(Signed);
    if (Read.Unsigned("DDC1RBW", Value))
        m_receiver->SetDDC1RBW(Value);

    // Every channel is restored before the active channel is chosen.
    for (uint32_t Channel = 0; Channel < m_parts.Channels.GetCount(); Channel++)
        RestoreChannel(Read, Channel);
    if (Read.Unsigned("ActiveChannel", Value))
        m_receiver->SetActiveChannel(Value);

    TWaterfallView& Waterfalls = m_parts.Waterfalls;
    // Each list shown grows the window through ShowWaterfalls before the geometry below sets the
    // client size.
    for (size_t Index = 0; Index < std::size(TWaterfallView::MenuIds); ++Index)
        if (Read.Flag(WaterfallKeys[Index], Flag))
            Waterfalls.ShowWaterfalls(TWaterfallView::MenuIds[Index], Flag);
    long Number = 0;
    // Only values that name a map, 0 to Count - 1, are taken.
    if (Read.Number("Waterfall/Colours", 0, static_cast<long>(TWaterfallColours::Count) - 1,
                    Number))
        Waterfalls.SetWaterfallColours(static_cast<TWaterfallColours>(Number));
    // The levels the dialog offers.
    long Low = 0;
    long High = 0;
    // Automatic, Low and High apply together or not at all.
    if (Read.Flag("Waterfall/Automatic", Flag) && Read.Number("Waterfall/Low", -200, 50, Low) &&
        Read.Number("Waterfall/High", -200, 50, High))
        Waterfalls.SetWaterfallRange(Flag, Low, High);

    if (Geometry)
    {
        // Never smaller than the window needs, and only where a screen shows
        // its top left corner.
        long Width = 0;
        long Height = 0;
        if (Read.Number("Window/Width", 0, 100000, Width) &&
            Read.Number("Window/Height", 0, 100000, Height))
        {
            // The minimum is a window size, so it is converted to a client size before comparing.
            // E.g. a saved width of 300 with a least client width of 800 restores 800.
            const wxSize Least = m_frame->WindowToClientSize(m_frame->GetMinSize());
            m_frame->SetClientSize(std::max<int>(Width, Least.x), std::max<int>(Height, Least.y));
        }
        long X = 0;
        long Y = 0;
        if (Read.Number("Window/X", -100000, 100000, X) &&
            Read.Number("Window/Y", -100000, 100000, Y) &&
            wxDisplay::GetFromPoint(wxPoint(X + 20, Y + 20)) != wxNOT_FOUND)
            m_frame->Move(X, Y);
    }
    int Unusable = Read.GetUnusable();
    wxString Output;
    // The sound output is read outside the reader, so an output the chooser rejects is counted
    // here by hand.
    if (Config.Read(SoundOutputKey, &Output))
    {
        if (m_parts.Sound.SetSoundOutput(Output.utf8_string()))
            m_parts.Sound.SetChosen(true);
        else
            ++Unusable;
    }
    return Unusable;
}

void TWindowSettings::UseSettingsFile(const wxString& Path, bool Reset)
{
    m_settingsFile = std::make_unique<TSettingsFile>(Path);
    if (Reset)
        m_settingsFile->Reset();
    else
        m_settingsFile->Load();
}

void TWindowSettings::ApplySettingsFile()
{
    if (!m_settingsFile)
        return;
    // The values the reader could not use are added to the file's own count before Report.
    m_settingsFile->AddUnusable(RestoreSettings(m_settingsFile->GetConfig()));
    m_settingsFile->Report();
    // SaveSettingsFile checks this flag.
    m_settingsApplied = true;
}

void TWindowSettings::ResetSettings()
{
    // With Geometry false, the defaults' position and size are not restored; the size is set below
    // instead.
    RestoreSettings(*m_defaults, false);
    // The sound choice is cleared after the restore, whatever the defaults held for it.
    m_parts.Sound.SetSoundOutput(std::string());
    m_parts.Sound.SetChosen(false);
    // With the waterfalls hidden again, the smallest frame is the designed one.
    m_frame->SetSize(m_frame->GetMinSize());
    if (m_settingsFile)
        m_settingsFile->Reset();
}

void TWindowSettings::OnResetSettings(wxCommandEvent&)
{
    ResetSettings();
}

void TWindowSettings::SaveSettingsFile()
{
    // Before the remembered settings have been given back there is nothing
    // of the user's to keep, and the file must not lose what it holds.
    if (!m_settingsFile || !m_settingsApplied)
        return;
    SaveSettings(m_settingsFile->GetConfig());
    m_settingsFile->Save();
    // Releasing the file makes any later SaveSettingsFile return at once, so a file is written at
    // most once.
    m_settingsFile.reset();
}
