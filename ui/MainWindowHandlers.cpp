// The main window's handlers: each passes one user change to one receiver
// setter; the controls follow the receiver's change notification.
#include "ui/MainWindow.h"

#include "receiver/Receiver.h"
#include "ui/MainMenu.h"
#include "ui/Spectrum.h"
#include "ui/TuningStep.h"

#include <wx/combobox.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

// clang-format off
wxBEGIN_EVENT_TABLE(TMainWindow, wxFrame)
    EVT_TOGGLEBUTTON(TMainWindow::ID_POWER, TMainWindow::OnToggleButton)
    EVT_TOGGLEBUTTON(TMainWindow::ID_PREAMP, TMainWindow::OnToggleButton)
    EVT_COMBOBOX(TMainWindow::ID_ATTENUATOR, TMainWindow::OnComboBox)
    EVT_COMBOBOX(TMainWindow::ID_PRESELECTOR_LOW, TMainWindow::OnComboBox)
    EVT_COMBOBOX(TMainWindow::ID_PRESELECTOR_HIGH, TMainWindow::OnComboBox)
    EVT_COMBOBOX(TMainWindow::ID_IF_RBW, TMainWindow::OnComboBox)
    EVT_COMBOBOX(TMainWindow::ID_DDC1_TYPE, TMainWindow::OnComboBox)
    EVT_COMBOBOX(TMainWindow::ID_DDC1_RBW, TMainWindow::OnComboBox)
    EVT_SPECTRUM_TUNE(TMainWindow::ID_IF_SPECTRUM, TMainWindow::OnSpectrumTune)
    EVT_SPECTRUM_TUNE(TMainWindow::ID_DDC1_SPECTRUM, TMainWindow::OnSpectrumTune)
    EVT_TIMER(TMainWindow::ID_POWER_TIMER, TMainWindow::OnTimer)
    EVT_TIMER(TMainWindow::ID_CONNECTION_TIMER, TMainWindow::OnTimer)
    EVT_TIMER(TMainWindow::ID_START_TIMER, TMainWindow::OnTimer)
    EVT_MENU(TMainMenu::ID_QUIT, TMainWindow::OnQuit)
    EVT_MENU_RANGE(TMainMenu::ID_DDC1_WATERFALL, TMainMenu::ID_WATERFALL_COLOURS_LAST,
                   TMainWindow::OnViewMenu)
    EVT_MENU_RANGE(TMainMenu::ID_TUNING_STEP_BY_MODE, TMainMenu::ID_TUNING_STEP_LAST,
                   TMainWindow::OnTuningStepMenu)
    EVT_MENU(TMainMenu::ID_RESET_SETTINGS, TMainWindow::OnResetSettings)
    EVT_MENU_RANGE(TMainMenu::ID_SOUND_OUTPUT, TMainMenu::ID_SOUND_OUTPUT_LAST,
                   TMainWindow::OnSoundOutputMenu)
    EVT_CLOSE(TMainWindow::OnClose)
wxEND_EVENT_TABLE()
// clang-format on

    void TMainWindow::SwitchPower(bool Power)
{
    wxBusyCursor Busy;
    m_powerButton->SetValue(Power);
    m_powerButton->Update();
    m_receiver->SetPower(Power);
    // A receiver that refuses the switch sends no notification; the button
    // must not go on showing a state the receiver is not in.
    m_powerButton->SetValue(m_receiver->IsPowered());
}

void TMainWindow::OnToggleButton(wxCommandEvent& Event)
{
    switch (Event.GetId())
    {
    case ID_POWER:
        SwitchPower(m_powerButton->GetValue());
        break;
    case ID_PREAMP:
        m_receiver->SetPreamp(m_preampButton->GetValue());
        break;
    }
}

void TMainWindow::OnComboBox(wxCommandEvent& Event)
{
    switch (Event.GetId())
    {
    case ID_ATTENUATOR:
        m_receiver->SetAttenuator(m_attenuatorCombo->GetSelection());
        break;
    case ID_PRESELECTOR_LOW:
    {
        // A low edge above the high edge takes the high edge up to the first
        // one not below it. Both tables ascend and the last high edge is the
        // top of the range, so the search ends inside the table.
        const int Low = m_preselectorLowCombo->GetSelection();
        int High = m_preselectorHighCombo->GetSelection();
        while (TReceiver::GetPreselectorLow(Low) > TReceiver::GetPreselectorHigh(High))
            High++;
        m_receiver->SetPreselectors(Low, High);
        break;
    }
    case ID_PRESELECTOR_HIGH:
    {
        // Likewise downwards: the first low edge is 0 Hz.
        int Low = m_preselectorLowCombo->GetSelection();
        const int High = m_preselectorHighCombo->GetSelection();
        while (TReceiver::GetPreselectorLow(Low) > TReceiver::GetPreselectorHigh(High))
            Low--;
        m_receiver->SetPreselectors(Low, High);
        break;
    }
    case ID_IF_RBW:
        m_receiver->SetIFRBW(m_ifRbwCombo->GetSelection());
        break;
    case ID_DDC1_TYPE:
        if (m_ddc1TypeCombo->GetSelection() >= 0)
            m_receiver->SetDDC1Type(m_ddc1TypeCombo->GetSelection());
        break;
    case ID_DDC1_RBW:
        if (m_ddc1RbwCombo->GetSelection() >= 0)
            m_receiver->SetDDC1RBW(m_ddc1RbwCombo->GetSelection());
        break;
    }
}

void TMainWindow::OnRXButton(wxCommandEvent& Event)
{
    const uint32_t Channel = Event.GetId() - ID_RX_BUTTON;
    if (Channel != m_receiver->GetActiveChannel())
        m_receiver->SetActiveChannel(Channel);
    else
        // The active channel's button cannot be released.
        m_rxButtons[Channel]->SetValue(true);
}

void TMainWindow::OnSpectrumTune(TSpectrumTuneEvent& Event)
{
    // The receiver clamps the request; the spectra follow its notification,
    // not the mouse.
    if (Event.GetId() == ID_IF_SPECTRUM)
        m_receiver->SetDDC1Frequency(static_cast<int32_t>(Event.GetFrequency()));
    else
    {
        // The channel lands on its step: its frequency is DDC1's plus this
        // offset plus the demodulator's.
        const uint32_t Channel = m_receiver->GetActiveChannel();
        const int64_t Base = static_cast<int64_t>(m_receiver->GetDDC1Frequency()) +
                             m_receiver->GetDemodulatorOffset(Channel);
        const int64_t Offset =
            SnapToStep(Base + Event.GetFrequency(), GetTuningStep(Channel)) - Base;
        m_receiver->SetDDC2Frequency(Channel, static_cast<int32_t>(Offset));
    }
}

void TMainWindow::OnQuit(wxCommandEvent&)
{
    // As closing the window does.
    Close(false);
}
