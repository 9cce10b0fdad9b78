// The main window as the receiver's listener: change notifications, the data
// hand-off from the library's threads, the power state and the monitors.
#include "ui/MainWindow.h"

#include "receiver/Receiver.h"
#include "ui/RXPanel.h"
#include "ui/RecordingControl.h"
#include "ui/SettingsFile.h"
#include "ui/Spectrum.h"
#include "ui/Waterfall.h"

#include <wx/combobox.h>
#include <wx/confbase.h>
#include <wx/msgdlg.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{

const char* const OverheatText = "WARNING: The receiver's temperature is too high.\n"
                                 "The receiver has been turned off to prevent damage.\n\n"
                                 "Please wait a moment and then turn the receiver on again.\n"
                                 "If the problem persists, please ensure that the receiver's fan\n"
                                 "and free air flow around the receiver are not obstructed.";

const char* const DisconnectedText =
    "Vesmer SDK Demo will be closed.\nReceiver is no longer connected.";

} // namespace

TMainWindow::~TMainWindow()
{
    m_recordingControl.reset();
    // Deleting the receiver closes the device: no library thread calls in
    // after this, so no block can reach a spectrum or panel being destroyed.
    delete m_receiver;
    m_receiver = nullptr;
    m_rxButtons.reset();
    m_panels.reset();
}

void TMainWindow::OnReceiverChange(TReceiverChange Code)
{
    switch (Code)
    {
    case TReceiverChange::Power:
        UpdatePowerState();
        break;
    case TReceiverChange::Attenuator:
        UpdateAttenuator();
        break;
    case TReceiverChange::Preamp:
        UpdatePreamp();
        break;
    case TReceiverChange::Preselectors:
        UpdatePreselectors();
        break;
    case TReceiverChange::IFRBW:
        UpdateIFRBW();
        break;
    case TReceiverChange::ActiveChannel:
        UpdateActiveChannel();
        UpdateTuningStep(m_receiver->GetActiveChannel());
        break;
    case TReceiverChange::DDC1Type:
        UpdateDDC1Type();
        break;
    case TReceiverChange::DDC1RBWs:
        UpdateDDC1RBWList();
        break;
    case TReceiverChange::DDC1RBW:
        UpdateDDC1RBW();
        break;
    case TReceiverChange::DDC1Frequency:
        UpdateDDC1Frequency();
        break;
    case TReceiverChange::DDC2Type:
        UpdateDDC2Band();
        for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
            m_panels[Channel]->UpdateDDC2Span();
        break;
    case TReceiverChange::DDC2RBWs:
        for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
            m_panels[Channel]->UpdateDDC2RBWList();
        break;
    default:
        break;
    }
}

void TMainWindow::OnChannelChange(uint32_t Channel, TChannelChange Code)
{
    if (Code == TChannelChange::DDC2Frequency)
        UpdateChannelTune(Channel);
    m_panels[Channel]->UpdateChannelSetting(Code);
    if (Code == TChannelChange::DemodulatorMode)
        UpdateTuningStep(Channel);
}

// The data slots forward at once, without copying or locking: SetData and the
// panels' hand-offs copy what they keep. The pointers read here are set before
// the window registers as the listener and never change while it is one.

void TMainWindow::OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width, double Offset)
{
    m_ddc1Spectrum->SetData(Levels, Count, Width, Offset);
    m_ddc1Waterfall->SetData(Levels, Count, Width, Offset);
}

void TMainWindow::OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                                 double Width, double Offset)
{
    m_panels[Channel]->SetDDC2Spectrum(Levels, Count, Width, Offset);
}

void TMainWindow::OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                                  uint32_t Width)
{
    m_panels[Channel]->SetAudioSpectrum(Levels, Count, Width);
}

void TMainWindow::OnIFSpectrum(const float* Levels, uint32_t Count, double Width, double Offset)
{
    m_ifSpectrum->SetData(Levels, Count, Width, Offset);
    m_ifWaterfall->SetData(Levels, Count, Width, Offset);
}

bool TMainWindow::IsSpectrumWanted(TSpectrumStream Stream, uint32_t Channel)
{
    // A channel's display that has not yet painted its last block (or that is not on
    // screen, like the panels of the channels not shown) would only drop the next
    // one. The IF and DDC1 spectra also feed their waterfalls, which keep every row.
    switch (Stream)
    {
    case TSpectrumStream::IF:
    case TSpectrumStream::DDC1:
        return true;
    case TSpectrumStream::DDC2:
        return !m_panels[Channel]->GetDDC2Spectrum()->IsPaintPending();
    case TSpectrumStream::Audio:
        return !m_panels[Channel]->GetAudioSpectrum()->IsPaintPending();
    }
    return true;
}

void TMainWindow::OnAudio(uint32_t Channel, const float* Samples, uint32_t Count)
{
    m_panels[Channel]->PlayAudio(Samples, Count);
}

void TMainWindow::UpdatePowerState()
{
    const bool Powered = m_receiver->IsPowered();
    const bool Connected = m_receiver->IsConnected();
    if (Powered && Connected)
        m_powerTimer.Start(500);
    else
        m_powerTimer.Stop();
    m_powerButton->SetValue(Powered);

    const bool On = Powered && Connected;
    m_ifSpectrum->Enable(On);
    // Every change of state starts the IF trace afresh.
    m_ifSpectrum->Clear();
    m_ifRbwLabel->Enable(On);
    m_ifRbwCombo->Enable(On);
    m_ddc1TypeLabel->Enable(On);
    m_ddc1TypeCombo->Enable(On);
    m_ddc1RbwLabel->Enable(On);
    m_ddc1RbwCombo->Enable(On);
    m_ddc1Spectrum->Enable(On);

    // The front end follows the power state alone.
    UpdateAttenuator();
    UpdatePreamp();
    UpdatePreselectors();

    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_panels[Channel]->UpdateState();

    if (!On)
    {
        m_ddc1Spectrum->Clear();
        m_ifSpectrum->Clear();
        m_ddc1Waterfall->Clear();
        m_ifWaterfall->Clear();
    }
}

void TMainWindow::ShowWarning(const wxString& Text)
{
    const long Style = wxOK | wxICON_EXCLAMATION;
    if (m_warningBox)
        m_warningBox(Text, "Warning", Style);
    else
        wxMessageBox(Text, "Warning", Style, nullptr);
}

void TMainWindow::OnTimer(wxTimerEvent& Event)
{
    switch (Event.GetId())
    {
    case ID_START_TIMER:
        // The receiver comes on without the user as soon as the window is up;
        // its power notification then enables the controls.
        SwitchPower(true);
        // Then what was remembered, through the same setters as the user's
        // changes.
        ApplySettingsFile();
        break;
    case ID_POWER_TIMER:
        // A receiver that has switched itself off (it does so when it
        // overheats) has been noticed by now: its power notification has
        // disabled the controls and stopped this timer, so the warning
        // comes once.
        if (!m_receiver->CheckPower())
            ShowWarning(OverheatText);
        break;
    case ID_CONNECTION_TIMER:
        if (m_receiver->IsConnected())
            break;
        // Stopped before the box, so no second box queues up behind it.
        m_connectionTimer.Stop();
        UpdatePowerState();
        ShowWarning(DisconnectedText);
        Close(false);
        break;
    }
}
