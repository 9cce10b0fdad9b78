#include "ui/MainWindow.h"

#include "receiver/Receiver.h"
#include "ui/AppFont.h"
#include "ui/BandDisplay.h"
#include "ui/ChannelPanels.h"
#include "ui/ChannelTuning.h"
#include "ui/FormatFrequency.h"
#include "ui/FrontEndRow.h"
#include "ui/MainMenu.h"
#include "ui/OpenRecordingCommand.h"
#include "ui/PlaybackBar.h"
#include "ui/RXPanel.h"
#include "ui/RecordingControl.h"
#include "ui/RowControls.h"
#include "ui/SettingsFile.h"
#include "ui/SoundOutputChoice.h"
#include "ui/Spectrum.h"
#include "ui/SpectrumTuneEvent.h"
#include "ui/TuningStep.h"
#include "ui/Waterfall.h"
#include "ui/WaterfallView.h"
#include "ui/WindowSettings.h"

#include <wx/combobox.h>
#include <wx/msgdlg.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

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

TMainWindow::TMainWindow(TReceiver* Receiver)
    : wxFrame(nullptr, -1, "Vesmer SDK Demo", wxDefaultPosition, wxSize(900, 800),
              wxDEFAULT_FRAME_STYLE, "frame"),
      m_receiver(Receiver), m_powerTimer(this, ID_POWER_TIMER),
      m_connectionTimer(this, ID_CONNECTION_TIMER), m_startTimer(this, ID_START_TIMER)
{
    m_deviceInfo = m_receiver->GetReceiverInfo();

    // Idle and update-UI events go only to the windows that ask for them (the numeric
    // edits use idle time; nothing here uses update-UI events): otherwise the toolkit
    // visits every control of the window each time the event loop goes idle, which
    // streaming spectra make happen many times a second.
    wxIdleEvent::SetMode(wxIDLE_PROCESS_SPECIFIED);
    wxUpdateUIEvent::SetMode(wxUPDATE_UI_PROCESS_SPECIFIED);
    // The toolkit sets up the context of each paint of the window (which the spectra
    // cause many times a second) with its text colour; left unset, that is looked up
    // afresh in the theme's style sheets each time. Kept here as the very colour the
    // theme gives, set in place so that neither the window's style nor its children's
    // inherited colours change.
    m_foregroundColour = GetForegroundColour();

    // Children created from here on inherit the font.
    SetFont(*AppFont);
    SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));

    const std::string& Serial = m_deviceInfo.SerialNumber;
    SetTitle(wxString::Format("Vesmer SDK Demo - %s",
                              wxString(Serial.c_str(), *wxConvCurrent, Serial.size())));

    // From the top: the channel buttons, the channel's panel (which takes
    // all spare height), the DDC1 row and band, the IF row and band, and the
    // front-end row at the bottom. The controls are created in this order,
    // which is also the order of the keyboard focus.
    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    auto* ButtonRow = new wxBoxSizer(wxHORIZONTAL);
    m_mainSizer->Add(ButtonRow, 0, wxEXPAND | wxALL, 4);
    m_channels = std::make_unique<TChannelPanels>(this, m_receiver, m_deviceInfo.ChannelCount,
                                                  ButtonRow, m_mainSizer);

    auto* DDC1Column = new wxBoxSizer(wxVERTICAL);
    auto* DDC1Row = new wxBoxSizer(wxHORIZONTAL);
    DDC1Column->Add(DDC1Row, 0, wxEXPAND | wxBOTTOM, 4);
    m_mainSizer->Add(DDC1Column, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    m_ddc1TypeLabel = CreateLabel(this, "DDC1 BW");
    m_ddc1TypeCombo = CreateList(this, ID_DDC1_TYPE, wxSize(75, 23));
    DDC1Row->Add(m_ddc1TypeLabel, 0, wxALIGN_CENTER, 0);
    DDC1Row->AddSpacer(4);
    DDC1Row->Add(m_ddc1TypeCombo);
    DDC1Row->AddSpacer(8);
    m_ddc1 = std::make_unique<TBandDisplay>(this, m_receiver, TBandDisplay::TBand::DDC1, DDC1Row);
    DDC1Column->Add(m_ddc1->GetSpectrum(), 1, wxEXPAND, 0);
    DDC1Column->Add(m_ddc1->GetWaterfall(), 0, wxEXPAND, 0);

    auto* IFRow = new wxBoxSizer(wxHORIZONTAL);
    m_mainSizer->Add(IFRow, 0, wxEXPAND | wxALL, 4);
    m_if = std::make_unique<TBandDisplay>(this, m_receiver, TBandDisplay::TBand::IF, IFRow);
    m_mainSizer->Add(m_if->GetSpectrum(), 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    m_mainSizer->Add(m_if->GetWaterfall(), 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    m_frontEnd = std::make_unique<TFrontEndRow>(this, m_receiver);
    m_mainSizer->Add(m_frontEnd->GetSizer(), 0, wxEXPAND | wxALL, 4);

    SetSizer(m_mainSizer);
    InitControls();
    FitLists();

    // The bar lies outside the client area, so the window below it keeps its
    // designed size and the frame grows instead.
    m_menu = new TMainMenu;
    m_openRecording = std::make_unique<TOpenRecordingCommand>(this, m_menu);
    SetMenuBar(m_menu);
    m_recordingControl = std::make_unique<TRecordingControl>(
        this, m_menu, m_receiver, [this](const wxString& Text) { ShowWarning(Text); });
    m_tuning = std::make_unique<TChannelTuning>(
        this, m_receiver, m_menu, *m_channels,
        std::vector<wxWindow*>{m_ddc1->GetSpectrum(), m_ddc1->GetWaterfall()});
    m_sound = std::make_unique<TSoundOutputChoice>(this, m_menu, *m_channels);
    m_sound->SetSoundOutputs(ListSoundOutputs());
    std::vector<TWaterfall*> DDC2Waterfalls;
    for (uint32_t Channel = 0; Channel < m_channels->GetCount(); Channel++)
        DDC2Waterfalls.push_back(m_channels->GetPanel(Channel)->GetDDC2Waterfall());
    m_waterfalls = std::make_unique<TWaterfallView>(this, m_menu, m_ddc1->GetWaterfall(),
                                                    std::move(DDC2Waterfalls), m_if->GetWaterfall(),
                                                    [this](int Height) { GrowBy(Height); });
    m_settings = std::make_unique<TWindowSettings>(
        this, m_receiver,
        TSettingsFile::GetReceiverGroup(m_deviceInfo.SerialNumber.c_str(),
                                        m_deviceInfo.SerialNumber.size()),
        TWindowSettings::TParts{*m_channels, *m_tuning, *m_waterfalls, *m_sound});
    SetClientSize(DesignedClientSize);
    SetMinSize(GetSize());

    Bind(wxEVT_COMBOBOX, &TMainWindow::OnComboBox, this, ID_DDC1_TYPE);
    Bind(EVT_SPECTRUM_TUNE, &TMainWindow::OnSpectrumTune, this, ID_IF_SPECTRUM);
    Bind(EVT_SPECTRUM_TUNE, &TMainWindow::OnSpectrumTune, this, ID_DDC1_SPECTRUM);
    for (int Id : {ID_POWER_TIMER, ID_CONNECTION_TIMER, ID_START_TIMER})
        Bind(wxEVT_TIMER, &TMainWindow::OnTimer, this, Id);
    Bind(wxEVT_MENU, &TMainWindow::OnQuit, this, TMainMenu::ID_QUIT);
    Bind(wxEVT_CLOSE_WINDOW, &TMainWindow::OnClose, this);

    // Only now that every control exists may notifications and data arrive.
    m_receiver->SetCallback(this);

    // What a reset returns to: the state before anything is given back.
    m_settings->KeepDefaults();

    m_connectionTimer.Start(500);
    m_startTimer.Start(200, wxTIMER_ONE_SHOT);
    Layout();
    Centre(wxBOTH);
}

TMainWindow::~TMainWindow()
{
    m_recordingControl.reset();
    // Deleting the receiver closes the device: no library thread calls in
    // after this, so no block can reach a spectrum or panel being destroyed.
    delete m_receiver;
    m_receiver = nullptr;
}

void TMainWindow::FitLists()
{
    // Measured afresh: a list's style, and with it its width, is final only
    // once it is shown.
    m_ddc1TypeCombo->InvalidateBestSize();
    bool Changed = FitList(m_ddc1TypeCombo);
    Changed = m_frontEnd->FitLists() || Changed;
    Changed = m_if->FitList() || Changed;
    Changed = m_ddc1->FitList() || Changed;
    if (Changed)
        Layout();
}

bool TMainWindow::Show(bool Visible)
{
    const bool Result = wxFrame::Show(Visible);
    if (Visible)
        FitLists();
    return Result;
}

void TMainWindow::InitControls()
{
    m_if->InitControls();
    m_frontEnd->InitControls();

    for (uint32_t Type = 0; Type < m_receiver->GetDDC1TypeCount(); Type++)
    {
        TDDCInfo Info{};
        m_receiver->GetDDC1TypeInfo(Type, &Info);
        m_ddc1TypeCombo->Append(" " + FormatFrequency(Info.Bandwidth));
    }
    m_channels->InitControls();

    UpdateDDC1Type();
    UpdateDDC1Frequency();
    m_ddc1->InitControls();
    UpdateDDC2Band();
    UpdatePowerState();
    UpdateActiveChannel();
}

void TMainWindow::UpdateActiveChannel()
{
    if (!m_channels->UpdateActiveChannel())
        return;
    UpdateChannelTune(m_receiver->GetActiveChannel());
    Layout();
}

void TMainWindow::UpdateDDC1Type()
{
    TDDCInfo Info;
    const int32_t Bandwidth = m_receiver->GetDDC1Info(&Info)->Bandwidth;
    m_if->GetSpectrum()->SetBandWidth(Bandwidth);
    m_ddc1TypeCombo->SetSelection(m_receiver->GetDDC1Type());
    m_ddc1->GetSpectrum()->SetSpan(Bandwidth);
}

void TMainWindow::UpdateDDC1Frequency()
{
    const int32_t Frequency = m_receiver->GetDDC1Frequency();
    m_if->GetSpectrum()->SetTuneFrequency(Frequency);
    m_ddc1->GetSpectrum()->SetCentreFrequency(Frequency);
}

void TMainWindow::UpdateDDC2Band()
{
    TDDCInfo Info;
    m_ddc1->GetSpectrum()->SetBandWidth(m_receiver->GetDDC2Info(&Info)->Bandwidth);
}

void TMainWindow::UpdateChannelTune(uint32_t Channel)
{
    if (Channel == m_receiver->GetActiveChannel())
        m_ddc1->GetSpectrum()->SetTuneFrequency(m_receiver->GetDDC2Frequency(Channel));
}

void TMainWindow::UpdatePowerState()
{
    const bool Powered = m_receiver->IsPowered();
    const bool Connected = m_receiver->IsConnected();
    if (Powered && Connected)
        m_powerTimer.Start(500);
    else
        m_powerTimer.Stop();

    const bool On = Powered && Connected;
    m_if->Enable(On);
    // Every change of state starts the IF trace afresh.
    m_if->GetSpectrum()->Clear();
    m_ddc1TypeLabel->Enable(On);
    m_ddc1TypeCombo->Enable(On);
    m_ddc1->Enable(On);
    // The front end follows the power state alone.
    m_frontEnd->UpdatePowerState();
    m_channels->UpdateState();
    if (!On)
    {
        m_ddc1->Clear();
        m_if->Clear();
    }
}

void TMainWindow::OnReceiverChange(TReceiverChange Code)
{
    switch (Code)
    {
    case TReceiverChange::Power:
        UpdatePowerState();
        break;
    case TReceiverChange::Attenuator:
        m_frontEnd->UpdateAttenuator();
        break;
    case TReceiverChange::Preamp:
        m_frontEnd->UpdatePreamp();
        break;
    case TReceiverChange::Preselectors:
        m_frontEnd->UpdatePreselectors();
        break;
    case TReceiverChange::IFRBW:
        m_if->UpdateRBW();
        break;
    case TReceiverChange::ActiveChannel:
        UpdateActiveChannel();
        m_tuning->UpdateTuningStep(m_receiver->GetActiveChannel());
        break;
    case TReceiverChange::DDC1Type:
        UpdateDDC1Type();
        break;
    case TReceiverChange::DDC1RBWs:
        m_ddc1->UpdateRBWList();
        break;
    case TReceiverChange::DDC1RBW:
        m_ddc1->UpdateRBW();
        break;
    case TReceiverChange::DDC1Frequency:
        UpdateDDC1Frequency();
        break;
    case TReceiverChange::DDC2Type:
        UpdateDDC2Band();
        m_channels->UpdateDDC2Span();
        break;
    case TReceiverChange::DDC2RBWs:
        m_channels->UpdateDDC2RBWList();
        break;
    default:
        break;
    }
}

void TMainWindow::OnChannelChange(uint32_t Channel, TChannelChange Code)
{
    if (Code == TChannelChange::DDC2Frequency)
        UpdateChannelTune(Channel);
    m_channels->GetPanel(Channel)->UpdateChannelSetting(Code);
    if (Code == TChannelChange::DemodulatorMode)
        m_tuning->UpdateTuningStep(Channel);
}

// The data slots forward at once, without copying or locking: SetData and the
// panels' hand-offs copy what they keep. The parts read here are made before
// the window registers as the listener and never change while it is one.

void TMainWindow::OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width, double Offset)
{
    m_ddc1->SetData(Levels, Count, Width, Offset);
}

void TMainWindow::OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                                 double Width, double Offset)
{
    m_channels->GetPanel(Channel)->SetDDC2Spectrum(Levels, Count, Width, Offset);
}

void TMainWindow::OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                                  uint32_t Width)
{
    m_channels->GetPanel(Channel)->SetAudioSpectrum(Levels, Count, Width);
}

void TMainWindow::OnIFSpectrum(const float* Levels, uint32_t Count, double Width, double Offset)
{
    m_if->SetData(Levels, Count, Width, Offset);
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
        return !m_channels->GetPanel(Channel)->GetDDC2Spectrum()->IsPaintPending();
    case TSpectrumStream::Audio:
        return !m_channels->GetPanel(Channel)->GetAudioSpectrum()->IsPaintPending();
    }
    return true;
}

void TMainWindow::OnAudio(uint32_t Channel, const float* Samples, uint32_t Count)
{
    m_channels->GetPanel(Channel)->PlayAudio(Samples, Count);
}

void TMainWindow::OnComboBox(wxCommandEvent&)
{
    // The DDC1 bandwidth; the other lists belong to the window's parts.
    if (m_ddc1TypeCombo->GetSelection() >= 0)
        m_receiver->SetDDC1Type(m_ddc1TypeCombo->GetSelection());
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
            SnapToStep(Base + Event.GetFrequency(), m_tuning->GetTuningStep(Channel)) - Base;
        m_receiver->SetDDC2Frequency(Channel, static_cast<int32_t>(Offset));
    }
}

void TMainWindow::OnTimer(wxTimerEvent& Event)
{
    switch (Event.GetId())
    {
    case ID_START_TIMER:
        // The receiver comes on without the user as soon as the window is up;
        // its power notification then enables the controls.
        m_frontEnd->SwitchPower(true);
        // Then what was remembered, through the same setters as the user's
        // changes.
        m_settings->ApplySettingsFile();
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

void TMainWindow::ShowWarning(const wxString& Text)
{
    const long Style = wxOK | wxICON_EXCLAMATION;
    if (m_warningBox)
        m_warningBox(Text, "Warning", Style);
    else
        wxMessageBox(Text, "Warning", Style, nullptr);
}

void TMainWindow::ShowError(const wxString& Text, const wxString& Caption)
{
    const long Style = wxOK | wxICON_ERROR;
    if (m_warningBox)
        m_warningBox(Text, Caption, Style);
    else
        wxMessageBox(Text, Caption, Style, this);
}

void TMainWindow::OnQuit(wxCommandEvent&)
{
    // As closing the window does.
    Close(false);
}

void TMainWindow::OnClose(wxCloseEvent& Event)
{
    m_settings->SaveSettingsFile();
    // The toolkit's own handling: the window is destroyed.
    Event.Skip();
}

void TMainWindow::GrowBy(int Height)
{
    const wxSize Client = GetClientSize();
    SetMinSize(wxDefaultSize);
    SetClientSize(Client.x, Client.y + Height);
    SetMinSize(GetSmallestSize());
    Layout();
}

wxSize TMainWindow::GetSmallestSize() const
{
    wxSize Client = DesignedClientSize;
    Client.y += m_waterfalls->GetShownHeight();
    if (m_playbackBar)
        Client.y += m_playbackBar->GetBestSize().GetHeight() + 4;
    return ClientToWindowSize(Client);
}

void TMainWindow::SetPlayback(std::unique_ptr<TRecordingPlayback> Playback)
{
    m_playbackBar = new TPlaybackBar(this, std::move(Playback));
    m_mainSizer->Add(m_playbackBar, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
    GrowBy(m_playbackBar->GetBestSize().GetHeight() + 4);
}

void TMainWindow::SetOpenRecording(TOpenRecording Open)
{
    m_openRecording->SetOpen(std::move(Open));
}
