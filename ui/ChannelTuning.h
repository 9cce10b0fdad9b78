#pragma once

#include <cstdint>
#include <vector>
#include <wx/event.h>

class TChannelPanels;
class TMainMenu;
class TReceiver;
class wxWindow;

// Each channel's tuning step: the one chosen in View > Tuning step, or by
// its mode while none is (step 0). The wheel and the arrow keys over a
// channel's frequency edit, its DDC2 spectrum and waterfall, and over the
// DDC1 spectrum and waterfall (for the active channel) tune by it, always
// through the receiver's setters.
class TChannelTuning
{
public:
    // DDC1Inputs: the windows over which the active channel is tuned.
    TChannelTuning(wxWindow* Frame, TReceiver* Receiver, TMainMenu* Menu,
                   const TChannelPanels& Channels, std::vector<wxWindow*> DDC1Inputs);
    TChannelTuning(const TChannelTuning&) = delete;
    TChannelTuning& operator=(const TChannelTuning&) = delete;

    int32_t GetTuningStep(uint32_t Channel) const;
    int32_t GetChosenTuningStep(uint32_t Channel) const { return m_steps[Channel]; }
    // Only the steps offered; anything else follows the mode.
    void SetTuningStep(uint32_t Channel, int32_t Step);
    void TuneBySteps(uint32_t Channel, int Steps);
    // The panel's step and the menu's check follow the channel's step.
    void UpdateTuningStep(uint32_t Channel);

private:
    void OnTuningStepMenu(wxCommandEvent& Event);

    TReceiver* m_receiver;
    TMainMenu* m_menu;
    const TChannelPanels& m_channels;
    std::vector<int32_t> m_steps;
};
