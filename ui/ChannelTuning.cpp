/*
 * Keeps each channel's chosen tuning step, where 0 means the step of the channel's demodulator
 * mode, and turns wheel and arrow steps from the bound windows into receiver frequency changes.
 * The constructor binds each channel's frequency edit, DDC2 spectrum and waterfall to that
 * channel, and the DDC1 windows to whichever channel is active when the input comes.
 * UpdateTuningStep hands the step in use to the channel's panel and, for the active channel only,
 * checks the matching menu item. m_channels is a reference, so the panels object must outlive this
 * one.
 */
#include "ui/ChannelTuning.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/ChannelPanels.h"
#include "ui/FrequencyEdit.h"
#include "ui/MainMenu.h"
#include "ui/RXPanel.h"
#include "ui/Spectrum.h"
#include "ui/TuningInput.h"
#include "ui/TuningStep.h"
#include "ui/Waterfall.h"

#include <algorithm>
#include <limits>

TChannelTuning::TChannelTuning(wxWindow* Frame, TReceiver* Receiver, TMainMenu* Menu,
                               const TChannelPanels& Channels, std::vector<wxWindow*> DDC1Inputs)
    : m_receiver(Receiver), m_menu(Menu), m_channels(Channels), m_steps(Channels.GetCount(), 0)
{
    for (uint32_t Channel = 0; Channel < m_channels.GetCount(); Channel++)
    {
        TRXPanel* Panel = m_channels.GetPanel(Channel);
        // The channel is captured by value, so each closure tunes its own channel.
        auto Tune = [this, Channel](int Steps) { TuneBySteps(Channel, Steps); };
        BindTuningInput(Panel->GetFrequencyEdit(), Tune);
        BindTuningInput(Panel->GetDDC2Spectrum(), Tune);
        BindTuningInput(Panel->GetDDC2Waterfall(), Tune);
        UpdateTuningStep(Channel);
    }
    // The active channel is read at each input, not once when binding.
    auto TuneActive = [this](int Steps) { TuneBySteps(m_receiver->GetActiveChannel(), Steps); };
    for (wxWindow* Input : DDC1Inputs)
        BindTuningInput(Input, TuneActive);
    // One handler serves the whole id range, from the by-mode item to the last step item.
    Frame->Bind(wxEVT_MENU, &TChannelTuning::OnTuningStepMenu, this,
                TMainMenu::ID_TUNING_STEP_BY_MODE, TMainMenu::ID_TUNING_STEP_LAST);
}

int32_t TChannelTuning::GetTuningStep(uint32_t Channel) const
{
    if (m_steps[Channel] > 0)
        return m_steps[Channel];
    // For example, a stored 0 gives the mode's step.
    return GetDemodulatorModeInfo(m_receiver->GetDemodulatorMode(Channel)).TuningStep;
}

void TChannelTuning::SetTuningStep(uint32_t Channel, int32_t Step)
{
    const std::vector<int32_t>& Steps = GetTuningSteps();
    // A step not offered is stored as 0, falling back to the mode.
    if (std::find(Steps.begin(), Steps.end(), Step) == Steps.end())
        Step = 0;
    m_steps[Channel] = Step;
    UpdateTuningStep(Channel);
}

void TChannelTuning::UpdateTuningStep(uint32_t Channel)
{
    m_channels.GetPanel(Channel)->SetTuningStep(GetTuningStep(Channel));
    if (Channel != m_receiver->GetActiveChannel())
        return;
    const std::vector<int32_t>& Steps = GetTuningSteps();
    const auto Chosen = std::find(Steps.begin(), Steps.end(), m_steps[Channel]);
    // A stored step not in the list checks the by-mode item; the step at index i checks
    // ID_TUNING_STEP + i.
    m_menu->Check(Chosen == Steps.end()
                      ? static_cast<int>(TMainMenu::ID_TUNING_STEP_BY_MODE)
                      : TMainMenu::ID_TUNING_STEP + static_cast<int>(Chosen - Steps.begin()),
                  true);
}

void TChannelTuning::TuneBySteps(uint32_t Channel, int Steps)
{
    // Through the setter a typed frequency takes, so the receiver clamps,
    // moves DDC1 and DDC2 as needed, and notifies as always.
    const int64_t Frequency =
        StepFrequency(m_receiver->GetFrequency(Channel), GetTuningStep(Channel), Steps);
    // SetFrequency takes an int32, so, for example, a stepped 2,147,483,700 becomes 2,147,483,647.
    const int64_t Clamped = std::clamp<int64_t>(Frequency, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    m_receiver->SetFrequency(Channel, static_cast<int32_t>(Clamped));
}

void TChannelTuning::OnTuningStepMenu(wxCommandEvent& Event)
{
    const int Index = Event.GetId() - TMainMenu::ID_TUNING_STEP;
    const std::vector<int32_t>& Steps = GetTuningSteps();
    // An id whose index falls outside the list gives 0, the mode's step.
    const int32_t Step = Index >= 0 && Index < static_cast<int>(Steps.size()) ? Steps[Index] : 0;
    SetTuningStep(m_receiver->GetActiveChannel(), Step);
}
