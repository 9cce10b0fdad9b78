// The main window's choice of sound output, from View > Sound output.
#include "ui/MainWindow.h"

#include "audio/AlsaWaveOut.h"
#include "ui/MainMenu.h"
#include "ui/RXPanel.h"

#include <algorithm>

void TMainWindow::SetSoundOutputs(const std::vector<TSoundOutput>& Outputs)
{
    m_soundOutputs = Outputs;
    m_menu->SetSoundOutputs(Outputs);
    // The menu offers what it has ids for.
    m_soundOutputs.resize(std::min<size_t>(m_soundOutputs.size(), TMainMenu::ID_SOUND_OUTPUT_LAST -
                                                                      TMainMenu::ID_SOUND_OUTPUT));
    SetSoundOutput(GetSoundOutput());
}

bool TMainWindow::SetSoundOutput(const std::string& Name)
{
    // Only a device the machine offers: the name goes to ALSA, whose names
    // can also describe plugins that write files or start programs.
    int Id = TMainMenu::ID_SOUND_OUTPUT;
    if (!Name.empty())
    {
        auto Found = std::find_if(m_soundOutputs.begin(), m_soundOutputs.end(),
                                  [&](const TSoundOutput& Output) { return Output.Name == Name; });
        if (Found == m_soundOutputs.end())
            return false;
        Id += 1 + static_cast<int>(Found - m_soundOutputs.begin());
    }
    m_menu->Check(Id, true);
    if (Name == GetSoundOutput())
        return true;
    GetAlsaWaveOut()->SetDeviceName(Name);
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_panels[Channel]->ReopenSound();
    return true;
}

std::string TMainWindow::GetSoundOutput() const
{
    return GetAlsaWaveOut()->GetDeviceName();
}

void TMainWindow::OnSoundOutputMenu(wxCommandEvent& Event)
{
    const size_t Index = static_cast<size_t>(Event.GetId() - TMainMenu::ID_SOUND_OUTPUT);
    SetSoundOutput(Index == 0 || Index > m_soundOutputs.size() ? std::string()
                                                               : m_soundOutputs[Index - 1].Name);
    m_soundOutputChosen = true;
}
