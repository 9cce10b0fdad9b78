/*
 * Builds the panel's six-row Measurements box and, on each 200 ms tick of a timer owned by the
 * panel, reads the channel's values from the receiver into its value texts. The constructor lays
 * out the rows and binds the tick. SetRunning starts or stops the timer, Enable greys or empties
 * the general rows, UpdateMode enables only the rows the current mode measures, and Update does
 * one refresh. Update also hands the signal level in dBm to the squelch and sets or clears the
 * lock indicator. UpdateMode and Update use that indicator without a null check, so
 * SetLockIndicator must be called before either.
 */
#include "ui/Measurements.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/PanelControls.h"
#include "ui/SquelchControls.h"
#include "ui/WindowIds.h"

#include <algorithm>
#include <cmath>
#include <wx/statbox.h>
#include <wx/stattext.h>

namespace
{
// The highest ADC reading short of clipping; levels below it are shown as a percentage of it.
constexpr uint16_t FullScale = 0x7FFF;
constexpr int TickMilliseconds = 200;
} // namespace

TMeasurements::TMeasurements(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                             const wxPoint& Position, TSquelchControls* Squelch)
    : m_receiver(Receiver), m_channel(Channel), m_squelch(Squelch),
      m_timer(Panel, WindowIds::MeasurementTimer)
{
    // Six rows of a label and a right-aligned value.
    m_measurementsBox = CreatePanelBox(Panel, "Measurements", Position, wxSize(150, 101));
    const wxRect BoxRect = m_measurementsBox->GetRect();
    const int LabelX = BoxRect.x + 8;
    // Wide enough for a frequency error of ten kilohertz or more; narrower,
    // the toolkit wraps its unit into the next row.
    const int ValueWidth = std::max(60, Panel->GetTextExtent("-10.000 kHz").x + 1);
    // Values end 8 pixels inside the box's right edge, mirroring the labels' 8-pixel left margin.
    const int ValueX = BoxRect.GetRight() - ValueWidth - 8;
    const int FirstRowY = BoxRect.y + 14;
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
        *Row.LabelText = CreatePanelText(Panel, Row.Label, wxPoint(LabelX, RowY));
        // Only the first label is measured; every row after it reuses that height and step.
        if (RowHeight == 0)
        {
            // GTK's labels of this font are taller than the rows the box
            // was sized for; the rows then step closer, so that all six stay
            // inside the box (the text itself still fits the step).
            RowHeight = (*Row.LabelText)->GetSize().y;
            const int RowCount = static_cast<int>(sizeof(Rows) / sizeof(Rows[0]));
            // The box is 101 pixels high, so GetBottom is y + 100 and each of the six rows may
            // take (100 - 3 - 14) / 6 = 13 pixels. A 17-pixel label then steps 13, and a 12-pixel
            // label steps 12.
            RowStep = std::min(RowHeight, (BoxRect.GetBottom() - 3 - FirstRowY) / RowCount);
        }
        *Row.ValueText = new wxStaticText(Panel, wxID_ANY, wxEmptyString, wxPoint(ValueX, RowY),
                                          wxSize(ValueWidth, RowHeight),
                                          wxALIGN_RIGHT | wxST_NO_AUTORESIZE, "staticText");
        RowY += RowStep;
    }

    // The timer was made with the panel as its owner and with this id, so its ticks arrive at the
    // panel and reach OnTimer through that id.
    Panel->Bind(wxEVT_TIMER, &TMeasurements::OnTimer, this, WindowIds::MeasurementTimer);
}

void TMeasurements::SetRunning(bool Running)
{
    // A running timer is not started again, because Start would restart its 200 ms period.
    if (!Running)
        m_timer.Stop();
    else if (!m_timer.IsRunning())
        m_timer.Start(TickMilliseconds);
}

void TMeasurements::Enable(bool On)
{
    wxWindow* const Controls[] = {
        m_measurementsBox, m_signalLevelLabel, m_signalLevelText,
        m_adcLevelLabel,   m_adcLevelText,     m_freqErrorLabel,
        m_freqErrorText,   m_currentGainLabel, m_currentGainText,
    };
    for (wxWindow* Control : Controls)
        Control->Enable(On);
    if (!On)
    {
        m_adcLevelText->SetLabel(wxEmptyString);
        m_freqErrorText->SetLabel(wxEmptyString);
        m_currentGainText->SetLabel(wxEmptyString);
        m_signalLevelText->SetLabel(wxEmptyString);
    }
}

void TMeasurements::UpdateMode(bool On, const TDemodulatorMode& Mode)
{
    // With On false, both mode-specific rows are disabled and emptied whatever the mode measures.
    const bool AMDepth = On && Mode.Measures(MEASURE_AM_DEPTH);
    m_amDepthLabel->Enable(AMDepth);
    m_amDepthText->Enable(AMDepth);
    if (!AMDepth)
        m_amDepthText->SetLabel(wxEmptyString);
    const bool Deviation = On && Mode.Measures(MEASURE_FM_DEVIATION);
    m_deviationLabel->Enable(Deviation);
    m_deviationText->Enable(Deviation);
    if (!Deviation)
        m_deviationText->SetLabel(wxEmptyString);

    // The text and m_lockShown are reset together, so the next tick that finds a lock sees a
    // change and writes "LOCKED" again.
    m_lockText->SetLabel(wxEmptyString);
    m_lockShown = false;
}

void TMeasurements::OnTimer(wxTimerEvent&)
{
    Update();
}

void TMeasurements::Update()
{
    const TDemodulatorMode& Mode =
        GetDemodulatorModeInfo(m_receiver->GetDemodulatorMode(m_channel));

    // RMS volts into 50 ohms, in dBm.
    const double RMS = m_receiver->GetSignalLevel(m_channel);
    // P = V² / 50 W = V² · 20 mW. For example, 0.1 V RMS gives 0.01 · 20 = 0.2 mW and 10 ·
    // log10(0.2) ≈ -7 dBm.
    const float Level = static_cast<float>(10.0 * std::log10(RMS * RMS * 20.0));
    m_signalLevelText->SetLabel(wxString::Format("%.0f dBm", Level));
    // The squelch receives the unrounded level, not the whole-dBm figure shown.
    m_squelch->Evaluate(Level);

    const unsigned ADCLevel = m_receiver->GetADCLevel();
    // A reading at or above full scale shows CLIP instead of 100 %.
    if (ADCLevel >= FullScale)
        m_adcLevelText->SetLabel("CLIP");
    else
        m_adcLevelText->SetLabel(wxString::Format("%d %%", ADCLevel * 100u / FullScale));

    // The receiver is asked only what the mode measures.
    if (Mode.Measures(MEASURE_TUNE_ERROR))
        m_freqErrorText->SetLabel(
            wxString::Format("%.3f kHz", m_receiver->GetTuneError(m_channel) * 0.001));

    // Locked stays false unless the mode measures a lock. If a mode measured both kinds, the DSB
    // result, read last, would win.
    bool Locked = false;
    if (Mode.Measures(MEASURE_FM_DEVIATION))
        m_deviationText->SetLabel(
            wxString::Format("%.3f kHz", m_receiver->GetFMDeviation(m_channel) * 0.001));
    if (Mode.Measures(MEASURE_AMS_LOCK))
        Locked = m_receiver->IsAMSLocked(m_channel);
    if (Mode.Measures(MEASURE_AM_DEPTH))
        m_amDepthText->SetLabel(wxString::Format("%.0f %%", m_receiver->GetAMDepth(m_channel)));
    if (Mode.Measures(MEASURE_DSB_LOCK))
        Locked = m_receiver->IsDSBLocked(m_channel);
    // The indicator's text is rewritten only when the lock state changes, not on every tick.
    if (Locked != m_lockShown)
    {
        m_lockShown = Locked;
        m_lockText->SetLabel(Locked ? "LOCKED" : "");
    }

    // Gain is shown on every tick, whatever the mode.
    m_currentGainText->SetLabel(wxString::Format("%.1f dB", m_receiver->GetCurrentGain(m_channel)));
}
