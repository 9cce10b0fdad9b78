// The main window's tuning by steps: each channel's step, and the wheel and
// keys over the frequency edits, the spectra and the waterfalls.
#include "ui/MainWindow.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/FrequencyEdit.h"
#include "ui/MainMenu.h"
#include "ui/RXPanel.h"
#include "ui/Spectrum.h"
#include "ui/TuningInput.h"
#include "ui/TuningStep.h"
#include "ui/Waterfall.h"

#include <algorithm>
#include <limits>

// Each channel's step starts at 0, meaning it follows the mode. Each channel's frequency edit,
// DDC2 spectrum and DDC2 waterfall tune that channel. The DDC1 spectrum and waterfall tune
// whichever channel is active when the event arrives, since the lambda reads the active channel at
// that time. m_panels must already hold every channel's panel before this is called.
void TMainWindow::InitTuning()
{
    const uint32_t ChannelCount = m_deviceInfo.ChannelCount;
    m_tuningSteps.assign(ChannelCount, 0);
    for (uint32_t Channel = 0; Channel < ChannelCount; Channel++)
    {
        TRXPanel* Panel = m_panels[Channel];
        auto Tune = [this, Channel](int Steps) { TuneBySteps(Channel, Steps); };
        BindTuningInput(Panel->GetFrequencyEdit(), Tune);
        BindTuningInput(Panel->GetDDC2Spectrum(), Tune);
        BindTuningInput(Panel->GetDDC2Waterfall(), Tune);
        UpdateTuningStep(Channel);
    }
    auto TuneActive = [this](int Steps) { TuneBySteps(m_receiver->GetActiveChannel(), Steps); };
    BindTuningInput(m_ddc1Spectrum, TuneActive);
    BindTuningInput(m_ddc1Waterfall, TuneActive);
}

// A stored step of 0 or less falls back to the step that the channel's current demodulator mode
// gives.
int32_t TMainWindow::GetTuningStep(uint32_t Channel) const
{
    if (m_tuningSteps[Channel] > 0)
        return m_tuningSteps[Channel];
    return GetDemodulatorModeInfo(m_receiver->GetDemodulatorMode(Channel)).TuningStep;
}

// A step that is not in the offered list is stored as 0. For example, a step of 7 that is not
// listed makes the channel follow its mode.
void TMainWindow::SetTuningStep(uint32_t Channel, int32_t Step)
{
    // Only the steps offered; anything else follows the mode.
    const std::vector<int32_t>& Steps = GetTuningSteps();
    if (std::find(Steps.begin(), Steps.end(), Step) == Steps.end())
        Step = 0;
    m_tuningSteps[Channel] = Step;
    UpdateTuningStep(Channel);
}

// The panel always shows the effective step. The menu reflects only the active channel's stored
// step, and only once a menu exists.
void TMainWindow::UpdateTuningStep(uint32_t Channel)
{
    m_panels[Channel]->SetTuningStep(GetTuningStep(Channel));
    if (Channel != m_receiver->GetActiveChannel() || !m_menu)
        return;
    const std::vector<int32_t>& Steps = GetTuningSteps();
    // A stored step that is not in the list checks the by-mode item. A listed step checks
    // ID_TUNING_STEP plus its index, so the third step checks ID_TUNING_STEP + 2.
    const auto Chosen = std::find(Steps.begin(), Steps.end(), m_tuningSteps[Channel]);
    m_menu->Check(Chosen == Steps.end()
                      ? static_cast<int>(TMainMenu::ID_TUNING_STEP_BY_MODE)
                      : TMainMenu::ID_TUNING_STEP + static_cast<int>(Chosen - Steps.begin()),
                  true);
}

// The new frequency is computed in int64_t and clamped to the int32_t range before the setter is
// called. A step past INT32_MAX therefore stops at INT32_MAX instead of wrapping around.
void TMainWindow::TuneBySteps(uint32_t Channel, int Steps)
{
    // Through the setter a typed frequency takes, so the receiver clamps,
    // moves DDC1 and DDC2 as needed, and notifies as always.
    const int64_t Frequency =
        StepFrequency(m_receiver->GetFrequency(Channel), GetTuningStep(Channel), Steps);
    const int64_t Clamped = std::clamp<int64_t>(Frequency, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max());
    m_receiver->SetFrequency(Channel, static_cast<int32_t>(Clamped));
}

// An id outside the listed steps, such as the by-mode item, gives 0, so the active channel goes
// back to following its mode.
void TMainWindow::OnTuningStepMenu(wxCommandEvent& Event)
{
    const int Index = Event.GetId() - TMainMenu::ID_TUNING_STEP;
    const std::vector<int32_t>& Steps = GetTuningSteps();
    const int32_t Step = Index >= 0 && Index < static_cast<int>(Steps.size()) ? Steps[Index] : 0;
    SetTuningStep(m_receiver->GetActiveChannel(), Step);
}
