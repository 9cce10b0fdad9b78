#pragma once

#include "audio/SoundOutputs.h"

#include <string>
#include <vector>
#include <wx/event.h>

class TChannelPanels;
class TMainMenu;
class wxWindow;

// View > Sound output: where every channel's sound plays, the system's
// default or one of the devices offered.
class TSoundOutputChoice
{
public:
    TSoundOutputChoice(wxWindow* Frame, TMainMenu* Menu, TChannelPanels& Channels);
    TSoundOutputChoice(const TSoundOutputChoice&) = delete;
    TSoundOutputChoice& operator=(const TSoundOutputChoice&) = delete;

    void SetSoundOutputs(const std::vector<TSoundOutput>& Outputs);
    // Name is one of the outputs offered, or empty for the system's default;
    // false (and nothing changed) for any other name. The players open again
    // on it.
    bool SetSoundOutput(const std::string& Name);
    std::string GetSoundOutput() const;

    // Set once the output has been chosen in this run or given back: only
    // then is it remembered, so a remembered device that is not there today
    // stays remembered.
    bool IsChosen() const { return m_chosen; }
    void SetChosen(bool Chosen) { m_chosen = Chosen; }

private:
    void OnSoundOutputMenu(wxCommandEvent& Event);

    TMainMenu* m_menu;
    TChannelPanels& m_channels;
    std::vector<TSoundOutput> m_outputs;
    bool m_chosen = false;
};
