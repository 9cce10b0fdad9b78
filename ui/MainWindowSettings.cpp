// The main window's remembered settings: what it writes when it closes, and
// what it gives back, through the receiver's setters, once the receiver is on.
#include "ui/MainWindow.h"

#include "receiver/Receiver.h"
#include "ui/MainMenu.h"
#include "ui/RXPanel.h"
#include "ui/SettingsFile.h"
#include "ui/Waterfall.h"
#include "ui/WaterfallColours.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <wx/display.h>
#include <wx/fileconf.h>
#include <wx/log.h>

namespace
{

// Reads the values of one group. A value that is there but is not a number
// of the setter's type counts as unusable; anything of the right type goes to
// the setter, which clamps it as it clamps a click.
class TSettingsReader
{
public:
    // Keeps only a reference to Config, so the reader must not outlive it. Each key is appended to
    // Group as it stands to form the path that is read.
    TSettingsReader(const wxConfigBase& Config, const wxString& Group)
        : m_config(Config), m_group(Group)
    {
    }

    // A key that is absent returns false and is not counted. A key that is present but does not
    // read as a long, or falls outside [Min, Max], also returns false and adds one to the unusable
    // count. Value is written only on success, so the caller's variable keeps its old contents
    // otherwise. For example, with Min 0 and Max 1, a stored 2 is counted and returns false.
    bool Number(const wxString& Key, long Min, long Max, long& Value)
    {
        const wxString Path = m_group + Key;
        // Checking for the entry first keeps a merely absent setting out of the unusable count.
        if (!m_config.HasEntry(Path))
            return false;
        long Read = 0;
        // Read fails on text that is not a number. The range test then rejects numbers the
        // setter's type cannot hold.
        if (!m_config.Read(Path, &Read) || Read < Min || Read > Max)
        {
            ++m_unusable;
            return false;
        }
        Value = Read;
        return true;
    }
    // The range check is done in long before narrowing. A stored -5 counts as unusable rather than
    // wrapping to a large unsigned value.
    bool Unsigned(const wxString& Key, uint32_t& Value)
    {
        long Read = 0;
        if (!Number(Key, 0, UINT32_MAX, Read))
            return false;
        Value = static_cast<uint32_t>(Read);
        return true;
    }
    // The same test with the int32_t range, so the cast below cannot lose bits.
    bool Signed(const wxString& Key, int32_t& Value)
    {
        long Read = 0;
        if (!Number(Key, INT32_MIN, INT32_MAX, Read))
            return false;
        Value = static_cast<int32_t>(Read);
        return true;
    }
    // Only 0 and 1 are accepted. A stored 2 counts as unusable rather than reading as true.
    bool Flag(const wxString& Key, bool& Value)
    {
        long Read = 0;
        if (!Number(Key, 0, 1, Read))
            return false;
        Value = Read != 0;
        return true;
    }
    // The same pattern for doubles. A stored value that parses but is NaN or infinite counts as
    // unusable.
    bool Real(const wxString& Key, double& Value)
    {
        const wxString Path = m_group + Key;
        if (!m_config.HasEntry(Path))
            return false;
        double Read = 0;
        if (!m_config.Read(Path, &Read) || !std::isfinite(Read))
        {
            ++m_unusable;
            return false;
        }
        Value = Read;
        return true;
    }
    // The number of present but rejected entries, summed over every read made through this reader.
    int GetUnusable() const { return m_unusable; }

private:
    const wxConfigBase& m_config;
    wxString m_group;
    int m_unusable = 0;
};

// WaterfallMenuIds and WaterfallKeys are parallel arrays. Index i pairs a View menu id with its
// key, and both SaveSettings and RestoreSettings walk them by index, so the two arrays must keep
// the same length and order.
const int WaterfallMenuIds[] = {TMainMenu::ID_DDC1_WATERFALL, TMainMenu::ID_DDC2_WATERFALL,
                                TMainMenu::ID_IF_WATERFALL};
const char* const WaterfallKeys[] = {"Waterfall/DDC1", "Waterfall/DDC2", "Waterfall/IF"};
// The sound output belongs to the computer, not to a receiver.
const char* const SoundOutputKey = "/Sound/Output";

} // namespace

// Settings are grouped by the receiver's serial number, so each receiver keeps its own values in
// the same file.
wxString TMainWindow::GetSettingsGroup() const
{
    return TSettingsFile::GetReceiverGroup(m_deviceInfo.SerialNumber.c_str(),
                                           m_deviceInfo.SerialNumber.size());
}

void TMainWindow::SaveSettings(wxConfigBase& Config) const
{
    const wxString Group = GetSettingsGroup();
    // The group is cleared before writing, so keys no longer written do not linger from an earlier
    // save. The absolute sound output key lies outside the group and is not touched here.
    Config.DeleteGroup(Group);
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

    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
    {
        // Each channel's values sit under "ChannelN/". For example, channel 1's mode is written to
        // Group + "Channel1/Mode".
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
        // The squelch state and level live in the channel's panel, not in the receiver, so they
        // are read from m_panels.
        Put("Squelch", m_panels[Channel]->IsSquelchEnabled());
        Put("SquelchLevel", m_panels[Channel]->GetSquelchLevel());
        Put("AudioFilter", m_receiver->IsAudioFilterEnabled(Channel));
        uint32_t FilterLow = 0;
        uint32_t FilterHigh = 0;
        double Deemphasis = 0;
        m_receiver->GetAudioFilter(Channel, &FilterLow, &FilterHigh, &Deemphasis);
        Put("AudioFilterLow", FilterLow);
        Put("AudioFilterHigh", FilterHigh);
        // Written directly rather than through Put, because Put takes a long and would truncate
        // the fractional part.
        Config.Write(Group + Prefix + "Deemphasis", Deemphasis);
        Put("DDC2RBW", m_receiver->GetDDC2RBW(Channel));
        Put("AudioRBW", m_receiver->GetAudioRBW(Channel));
        Put("TuningStep", m_tuningSteps[Channel]);
    }

    // The shown states are written as 0 or 1, which is exactly what TSettingsReader::Flag accepts
    // when they are read back.
    for (size_t Index = 0; Index < std::size(WaterfallMenuIds); ++Index)
        Write(WaterfallKeys[Index], AreWaterfallsShown(WaterfallMenuIds[Index]));
    // Only the DDC1 waterfall's look is saved. SetWaterfallColours and SetWaterfallRange apply one
    // setting to every waterfall, so DDC1's stands for all of them.
    Write("Waterfall/Colours", static_cast<long>(m_ddc1Waterfall->GetColours()));
    Write("Waterfall/Automatic", m_ddc1Waterfall->IsAutoRange());
    Write("Waterfall/Low", m_ddc1Waterfall->GetManualLow());
    Write("Waterfall/High", m_ddc1Waterfall->GetManualHigh());

    // The frame's position but the client size are saved. RestoreSettings sets the client size and
    // moves the frame, which matches this pairing.
    const wxPoint Position = GetPosition();
    const wxSize Client = GetClientSize();
    Write("Window/X", Position.x);
    Write("Window/Y", Position.y);
    Write("Window/Width", Client.x);
    Write("Window/Height", Client.y);

    // The sound output is written only after a user or file choice, so an unchosen default never
    // overwrites an entry already in the file.
    if (m_soundOutputChosen)
        Config.Write(SoundOutputKey, wxString::FromUTF8(GetSoundOutput().c_str()));
}

// Returns how many entries were present but unusable, including a sound output that is not
// offered. Missing keys leave their setting as it is. With Geometry false, the window's size and
// position are left alone.
int TMainWindow::RestoreSettings(const wxConfigBase& Config, bool Geometry)
{
    // The toolkit would show its own complaints about a value in a box.
    wxLogNull Quiet;
    // One reader is used for every key, so its unusable count covers the whole restore.
    TSettingsReader Read(Config, GetSettingsGroup());
    uint32_t Value = 0;
    uint32_t Other = 0;
    int32_t Signed = 0;
    bool Flag = false;

    // The front end and DDC1 first: the channels lie inside DDC1's band.
    if (Read.Unsigned("Attenuator", Value))
        m_receiver->SetAttenuator(Value);
    if (Read.Flag("Preamp", Flag))
        m_receiver->SetPreamp(Flag);
    // Both bounds are needed for the call. Because && short-circuits, a missing low bound means
    // the high bound is never read, and so is never counted even if it is bad.
    if (Read.Unsigned("PreselectorLow", Value) && Read.Unsigned("PreselectorHigh", Other))
        m_receiver->SetPreselectors(Value, Other);
    if (Read.Unsigned("IFRBW", Value))
        m_receiver->SetIFRBW(Value);
    if (Read.Unsigned("DDC1Type", Value))
        m_receiver->SetDDC1Type(Value);
    // Read as signed because the DDC1 frequency is taken as an int32_t.
    if (Read.Signed("DDC1Frequency", Signed))
        m_receiver->SetDDC1Frequency(Signed);
    if (Read.Unsigned("DDC1RBW", Value))
        m_receiver->SetDDC1RBW(Value);

    // The channel keys follow the same "ChannelN/" prefix that SaveSettings wrote.
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
    {
        const wxString Prefix = wxString::Format("Channel%u/", Channel);
        // The mode before what depends on it (the bandwidth's range).
        if (Read.Unsigned(Prefix + "Mode", Value))
            m_receiver->SetDemodulatorMode(Channel, Value);
        // The DDC2 frequency and the demodulator offset are set before the frequency check below,
        // which then compares against their combined result.
        if (Read.Signed(Prefix + "DDC2Frequency", Signed))
            m_receiver->SetDDC2Frequency(Channel, Signed);
        if (Read.Signed(Prefix + "DemodulatorOffset", Signed))
            m_receiver->SetDemodulatorOffset(Channel, Signed);
        // The frequency heard has the last word where the two above did not
        // reach it.
        if (Read.Signed(Prefix + "Frequency", Signed) &&
            m_receiver->GetFrequency(Channel) != Signed)
            m_receiver->SetFrequency(Channel, Signed);
        // The bandwidth comes after the mode, which was set at the top of the loop.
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
        // The squelch goes back to the panel, which is where SaveSettings read it from.
        if (Read.Flag(Prefix + "Squelch", Flag))
            m_panels[Channel]->SetSquelchEnabled(Flag);
        if (Read.Signed(Prefix + "SquelchLevel", Signed))
            m_panels[Channel]->SetSquelchLevel(Signed);
        if (Read.Flag(Prefix + "AudioFilter", Flag))
            m_receiver->EnableAudioFilter(Channel, Flag);
        double Deemphasis = 0;
        // All three values must be present and usable for the filter to be set. If an earlier one
        // fails, the later ones are not read or counted.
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
            SetTuningStep(Channel, Signed);
    }
    // The active channel is set after every channel's own settings have been restored.
    if (Read.Unsigned("ActiveChannel", Value))
        m_receiver->SetActiveChannel(Value);

    for (size_t Index = 0; Index < std::size(WaterfallMenuIds); ++Index)
        if (Read.Flag(WaterfallKeys[Index], Flag))
            ShowWaterfalls(WaterfallMenuIds[Index], Flag);
    long Number = 0;
    // The bound of Count - 1 guarantees that the cast yields one of the enumerators.
    if (Read.Number("Waterfall/Colours", 0, static_cast<long>(TWaterfallColours::Count) - 1,
                    Number))
        SetWaterfallColours(static_cast<TWaterfallColours>(Number));
    // The levels the dialog offers.
    long Low = 0;
    long High = 0;
    // Automatic, Low and High must all be present. The level bounds of -200 to 50 match those the
    // View menu's levels dialog accepts.
    if (Read.Flag("Waterfall/Automatic", Flag) && Read.Number("Waterfall/Low", -200, 50, Low) &&
        Read.Number("Waterfall/High", -200, 50, High))
        SetWaterfallRange(Flag, Low, High);

    // ResetSettings passes false here, so a reset keeps the window where it is.
    if (Geometry)
    {
        // Never smaller than the window needs, and only where a screen shows
        // its top left corner.
        long Width = 0;
        long Height = 0;
        if (Read.Number("Window/Width", 0, 100000, Width) &&
            Read.Number("Window/Height", 0, 100000, Height))
        {
            // The minimum frame size is converted to a client size, so a saved size smaller than
            // the window needs is raised. For example, a saved width of 100 against a least width
            // of 640 gives 640.
            const wxSize Least = WindowToClientSize(GetMinSize());
            SetClientSize(std::max<int>(Width, Least.x), std::max<int>(Height, Least.y));
        }
        long X = 0;
        long Y = 0;
        // The move is made only if some display contains the point 20 pixels inside the saved
        // corner. A position saved on a screen that is no longer attached leaves the window where
        // it is.
        if (Read.Number("Window/X", -100000, 100000, X) &&
            Read.Number("Window/Y", -100000, 100000, Y) &&
            wxDisplay::GetFromPoint(wxPoint(X + 20, Y + 20)) != wxNOT_FOUND)
            Move(X, Y);
    }
    // The sound output key is absolute, so it is read outside the reader and its failure is added
    // to the count by hand.
    int Unusable = Read.GetUnusable();
    wxString Output;
    if (Config.Read(SoundOutputKey, &Output))
    {
        // SetSoundOutput returns false for a name that is not among the outputs offered. Such a
        // name is counted as unusable and not remembered as chosen.
        if (SetSoundOutput(Output.utf8_string()))
            m_soundOutputChosen = true;
        else
            ++Unusable;
    }
    return Unusable;
}

// Replaces any earlier settings file. Reset starts the file afresh, while Load reads what it
// holds.
void TMainWindow::UseSettingsFile(const wxString& Path, bool Reset)
{
    m_settingsFile = std::make_unique<TSettingsFile>(Path);
    if (Reset)
        m_settingsFile->Reset();
    else
        m_settingsFile->Load();
}

// Does nothing without a settings file. Otherwise it marks the settings as applied, which allows
// SaveSettingsFile to write them later.
void TMainWindow::ApplySettingsFile()
{
    if (!m_settingsFile)
        return;
    m_settingsFile->AddUnusable(RestoreSettings(m_settingsFile->GetConfig()));
    m_settingsFile->Report();
    m_settingsApplied = true;
}

// Restores from the defaults without touching geometry. The empty name selects the first sound
// menu item, and clearing m_soundOutputChosen keeps SaveSettings from writing the sound key.
void TMainWindow::ResetSettings()
{
    RestoreSettings(*m_defaults, false);
    SetSoundOutput(std::string());
    m_soundOutputChosen = false;
    // With the waterfalls hidden again, the smallest frame is the designed one.
    SetSize(GetMinSize());
    // Without a settings file, the reset changes only the running window.
    if (m_settingsFile)
        m_settingsFile->Reset();
}

void TMainWindow::OnResetSettings(wxCommandEvent&)
{
    ResetSettings();
}

// The settings file is released after saving, so any later call, such as OnClose after
// OpenRecording has already saved, returns at once.
void TMainWindow::SaveSettingsFile()
{
    // Before the remembered settings have been given back there is nothing
    // of the user's to keep, and the file must not lose what it holds.
    if (!m_settingsFile || !m_settingsApplied)
        return;
    SaveSettings(m_settingsFile->GetConfig());
    m_settingsFile->Save();
    m_settingsFile.reset();
}

// Saving happens before the event is passed on. SaveSettingsFile itself makes a second save a
// no-op.
void TMainWindow::OnClose(wxCloseEvent& Event)
{
    SaveSettingsFile();
    // The toolkit's own handling: the window is destroyed.
    Event.Skip();
}
