/*
 * Builds and drives one band's display, IF or DDC1: an RBW label and list appended to the caller's
 * row, and a spectrum with a hidden waterfall that is given the same blocks. The constructor only
 * makes the controls. InitControls must run afterwards to fill the list and, for IF, to set the
 * fixed 0 to 50 MHz scale. The receiver holds the chosen resolution: list picks go to its setters,
 * and UpdateRBW and UpdateRBWList copy its state back into the list.
 */
#include "ui/BandDisplay.h"

#include "receiver/Receiver.h"
#include "receiver/ResolutionLadder.h"
#include "ui/FormatRBW.h"
#include "ui/RowControls.h"
#include "ui/Spectrum.h"
#include "ui/Waterfall.h"
#include "ui/WindowIds.h"

#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace
{

// Sizes the arrays the receiver fills for either band.
constexpr int RBWCount = TResolutionLadder::Count;

} // namespace

TBandDisplay::TBandDisplay(wxWindow* Parent, TReceiver* Receiver, TBand Band, wxBoxSizer* Row)
    : m_receiver(Receiver), m_band(Band), m_parent(Parent)
{
    const bool IsIF = Band == TBand::IF;
    const int ListId = IsIF ? WindowIds::IFRBW : WindowIds::DDC1RBW;
    m_rbwLabel = CreateLabel(Parent, "RBW");
    m_rbwCombo = CreateList(Parent, ListId, wxSize(IsIF ? 75 : 70, 23));
    // On the list's mid-line, as in the other rows.
    Row->Add(m_rbwLabel, 0, wxALIGN_CENTER, 0);
    Row->AddSpacer(4);
    Row->Add(m_rbwCombo);

    m_spectrum = new TSpectrum(Parent, IsIF ? WindowIds::IFSpectrum : WindowIds::DDC1Spectrum,
                               wxDefaultPosition, wxSize(100, IsIF ? 120 : 160));
    m_spectrum->SetCaption(IsIF ? "IF spectrum" : "DDC1 spectrum");
    m_spectrum->SetMinLevel(IsIF ? -140 : -160);
    // DDC1's band mode is set here; IF's is set in InitControls.
    if (!IsIF)
        m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    m_waterfall =
        new TWaterfall(Parent, wxID_ANY, m_spectrum, wxSize(100, TWaterfall::DefaultHeight));
    m_waterfall->Hide();

    Parent->Bind(wxEVT_COMBOBOX, &TBandDisplay::OnComboBox, this, ListId);
}

void TBandDisplay::InitControls()
{
    // DDC1's entries depend on its bandwidth, so they are built by the refilling path.
    if (m_band == TBand::DDC1)
    {
        UpdateRBWList();
        return;
    }
    double RBWs[RBWCount];
    m_receiver->GetIFRBWs(RBWs);
    // Appended without clearing, so a second call for IF would list each entry twice.
    for (double RBW : RBWs)
        m_rbwCombo->Append(FormatRBW(RBW));
    // The IF spectrum always shows the whole 0 to 50 MHz.
    m_spectrum->SetSpan(50000000);
    m_spectrum->SetCentreFrequency(25000000);
    m_spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, false);
    UpdateRBW();
}

bool TBandDisplay::FitList()
{
    // Measured afresh: a list's style, and with it its width, is final only
    // once it is shown.
    m_rbwCombo->InvalidateBestSize();
    // The free function from RowControls, which the member's name hides.
    return ::FitList(m_rbwCombo);
}

void TBandDisplay::UpdateRBWList()
{
    // Only DDC1's resolutions change (with its bandwidth).
    double RBWs[RBWCount];
    m_receiver->GetDDC1RBWs(RBWs);
    // Emptied first so entries don't pile up; clearing also drops the selection, which UpdateRBW
    // restores.
    m_rbwCombo->Clear();
    for (double RBW : RBWs)
        m_rbwCombo->Append(FormatRBW(RBW));
    UpdateRBW();
    // Only a wider list needs the window to move its neighbours.
    if (::FitList(m_rbwCombo))
        m_parent->Layout();
}

void TBandDisplay::UpdateRBW()
{
    // The receiver's index is the list position.
    m_rbwCombo->SetSelection(m_band == TBand::IF ? m_receiver->GetIFRBW()
                                                 : m_receiver->GetDDC1RBW());
}

void TBandDisplay::Enable(bool On)
{
    m_rbwLabel->Enable(On);
    m_rbwCombo->Enable(On);
    m_spectrum->Enable(On);
}

void TBandDisplay::Clear()
{
    m_spectrum->Clear();
    // Clears the hidden waterfall as well, so its history is empty once it is shown.
    m_waterfall->Clear();
}

void TBandDisplay::SetData(const float* Levels, uint32_t Count, double Width, double Offset)
{
    // Both views get the same block.
    m_spectrum->SetData(Levels, Count, Width, Offset);
    m_waterfall->SetData(Levels, Count, Width, Offset);
}

void TBandDisplay::OnComboBox(wxCommandEvent&)
{
    // Read from the list itself rather than from the event.
    const int Selection = m_rbwCombo->GetSelection();
    // For DDC1, a negative selection (nothing chosen) is ignored.
    if (m_band == TBand::IF)
        m_receiver->SetIFRBW(Selection);
    else if (Selection >= 0)
        m_receiver->SetDDC1RBW(Selection);
}
