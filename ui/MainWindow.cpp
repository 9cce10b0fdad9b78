// The main window's construction and the routines that load its controls
// from the receiver.
#include "ui/MainWindow.h"

#include "app/AppFont.h"
#include "receiver/Receiver.h"
#include "ui/FormatFrequency.h"
#include "ui/FormatRBW.h"
#include "ui/MainMenu.h"
#include "ui/RecordingControl.h"
#include "ui/RXPanel.h"
#include "ui/SettingsFile.h"
#include "ui/Spectrum.h"
#include "ui/Waterfall.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/fileconf.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{

constexpr int IFRBWCount = TResolutionLadder::Count;
constexpr int DDC1RBWCount = TResolutionLadder::Count;
constexpr int PreselectorCount = 15;

wxComboBox* CreateList(wxWindow* Parent, wxWindowID Id, const wxSize& Size)
{
    return new wxComboBox(Parent, Id, wxEmptyString, wxDefaultPosition, Size, 0, nullptr,
                          wxCB_DROPDOWN | wxCB_READONLY, wxDefaultValidator, "comboBox");
}

// GTK draws a drop-down list's button and padding about 30 pixels wider than
// the creation widths allow for, which leaves only the first characters of an
// entry visible. A list grows to show its widest entry; it never shrinks, so
// the rows do not jump when a list is refilled.
bool FitList(wxComboBox* List)
{
    const int Width = std::max(List->GetMinSize().x, List->GetBestSize().x);
    if (Width == List->GetMinSize().x)
        return false;
    List->SetMinSize(wxSize(Width, List->GetMinSize().y));
    return true;
}

wxToggleButton* CreateToggle(wxWindow* Parent, wxWindowID Id, const wxString& Label,
                             const wxSize& Size)
{
    return new wxToggleButton(Parent, Id, Label, wxDefaultPosition, Size, 0, wxDefaultValidator,
                              "check");
}

wxStaticText* CreateLabel(wxWindow* Parent, const wxString& Text)
{
    return new wxStaticText(Parent, -1, Text, wxDefaultPosition, wxDefaultSize, 0, "staticText");
}

} // namespace

TMainWindow::TMainWindow(TReceiver* Receiver)
    : wxFrame(nullptr, -1, "Vesmer SDK Demo", wxDefaultPosition, wxSize(900, 800),
              wxDEFAULT_FRAME_STYLE, "frame"),
      m_receiver(Receiver), m_menu(nullptr), m_shownPanel(nullptr),
      m_powerTimer(this, ID_POWER_TIMER), m_connectionTimer(this, ID_CONNECTION_TIMER),
      m_startTimer(this, ID_START_TIMER)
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

    m_mainSizer = new wxBoxSizer(wxVERTICAL);
    m_ifRowSizer = new wxBoxSizer(wxHORIZONTAL);
    m_frontEndSizer = new wxBoxSizer(wxHORIZONTAL);
    m_rxButtonSizer = new wxBoxSizer(wxHORIZONTAL);
    m_ddc1Sizer = new wxBoxSizer(wxVERTICAL);
    m_ddc1RowSizer = new wxBoxSizer(wxHORIZONTAL);
    m_ddc1Sizer->Add(m_ddc1RowSizer, 0, wxEXPAND | wxBOTTOM, 4);
    m_mainSizer->Add(m_rxButtonSizer, 0, wxEXPAND | wxALL, 4);

    const unsigned ChannelCount = m_deviceInfo.ChannelCount;
    m_rxButtons.reset(new wxToggleButton*[ChannelCount]);
    m_panels.reset(new TRXPanel*[ChannelCount]);
    for (unsigned Channel = 0; Channel < ChannelCount; Channel++)
    {
        m_rxButtons[Channel] = CreateToggle(this, ID_RX_BUTTON + Channel,
                                            wxString::Format("RX %u", Channel + 1), wxSize(47, 23));
        m_rxButtonSizer->Add(m_rxButtons[Channel], 0, wxRIGHT, 4);
        m_panels[Channel] = new TRXPanel(this, m_receiver, Channel);
        m_mainSizer->Add(m_panels[Channel], 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
        if (Channel != 0)
            m_panels[Channel]->Hide();
    }
    Connect(ID_RX_BUTTON, ID_RX_BUTTON + ChannelCount - 1, wxEVT_COMMAND_TOGGLEBUTTON_CLICKED,
            wxCommandEventHandler(TMainWindow::OnRXButton));

    m_mainSizer->Add(m_ddc1Sizer, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 4);
    m_ddc1TypeLabel = CreateLabel(this, "DDC1 BW");
    m_ddc1TypeCombo = CreateList(this, ID_DDC1_TYPE, wxSize(75, 23));
    m_ddc1RbwLabel = CreateLabel(this, "RBW");
    m_ddc1RbwCombo = CreateList(this, ID_DDC1_RBW, wxSize(70, 23));
    m_ddc1RowSizer->Add(m_ddc1TypeLabel, 0, wxALIGN_CENTER, 0);
    m_ddc1RowSizer->AddSpacer(4);
    m_ddc1RowSizer->Add(m_ddc1TypeCombo);
    m_ddc1RowSizer->AddSpacer(8);
    m_ddc1RowSizer->Add(m_ddc1RbwLabel, 0, wxALIGN_CENTER, 0);
    m_ddc1RowSizer->AddSpacer(4);
    m_ddc1RowSizer->Add(m_ddc1RbwCombo);

    m_ddc1Spectrum = new TSpectrum(this, ID_DDC1_SPECTRUM, wxDefaultPosition, wxSize(100, 160));
    m_ddc1Spectrum->SetMinLevel(-160);
    m_ddc1Spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    m_ddc1Spectrum->SetCaption("DDC1 spectrum");
    m_ddc1Sizer->Add(m_ddc1Spectrum, 1, wxEXPAND, 0);
    m_ddc1Waterfall =
        new TWaterfall(this, wxID_ANY, m_ddc1Spectrum, wxSize(100, TWaterfall::DefaultHeight));
    m_ddc1Waterfall->Hide();
    m_ddc1Sizer->Add(m_ddc1Waterfall, 0, wxEXPAND, 0);

    m_mainSizer->Add(m_ifRowSizer, 0, wxEXPAND | wxALL, 4);
    m_ifRbwLabel = CreateLabel(this, "RBW");
    m_ifRbwCombo = CreateList(this, ID_IF_RBW, wxSize(75, 23));
    // On the list's mid-line, as in the other rows.
    m_ifRowSizer->Add(m_ifRbwLabel, 0, wxALIGN_CENTER, 0);
    m_ifRowSizer->AddSpacer(4);
    m_ifRowSizer->Add(m_ifRbwCombo);

    m_ifSpectrum = new TSpectrum(this, ID_IF_SPECTRUM, wxDefaultPosition, wxSize(100, 120));
    m_ifSpectrum->SetCaption("IF spectrum");
    m_ifSpectrum->SetMinLevel(-140);
    m_mainSizer->Add(m_ifSpectrum, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);
    m_ifWaterfall =
        new TWaterfall(this, wxID_ANY, m_ifSpectrum, wxSize(100, TWaterfall::DefaultHeight));
    m_ifWaterfall->Hide();
    m_mainSizer->Add(m_ifWaterfall, 0, wxEXPAND | wxLEFT | wxRIGHT, 4);

    // The row sits at the bottom anyway: it is the last item and the panel
    // above it takes all spare height.
    m_mainSizer->Add(m_frontEndSizer, 0, wxEXPAND | wxALL, 4);
    m_attenuatorLabel = CreateLabel(this, "Attenuator");
    m_attenuatorCombo = CreateList(this, ID_ATTENUATOR, wxSize(60, 23));
    m_preampButton = CreateToggle(this, ID_PREAMP, "Preamplifier", wxSize(70, 23));
    m_preselectorsLabel = CreateLabel(this, "Preselectors");
    m_preselectorLowCombo = CreateList(this, ID_PRESELECTOR_LOW, wxSize(70, 23));
    m_preselectorDashLabel = CreateLabel(this, "-");
    m_preselectorHighCombo = CreateList(this, ID_PRESELECTOR_HIGH, wxSize(70, 23));
    m_powerButton = CreateToggle(this, ID_POWER, "Power", wxSize(70, 23));
    m_frontEndSizer->AddSpacer(4);
    m_frontEndSizer->Add(m_attenuatorLabel, 0, wxALIGN_CENTER, 0);
    m_frontEndSizer->AddSpacer(4);
    m_frontEndSizer->Add(m_attenuatorCombo);
    m_frontEndSizer->AddSpacer(4);
    m_frontEndSizer->Add(m_preampButton);
    m_frontEndSizer->AddSpacer(8);
    m_frontEndSizer->Add(m_preselectorsLabel, 0, wxALIGN_CENTER, 0);
    m_frontEndSizer->AddSpacer(4);
    m_frontEndSizer->Add(m_preselectorLowCombo);
    m_frontEndSizer->AddSpacer(4);
    m_frontEndSizer->Add(m_preselectorDashLabel, 0, wxALIGN_CENTER, 0);
    m_frontEndSizer->AddSpacer(4);
    m_frontEndSizer->Add(m_preselectorHighCombo);
    m_frontEndSizer->Add(0, 1, 1);
    m_frontEndSizer->Add(m_powerButton, 0, wxRIGHT, 0);

    SetSizer(m_mainSizer);
    InitControls();
    FitLists();

    // The bar lies outside the client area, so the window below it keeps its
    // designed size and the frame grows instead.
    m_menu = new TMainMenu;
    AddPlaybackCommands();
    SetMenuBar(m_menu);
    m_recordingControl = std::make_unique<TRecordingControl>(
        this, m_menu, m_receiver, [this](const wxString& Text) { ShowWarning(Text); });
    InitTuning();
    SetSoundOutputs(ListSoundOutputs());
    SetClientSize(DesignedClientSize);
    SetMinSize(GetSize());

    // Only now that every control exists may notifications and data arrive.
    m_receiver->SetCallback(this);

    // What a reset returns to: the state before anything is given back.
    m_defaults = std::make_unique<wxFileConfig>(wxEmptyString, wxEmptyString, wxEmptyString,
                                                wxEmptyString, 0);
    SaveSettings(*m_defaults);

    m_connectionTimer.Start(500);
    m_startTimer.Start(200, wxTIMER_ONE_SHOT);
    Layout();
    Centre(wxBOTH);
}

void TMainWindow::FitLists()
{
    bool Changed = false;
    for (wxComboBox* List : {m_attenuatorCombo, m_preselectorLowCombo, m_preselectorHighCombo,
                             m_ifRbwCombo, m_ddc1TypeCombo, m_ddc1RbwCombo})
    {
        // Measured afresh: a list's style, and with it its width, is final
        // only once it is shown.
        List->InvalidateBestSize();
        Changed = FitList(List) || Changed;
    }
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
    double RBWs[IFRBWCount];
    m_receiver->GetIFRBWs(RBWs);
    for (double RBW : RBWs)
        m_ifRbwCombo->Append(FormatRBW(RBW));

    for (const char* Step :
         {" Off", " 3 dB", " 6 dB", " 9 dB", " 12 dB", " 15 dB", " 18 dB", " 21 dB"})
        m_attenuatorCombo->Append(Step);

    for (uint32_t Index = 0; Index < PreselectorCount; Index++)
    {
        m_preselectorLowCombo->Append(" " + FormatFrequency(TReceiver::GetPreselectorLow(Index)));
        m_preselectorHighCombo->Append(" " + FormatFrequency(TReceiver::GetPreselectorHigh(Index)));
    }

    // The IF spectrum always shows the whole 0 to 50 MHz.
    m_ifSpectrum->SetSpan(50000000);
    m_ifSpectrum->SetCentreFrequency(25000000);
    m_ifSpectrum->SetBandMode(SPECTRUM_BAND_CENTRED, false);

    UpdateAttenuator();
    UpdatePreamp();
    UpdatePreselectors();
    UpdateIFRBW();

    for (uint32_t Type = 0; Type < m_receiver->GetDDC1TypeCount(); Type++)
    {
        TDDCInfo Info{};
        m_receiver->GetDDC1TypeInfo(Type, &Info);
        m_ddc1TypeCombo->Append(" " + FormatFrequency(Info.Bandwidth));
    }

    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_panels[Channel]->InitControls();

    UpdateDDC1Type();
    UpdateDDC1Frequency();
    UpdateDDC1RBWList();
    UpdateDDC2Band();
    UpdatePowerState();
    UpdateActiveChannel();
}

void TMainWindow::UpdateAttenuator()
{
    const bool Powered = m_receiver->IsPowered();
    m_attenuatorCombo->SetSelection(m_receiver->GetAttenuator());
    m_attenuatorCombo->Enable(Powered);
    m_attenuatorLabel->Enable(Powered);
}

void TMainWindow::UpdatePreamp()
{
    m_preampButton->SetValue(m_receiver->GetPreamp());
    m_preampButton->Enable(m_receiver->IsPowered());
}

void TMainWindow::UpdatePreselectors()
{
    const bool Powered = m_receiver->IsPowered();
    uint32_t Low = 0;
    uint32_t High = 0;
    m_receiver->GetPreselectors(&Low, &High);
    m_preselectorLowCombo->SetSelection(Low);
    m_preselectorHighCombo->SetSelection(High);
    m_preselectorsLabel->Enable(Powered);
    m_preselectorLowCombo->Enable(Powered);
    m_preselectorDashLabel->Enable(Powered);
    m_preselectorHighCombo->Enable(Powered);
}

void TMainWindow::UpdateIFRBW()
{
    m_ifRbwCombo->SetSelection(m_receiver->GetIFRBW());
}

void TMainWindow::UpdateActiveChannel()
{
    const uint32_t Active = m_receiver->GetActiveChannel();
    TRXPanel* Panel = m_panels[Active];
    if (m_shownPanel == Panel)
        return;
    for (uint32_t Channel = 0; Channel < m_deviceInfo.ChannelCount; Channel++)
        m_rxButtons[Channel]->SetValue(Channel == Active);
    Panel->Show();
    if (m_shownPanel)
        m_shownPanel->Hide();
    m_shownPanel = Panel;
    UpdateChannelTune(Active);
    Layout();
}

void TMainWindow::UpdateDDC1Type()
{
    TDDCInfo Info;
    const int32_t Bandwidth = m_receiver->GetDDC1Info(&Info)->Bandwidth;
    m_ifSpectrum->SetBandWidth(Bandwidth);
    m_ddc1TypeCombo->SetSelection(m_receiver->GetDDC1Type());
    m_ddc1Spectrum->SetSpan(Bandwidth);
}

void TMainWindow::UpdateDDC1Frequency()
{
    const int32_t Frequency = m_receiver->GetDDC1Frequency();
    m_ifSpectrum->SetTuneFrequency(Frequency);
    m_ddc1Spectrum->SetCentreFrequency(Frequency);
}

void TMainWindow::UpdateDDC1RBWList()
{
    double RBWs[DDC1RBWCount];
    m_receiver->GetDDC1RBWs(RBWs);
    m_ddc1RbwCombo->Clear();
    for (double RBW : RBWs)
        m_ddc1RbwCombo->Append(FormatRBW(RBW));
    m_ddc1RbwCombo->SetSelection(m_receiver->GetDDC1RBW());
    if (FitList(m_ddc1RbwCombo))
        Layout();
}

void TMainWindow::UpdateDDC1RBW()
{
    m_ddc1RbwCombo->SetSelection(m_receiver->GetDDC1RBW());
}

void TMainWindow::UpdateDDC2Band()
{
    TDDCInfo Info;
    m_ddc1Spectrum->SetBandWidth(m_receiver->GetDDC2Info(&Info)->Bandwidth);
}

void TMainWindow::UpdateChannelTune(uint32_t Channel)
{
    if (Channel == m_receiver->GetActiveChannel())
        m_ddc1Spectrum->SetTuneFrequency(m_receiver->GetDDC2Frequency(Channel));
}
