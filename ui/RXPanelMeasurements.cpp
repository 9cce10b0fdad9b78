// What the channel panel keeps live: measurements, squelch, lock indicator and
// the audio hand-off.
#include "ui/RXPanel.h"

#include "receiver/DemodulatorModes.h"
#include "receiver/Receiver.h"
#include "ui/IntEdit.h"

#include <cmath>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

namespace
{
constexpr uint16_t FullScale = 0x7FFF;
} // namespace

void TRXPanel::OnTimer(wxTimerEvent& Event)
{
    if (Event.GetId() == ID_MEASUREMENT_TIMER)
        UpdateMeasurements();
}

void TRXPanel::UpdateMeasurements()
{
    const TDemodulatorMode& Mode =
        GetDemodulatorModeInfo(m_receiver->GetDemodulatorMode(m_channel));

    // RMS volts into 50 ohms, in dBm.
    const double RMS = m_receiver->GetSignalLevel(m_channel);
    const float Level = static_cast<float>(10.0 * std::log10(RMS * RMS * 20.0));
    m_signalLevelText->SetLabel(wxString::Format("%.0f dBm", Level));

    // A level that is not a number compares false and is not squelched.
    const bool Squelched = m_squelchEnabled->GetValue() &&
                           Level < static_cast<float>(m_squelchLevel->GetNumericValue());
    if (Squelched != m_squelchShown)
    {
        m_squelchShown = Squelched;
        m_receiver->SetSquelched(m_channel, Squelched);
        m_squelchText->SetLabel(Squelched ? "SQUELCHED" : "");
    }

    const unsigned ADCLevel = m_receiver->GetADCLevel();
    if (ADCLevel >= FullScale)
        m_adcLevelText->SetLabel("CLIP");
    else
        m_adcLevelText->SetLabel(wxString::Format("%d %%", ADCLevel * 100u / FullScale));

    // The receiver is asked only what the mode measures.
    if (Mode.Measures(MEASURE_TUNE_ERROR))
        m_freqErrorText->SetLabel(
            wxString::Format("%.3f kHz", m_receiver->GetTuneError(m_channel) * 0.001));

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
    if (Locked != m_lockShown)
    {
        m_lockShown = Locked;
        m_lockText->SetLabel(Locked ? "LOCKED" : "");
    }

    m_currentGainText->SetLabel(wxString::Format("%.1f dB", m_receiver->GetCurrentGain(m_channel)));
}

void TRXPanel::PlayAudio(const float* Samples, uint32_t Count)
{
    m_player.Write(Samples, Count);
}

bool TRXPanel::IsSquelchEnabled() const
{
    return m_squelchEnabled->GetValue();
}

int32_t TRXPanel::GetSquelchLevel() const
{
    return static_cast<int32_t>(m_squelchLevel->GetNumericValue());
}

void TRXPanel::SetSquelchEnabled(bool Enabled)
{
    m_squelchEnabled->SetValue(Enabled);
}

void TRXPanel::SetSquelchLevel(int32_t Level)
{
    // Clamped by the edit, as typing is.
    m_squelchLevel->SetNumericValue(Level);
}
