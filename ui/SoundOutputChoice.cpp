/*
 * Keeps View > Sound output's checked item and the ALSA wave-out device name in step. Menu id
 * ID_SOUND_OUTPUT stands for the system default, and ID_SOUND_OUTPUT + 1 + i for m_outputs[i]. A
 * menu pick goes through SetSoundOutput, which reopens the channels' sound only when the name
 * really changes, and then marks the output as chosen.
 */
#include "ui/SoundOutputChoice.h"

#include "audio/AlsaWaveOut.h"
#include "ui/ChannelPanels.h"
#include "ui/MainMenu.h"

#include <algorithm>

TSoundOutputChoice::TSoundOutputChoice(wxWindow* Frame, TMainMenu* Menu, TChannelPanels& Channels)
    : m_menu(Menu), m_channels(Channels)
{
    Frame->Bind(wxEVT_MENU, &TSoundOutputChoice::OnSoundOutputMenu, this,
                TMainMenu::ID_SOUND_OUTPUT, TMainMenu::ID_SOUND_OUTPUT_LAST);
}

void TSoundOutputChoice::SetSoundOutputs(const std::vector<TSoundOutput>& Outputs)
{
    m_outputs = Outputs;
    m_menu->SetSoundOutputs(Outputs);
    // The menu offers what it has ids for.
    m_outputs.resize(std::min<size_t>(m_outputs.size(), TMainMenu::ID_SOUND_OUTPUT_LAST -
                                                            TMainMenu::ID_SOUND_OUTPUT));
    // Checks the current device in the new menu; if it is no longer offered, the call returns
    // false and changes nothing.
    SetSoundOutput(GetSoundOutput());
}

bool TSoundOutputChoice::SetSoundOutput(const std::string& Name)
{
    // Only a device the machine offers: the name goes to ALSA, whose names
    // can also describe plugins that write files or start programs.
    int Id = TMainMenu::ID_SOUND_OUTPUT;
    if (!Name.empty())
    {
        auto Found = std::find_if(m_outputs.begin(), m_outputs.end(),
                                  [&](const TSoundOutput& Output) { return Output.Name == Name; });
        if (Found == m_outputs.end())
            return false;
        // For example, the second output, at index 1, gets ID_SOUND_OUTPUT + 2.
        Id += 1 + static_cast<int>(Found - m_outputs.begin());
    }
    m_menu->Check(Id, true);
    // The menu is checked even when nothing changes, but the players are reopened only for a new
    // name.
    if (Name == GetSoundOutput())
        return true;
    GetAlsaWaveOut()->SetDeviceName(Name);
    m_channels.ReopenSound();
    return true;
}

std::string TSoundOutputChoice::GetSoundOutput() const
{
    return GetAlsaWaveOut()->GetDeviceName();
}

void TSoundOutputChoice::OnSoundOutputMenu(wxCommandEvent& Event)
{
    const size_t Index = static_cast<size_t>(Event.GetId() - TMainMenu::ID_SOUND_OUTPUT);
    // Index 0 is the default item, and an id past the trimmed list also falls back to the default.
    SetSoundOutput(Index == 0 || Index > m_outputs.size() ? std::string()
                                                          : m_outputs[Index - 1].Name);
    m_chosen = true;
}
