// The channel panel's construction: the strip of absolutely placed controls
// and the two spectrum columns below it.
#include "ui/RXPanel.h"

#include "receiver/Receiver.h"
#include "ui/CompactControls.h"
#include "ui/FloatEdit.h"
#include "ui/FrequencyEdit.h"
#include "ui/IntEdit.h"
#include "ui/Spectrum.h"
#include "ui/Waterfall.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{
constexpr int FirstModeButtonId = 6109;
// The strip's controls are placed absolutely above this spacer.
constexpr int StripHeight = 130;
constexpr int ControlHeight = 23;

wxComboBox* CreateList(wxWindow* Parent, wxWindowID Id, const wxPoint& Position, const wxSize& Size)
{
    return new wxComboBox(Parent, Id, wxEmptyString, Position, Size, 0, nullptr,
                          wxCB_READONLY | wxCB_DROPDOWN, wxDefaultValidator, "comboBox");
}

wxToggleButton* CreateToggle(wxWindow* Parent, wxWindowID Id, const wxString& Label,
                             const wxPoint& Position, const wxSize& Size)
{
    return new wxToggleButton(Parent, Id, Label, Position, Size, 0, wxDefaultValidator, "check");
}

// An empty text of a fixed size that shows Word when its state is on. The
// font may be wider than Width allows for the word; the text then grows to
// fit it, so the word is never cut short.
wxStaticText* CreateIndicator(wxWindow* Parent, int Width, const wxString& Word, int Height)
{
    wxStaticText* Text = new wxStaticText(Parent, wxID_ANY, wxEmptyString, wxDefaultPosition,
                                          wxSize(Width, Height), wxST_NO_AUTORESIZE, "staticText");
    const int Needed = Text->GetTextExtent(Word).x;
    if (Needed > Width)
        Text->SetInitialSize(wxSize(Needed, Height));
    return Text;
}

wxStaticText* CreateText(wxWindow* Parent, const wxString& Label,
                         const wxPoint& Position = wxDefaultPosition)
{
    return new wxStaticText(Parent, wxID_ANY, Label, Position, wxDefaultSize, 0, "staticText");
}

wxStaticBox* CreateBox(wxWindow* Parent, const wxString& Label, const wxPoint& Position,
                       const wxSize& Size)
{
    return new wxStaticBox(Parent, wxID_ANY, Label, Position, Size, 0, "groupBox");
}

// GTK's drop-down button takes more of a list's width than planned for: a
// list grows until Longest shows whole. It never shrinks.
void FitList(wxComboBox* List, const wxString& Longest)
{
    const int Width = GetCompactListWidth(List, Longest);
    if (Width > List->GetSize().x)
        List->SetSize(wxSize(Width, List->GetSize().y));
}

// The point just right of Rect with a gap, on Rect's own top.
wxPoint RightOf(const wxRect& Rect, int Gap)
{
    return wxPoint(Rect.GetRight() + Gap, Rect.y);
}

// The point just below Rect with a gap, on Rect's own left.
wxPoint Below(const wxRect& Rect, int Gap)
{
    return wxPoint(Rect.x, Rect.GetBottom() + Gap);
}
} // namespace

void TRXPanel::CentreText(wxStaticText* Text)
{
    const wxRect Rect = Text->GetRect();
    Text->Move(Rect.x, Rect.y + (ControlHeight - Rect.height) / 2);
}

TRXPanel::TRXPanel(wxWindow* Parent, TReceiver* Receiver, unsigned Channel)
    : wxPanel(Parent, wxID_ANY, wxPoint(0, 0), wxSize(100, 100), wxCLIP_CHILDREN | wxNO_BORDER,
              "panel"),
      m_receiver(Receiver), m_channel(Channel), m_lockShown(false),
      m_measurementTimer(this, ID_MEASUREMENT_TIMER),
      m_modeCount(TReceiver::GetDemodulatorModeCount()), m_squelchShown(false)
{
    UseCompactControls(this);
    m_topSizer = new wxBoxSizer(wxVERTICAL);
    SetSizer(m_topSizer);
    m_topSizer->AddSpacer(StripHeight);
    m_horizontalSizer = new wxBoxSizer(wxHORIZONTAL);
    m_topSizer->Add(m_horizontalSizer, 1, wxEXPAND);
    m_leftColumnSizer = new wxBoxSizer(wxVERTICAL);
    m_horizontalSizer->Add(m_leftColumnSizer, 1, wxEXPAND | wxRIGHT, 2);
    m_rightColumnSizer = new wxBoxSizer(wxVERTICAL);
    m_horizontalSizer->Add(m_rightColumnSizer, 1, wxEXPAND | wxLEFT, 2);
    m_leftRowSizer = new wxBoxSizer(wxHORIZONTAL);
    m_leftColumnSizer->Add(m_leftRowSizer, 0, wxEXPAND | wxBOTTOM, 4);
    m_rightRowSizer = new wxBoxSizer(wxHORIZONTAL);
    m_rightColumnSizer->Add(m_rightRowSizer, 0, wxEXPAND | wxBOTTOM, 4);

    // The strip, in tab order. Each control is placed from the rectangles of
    // controls made before it.
    m_frequencyEdit = new TFrequencyEdit(this, 5999, 15000000, -10000000, 3508000000LL,
                                         wxPoint(0, 0), wxSize(150, ControlHeight));

    m_modeButtons = new wxToggleButton*[m_modeCount];
    const wxRect FrequencyRect = m_frequencyEdit->GetRect();
    for (unsigned Mode = 0; Mode < m_modeCount; Mode++)
        m_modeButtons[Mode] = CreateToggle(
            this, FirstModeButtonId + Mode, TReceiver::GetDemodulatorModeName(Mode),
            wxPoint(FrequencyRect.GetRight() + 74 * Mode + 4, 0), wxSize(70, ControlHeight));
    Connect(FirstModeButtonId, FirstModeButtonId + m_modeCount - 1,
            wxEVT_COMMAND_TOGGLEBUTTON_CLICKED, wxCommandEventHandler(TRXPanel::OnModeButton));

    // The last mode button reaches one pixel past the 740 pixels the window
    // gives the panel; a button's inset border hides that, a box's does not,
    // so boxes end inside this.
    const int StripRight = m_modeButtons[m_modeCount - 1]->GetRect().GetRight() - 1;

    // The audio filter's edits must show their widest values ("22.500 kHz"),
    // and its labels must stand clear of them. Planned before the boxes of
    // the first row: what the filter box needs beyond its planned width is
    // taken from the squelch box, whose button has room to spare.
    const int FilterEditWidth = std::max(65, GetCompactEntryWidth(this, "22.500 kHz"));
    int FilterLabelWidth = 0;
    for (const char* Label : {"Low", "High", "De-em"})
        FilterLabelWidth = std::max(FilterLabelWidth, GetTextExtent(Label).x);
    const int FilterToggleInset = 6;
    const int FilterToggleWidth = 50;
    const int FilterLabelOffset = FilterToggleInset + FilterToggleWidth + 4;
    const int FilterEditOffset = std::max(100, FilterLabelOffset + FilterLabelWidth + 4);
    const int FilterWidth = std::max(173, FilterEditOffset + FilterEditWidth + 3);

    // First row of boxes, under the mode buttons.
    m_amsBox =
        CreateBox(this, "AMS sideband", Below(m_modeButtons[0]->GetRect(), 1), wxSize(85, 51));
    wxPoint Box = m_amsBox->GetPosition();
    m_amsSidebandList = CreateList(this, 6015, Box + wxPoint(8, 18), wxSize(70, ControlHeight));

    m_dsbBox = CreateBox(this, "DSB sideband", RightOf(m_amsBox->GetRect(), 4), wxSize(85, 51));
    Box = m_dsbBox->GetPosition();
    m_dsbSidebandList = CreateList(this, 6016, Box + wxPoint(8, 18), wxSize(70, ControlHeight));

    m_isbBox = CreateBox(this, "ISB sideband", RightOf(m_dsbBox->GetRect(), 4), wxSize(80, 51));
    Box = m_isbBox->GetPosition();
    m_isbSidebandList = CreateList(this, 6017, Box + wxPoint(8, 18), wxSize(65, ControlHeight));
    for (wxComboBox* List : {m_amsSidebandList, m_dsbSidebandList, m_isbSidebandList})
        FitList(List, " Upper");

    m_cwBox = CreateBox(this, "CW tone", RightOf(m_isbBox->GetRect(), 4), wxSize(70, 51));
    Box = m_cwBox->GetPosition();
    m_cwToneEdit = new TFrequencyEdit(this, 6018, 800, 1, 20000, Box + wxPoint(6, 18),
                                      wxSize(59, ControlHeight));
    m_cwToneEdit->SetUnit(TFrequencyEdit::UNIT_HZ);

    const int SquelchX = RightOf(m_cwBox->GetRect(), 4).x;
    const int FilterOverflow = std::max(0, SquelchX + 80 + 4 + FilterWidth - 1 - StripRight);
    m_squelchBox = CreateBox(this, "Squelch", RightOf(m_cwBox->GetRect(), 4),
                             wxSize(80 - FilterOverflow, 102));
    Box = m_squelchBox->GetPosition();
    m_squelchEnabled =
        CreateToggle(this, 6011, "Enabled", Box + wxPoint(8, 18), wxSize(65, ControlHeight));
    m_squelchLevel = new TIntEdit(this, 6012, -50, -140, 0, Below(m_squelchEnabled->GetRect(), 8),
                                  wxSize(45, ControlHeight));
    m_squelchUnit = CreateText(this, "dB", RightOf(m_squelchLevel->GetRect(), 4));
    CentreText(m_squelchUnit);

    m_filterBox = CreateBox(this, "Audio filter", RightOf(m_squelchBox->GetRect(), 4),
                            wxSize(FilterWidth, 102));
    Box = m_filterBox->GetPosition();
    m_filterEnabled = CreateToggle(this, 6013, "Enabled", Box + wxPoint(FilterToggleInset, 18),
                                   wxSize(FilterToggleWidth, ControlHeight));
    m_filterLowLabel = CreateText(this, "Low", Box + wxPoint(FilterLabelOffset, 18));
    const int LabelX = m_filterLowLabel->GetPosition().x;
    const int EditX = Box.x + FilterEditOffset;
    m_filterLow = new TFrequencyEdit(this, 6014, 300, 0, 64000,
                                     wxPoint(EditX, m_filterLowLabel->GetPosition().y),
                                     wxSize(FilterEditWidth, ControlHeight));
    m_filterLow->SetUnit(TFrequencyEdit::UNIT_KHZ);
    CentreText(m_filterLowLabel);
    m_filterHighLabel =
        CreateText(this, "High", wxPoint(LabelX, m_filterLow->GetRect().GetBottom() + 2));
    m_filterHigh = new TFrequencyEdit(this, 6014, 3000, 1, 64000,
                                      wxPoint(EditX, m_filterHighLabel->GetPosition().y),
                                      wxSize(FilterEditWidth, ControlHeight));
    m_filterHigh->SetUnit(TFrequencyEdit::UNIT_KHZ);
    CentreText(m_filterHighLabel);
    m_deemphasisLabel =
        CreateText(this, "De-em", wxPoint(LabelX, m_filterHigh->GetRect().GetBottom() + 2));
    // Tenths of dB per octave.
    m_deemphasisEdit = new TFloatEdit(this, 6014, 0, -99, 0, 1,
                                      wxPoint(EditX, m_deemphasisLabel->GetPosition().y),
                                      wxSize(30, ControlHeight));
    m_deemphasisUnit = CreateText(this, "dB/oct", RightOf(m_deemphasisEdit->GetRect(), 4));
    CentreText(m_deemphasisLabel);
    CentreText(m_deemphasisUnit);

    // Second row of boxes. The AGC list must show " Medium" whole; what its
    // box needs beyond the plan is taken from the volume box, which has room
    // beside Mute, so that the Gain box still ends under the CW box.
    const int AGCListWidth = std::max(70, GetCompactListWidth(this, " Medium"));
    const int AGCWidth = std::max(85, AGCListWidth + 11);
    const int AGCListInset = AGCWidth == 85 ? 8 : (AGCWidth - AGCListWidth) / 2;
    m_volumeBox = CreateBox(this, "Volume", Below(m_amsBox->GetRect(), 1),
                            wxSize(173 - (AGCWidth - 85), 51));
    Box = m_volumeBox->GetPosition();
    m_volumeSlider =
        new wxSlider(this, 6006, 0, 0, 31, Box + wxPoint(4, 18), wxSize(78, ControlHeight),
                     wxSL_HORIZONTAL, wxDefaultValidator, "slider");
    m_volumeEdit = new TIntEdit(this, 6007, 0, 0, 31, RightOf(m_volumeSlider->GetRect(), 4),
                                wxSize(30, ControlHeight));
    m_muteButton = CreateToggle(this, 6008, "Mute", RightOf(m_volumeEdit->GetRect(), 4),
                                wxSize(45, ControlHeight));

    m_agcBox = CreateBox(this, "AGC", RightOf(m_volumeBox->GetRect(), 4), wxSize(AGCWidth, 51));
    Box = m_agcBox->GetPosition();
    m_agcList = CreateList(this, 6009, Box + wxPoint(AGCListInset, 18),
                           wxSize(AGCListWidth, ControlHeight));

    m_gainBox = CreateBox(this, "Gain", RightOf(m_agcBox->GetRect(), 4), wxSize(65, 51));
    Box = m_gainBox->GetPosition();
    m_gainEdit =
        new TIntEdit(this, 6010, 0, 0, 100, Box + wxPoint(8, 18), wxSize(35, ControlHeight));
    m_gainUnit = CreateText(this, "dB", RightOf(m_gainEdit->GetRect(), 4));
    CentreText(m_gainUnit);

    // Measurements, under the frequency edit: six rows of a label and a
    // right-aligned value.
    m_measurementsBox = CreateBox(this, "Measurements", Below(FrequencyRect, 1), wxSize(150, 101));
    const wxRect MeasurementsRect = m_measurementsBox->GetRect();
    const int RowLabelX = MeasurementsRect.x + 8;
    // Wide enough for a frequency error of ten kilohertz or more; narrower,
    // the toolkit wraps its unit into the next row.
    const int ValueWidth = std::max(60, GetTextExtent("-10.000 kHz").x + 1);
    const int ValueX = MeasurementsRect.GetRight() - ValueWidth - 8;
    const int FirstRowY = MeasurementsRect.y + 14;
    int RowY = FirstRowY;
    int RowHeight = 0;
    int RowStep = 0;
    struct TRow
    {
        const char* Label;
        wxStaticText** LabelText;
        wxStaticText** ValueText;
    };
    const TRow Rows[] = {
        {"Signal level", &m_signalLevelLabel, &m_signalLevelText},
        {"ADC level", &m_adcLevelLabel, &m_adcLevelText},
        {"AM depth", &m_amDepthLabel, &m_amDepthText},
        {"Freq. error", &m_freqErrorLabel, &m_freqErrorText},
        {"Deviation", &m_deviationLabel, &m_deviationText},
        {"Current gain", &m_currentGainLabel, &m_currentGainText},
    };
    for (const TRow& Row : Rows)
    {
        *Row.LabelText = CreateText(this, Row.Label, wxPoint(RowLabelX, RowY));
        if (RowHeight == 0)
        {
            // GTK's labels of this font are taller than the rows the box
            // was sized for; the rows then step closer, so that all six stay
            // inside the box (the text itself still fits the step).
            RowHeight = (*Row.LabelText)->GetSize().y;
            const int RowCount = static_cast<int>(sizeof(Rows) / sizeof(Rows[0]));
            RowStep =
                std::min(RowHeight, (MeasurementsRect.GetBottom() - 3 - FirstRowY) / RowCount);
        }
        *Row.ValueText = new wxStaticText(this, wxID_ANY, wxEmptyString, wxPoint(ValueX, RowY),
                                          wxSize(ValueWidth, RowHeight),
                                          wxALIGN_RIGHT | wxST_NO_AUTORESIZE, "staticText");
        RowY += RowStep;
    }

    // Left column: DEM BW, DDC2 RBW and the lock indicator over the DDC2
    // spectrum.
    m_demBWLabel = CreateText(this, "DEM BW");
    m_leftRowSizer->Add(m_demBWLabel, 0, wxALIGN_CENTER);
    m_leftRowSizer->AddSpacer(4);
    m_demBWEdit =
        new TFrequencyEdit(this, 6002, 20, 1, 320000, wxDefaultPosition, wxSize(75, ControlHeight));
    m_demBWEdit->SetUnit(TFrequencyEdit::UNIT_KHZ);
    m_leftRowSizer->Add(m_demBWEdit, 0, 0);
    m_leftRowSizer->AddSpacer(8);
    m_ddc2RBWLabel = CreateText(this, "RBW");
    m_leftRowSizer->Add(m_ddc2RBWLabel, 0, wxALIGN_CENTER);
    m_leftRowSizer->AddSpacer(4);
    m_ddc2RBWList = CreateList(this, 6003, wxDefaultPosition, wxSize(70, ControlHeight));
    m_leftRowSizer->Add(m_ddc2RBWList, 0, wxALIGN_CENTER);
    m_leftRowSizer->AddSpacer(8);
    m_lockText = CreateIndicator(this, 50, "LOCKED", m_ddc2RBWLabel->GetSize().y);
    m_leftRowSizer->Add(m_lockText, 0, wxALIGN_CENTER);
    m_ddc2Spectrum = new TSpectrum(this, 6000);
    m_ddc2Spectrum->SetMinLevel(-160);
    m_ddc2Spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    m_ddc2Spectrum->SetCaption(wxString::Format("DDC2 spectrum / Channel %u", m_channel));
    m_leftColumnSizer->Add(m_ddc2Spectrum, 1, wxEXPAND, 0);
    // Shown on demand, when the main window grows to make room for it.
    m_ddc2Waterfall =
        new TWaterfall(this, wxID_ANY, m_ddc2Spectrum, wxSize(100, TWaterfall::DefaultHeight));
    m_ddc2Waterfall->Hide();
    m_leftColumnSizer->Add(m_ddc2Waterfall, 0, wxEXPAND, 0);

    // Right column: audio RBW and the squelch indicator over the audio
    // spectrum.
    m_audioRBWLabel = CreateText(this, "RBW");
    m_rightRowSizer->Add(m_audioRBWLabel, 0, wxALIGN_CENTER);
    m_rightRowSizer->AddSpacer(4);
    m_audioRBWList = CreateList(this, 6004, wxDefaultPosition, wxSize(70, ControlHeight));
    m_rightRowSizer->Add(m_audioRBWList, 0, wxALIGN_CENTER);
    m_rightRowSizer->AddSpacer(8);
    m_squelchText = CreateIndicator(this, 60, "SQUELCHED", m_audioRBWLabel->GetSize().y);
    m_rightRowSizer->Add(m_squelchText, 0, wxALIGN_CENTER);
    m_rightRowSizer->AddSpacer(8);
    m_audioSpectrum = new TSpectrum(this, 6001);
    m_audioSpectrum->SetMinLevel(-100);
    m_audioSpectrum->SetBandMode(SPECTRUM_BAND_NONE, false);
    m_audioSpectrum->SetCaption(wxString::Format("Audio spectrum / Channel %u", m_channel));
    // Audio spectra cover 0 ... 24,000 Hz (offset 0, width 24,000): the axis
    // shows exactly that, so the filter band and tuning read in audio hertz.
    m_audioSpectrum->SetSpan(AudioSpectrumWidth);
    m_audioSpectrum->SetCentreFrequency(AudioSpectrumWidth / 2);
    m_rightColumnSizer->Add(m_audioSpectrum, 1, wxEXPAND, 0);

    SetSizer(m_topSizer);
    Layout();
}

TRXPanel::~TRXPanel()
{
    delete[] m_modeButtons;
}
