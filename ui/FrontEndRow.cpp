#include "ui/FrontEndRow.h"

#include "receiver/Preselectors.h"
#include "receiver/Receiver.h"
#include "ui/FormatFrequency.h"
#include "ui/RowControls.h"
#include "ui/WindowIds.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/utils.h>

TFrontEndRow::TFrontEndRow(wxWindow* Parent, TReceiver* Receiver) : m_receiver(Receiver)
{
    m_sizer = new wxBoxSizer(wxHORIZONTAL);
    m_attenuatorLabel = CreateLabel(Parent, "Attenuator");
    m_attenuatorCombo = CreateList(Parent, WindowIds::Attenuator, wxSize(60, 23));
    m_preampButton = CreateToggle(Parent, WindowIds::Preamp, "Preamplifier", wxSize(70, 23));
    m_preselectorsLabel = CreateLabel(Parent, "Preselectors");
    m_preselectorLowCombo = CreateList(Parent, WindowIds::PreselectorLow, wxSize(70, 23));
    m_preselectorDashLabel = CreateLabel(Parent, "-");
    m_preselectorHighCombo = CreateList(Parent, WindowIds::PreselectorHigh, wxSize(70, 23));
    m_powerButton = CreateToggle(Parent, WindowIds::Power, "Power", wxSize(70, 23));
    m_sizer->AddSpacer(4);
    m_sizer->Add(m_attenuatorLabel, 0, wxALIGN_CENTER, 0);
    m_sizer->AddSpacer(4);
    m_sizer->Add(m_attenuatorCombo);
    m_sizer->AddSpacer(4);
    m_sizer->Add(m_preampButton);
    m_sizer->AddSpacer(8);
    m_sizer->Add(m_preselectorsLabel, 0, wxALIGN_CENTER, 0);
    m_sizer->AddSpacer(4);
    m_sizer->Add(m_preselectorLowCombo);
    m_sizer->AddSpacer(4);
    m_sizer->Add(m_preselectorDashLabel, 0, wxALIGN_CENTER, 0);
    m_sizer->AddSpacer(4);
    m_sizer->Add(m_preselectorHighCombo);
    m_sizer->Add(0, 1, 1);
    m_sizer->Add(m_powerButton, 0, wxRIGHT, 0);

    // On the window, where the controls' events arrive: a channel panel's
    // controls with the same ids keep theirs.
    for (int Id : {WindowIds::Power, WindowIds::Preamp})
        Parent->Bind(wxEVT_TOGGLEBUTTON, &TFrontEndRow::OnToggleButton, this, Id);
    for (int Id : {WindowIds::Attenuator, WindowIds::PreselectorLow, WindowIds::PreselectorHigh})
        Parent->Bind(wxEVT_COMBOBOX, &TFrontEndRow::OnComboBox, this, Id);
}

void TFrontEndRow::InitControls()
{
    for (const char* Step :
         {" Off", " 3 dB", " 6 dB", " 9 dB", " 12 dB", " 15 dB", " 18 dB", " 21 dB"})
        m_attenuatorCombo->Append(Step);

    for (uint32_t Index = 0; Index < PreselectorCount; Index++)
    {
        m_preselectorLowCombo->Append(" " + FormatFrequency(TReceiver::GetPreselectorLow(Index)));
        m_preselectorHighCombo->Append(" " + FormatFrequency(TReceiver::GetPreselectorHigh(Index)));
    }

    UpdateAttenuator();
    UpdatePreamp();
    UpdatePreselectors();
}

bool TFrontEndRow::FitLists()
{
    bool Changed = false;
    for (wxComboBox* List : {m_attenuatorCombo, m_preselectorLowCombo, m_preselectorHighCombo})
    {
        // Measured afresh: a list's style, and with it its width, is final
        // only once it is shown.
        List->InvalidateBestSize();
        Changed = FitList(List) || Changed;
    }
    return Changed;
}

void TFrontEndRow::UpdateAttenuator()
{
    const bool Powered = m_receiver->IsPowered();
    m_attenuatorCombo->SetSelection(m_receiver->GetAttenuator());
    m_attenuatorCombo->Enable(Powered);
    m_attenuatorLabel->Enable(Powered);
}

void TFrontEndRow::UpdatePreamp()
{
    m_preampButton->SetValue(m_receiver->GetPreamp());
    m_preampButton->Enable(m_receiver->IsPowered());
}

void TFrontEndRow::UpdatePreselectors()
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

void TFrontEndRow::UpdatePowerState()
{
    m_powerButton->SetValue(m_receiver->IsPowered());
    UpdateAttenuator();
    UpdatePreamp();
    UpdatePreselectors();
}

void TFrontEndRow::SwitchPower(bool Power)
{
    wxBusyCursor Busy;
    m_powerButton->SetValue(Power);
    m_powerButton->Update();
    m_receiver->SetPower(Power);
    // A receiver that refuses the switch sends no notification; the button
    // must not go on showing a state the receiver is not in.
    m_powerButton->SetValue(m_receiver->IsPowered());
}

void TFrontEndRow::OnToggleButton(wxCommandEvent& Event)
{
    switch (Event.GetId())
    {
    case WindowIds::Power:
        SwitchPower(m_powerButton->GetValue());
        break;
    case WindowIds::Preamp:
        m_receiver->SetPreamp(m_preampButton->GetValue());
        break;
    }
}

void TFrontEndRow::OnComboBox(wxCommandEvent& Event)
{
    switch (Event.GetId())
    {
    case WindowIds::Attenuator:
        m_receiver->SetAttenuator(m_attenuatorCombo->GetSelection());
        break;
    case WindowIds::PreselectorLow:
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
    case WindowIds::PreselectorHigh:
    {
        // Likewise downwards: the first low edge is 0 Hz.
        int Low = m_preselectorLowCombo->GetSelection();
        const int High = m_preselectorHighCombo->GetSelection();
        while (TReceiver::GetPreselectorLow(Low) > TReceiver::GetPreselectorHigh(High))
            Low--;
        m_receiver->SetPreselectors(Low, High);
        break;
    }
    }
}
