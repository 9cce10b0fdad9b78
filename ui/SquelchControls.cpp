/*
 * Builds a channel's squelch box (toggle, level edit, dB label) on the panel and turns each
 * measured level into a squelch state. Evaluate compares the level with the threshold only while
 * the toggle is on, and passes each change to the receiver and then to the indicator text. m_shown
 * holds the last state, so repeated levels cost nothing. The indicator starts null, so
 * SetIndicator must come before the first change reaches Evaluate.
 */
#include "ui/SquelchControls.h"

#include "receiver/Receiver.h"
#include "ui/IntEdit.h"
#include "ui/PanelControls.h"
#include "ui/WindowIds.h"

#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

TSquelchControls::TSquelchControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                                   const wxPoint& Position, int Width)
    : m_receiver(Receiver), m_channel(Channel)
{
    m_squelchBox = CreatePanelBox(Panel, "Squelch", Position, wxSize(Width, 102));
    // The controls are children of the panel, not of the box, so they are placed at the box's own
    // position plus an offset inside it.
    const wxPoint Box = m_squelchBox->GetPosition();
    m_squelchEnabled = CreatePanelToggle(Panel, WindowIds::SquelchEnabled, "Enabled",
                                         Box + wxPoint(8, 18), wxSize(65, PanelControlHeight));
    m_squelchLevel =
        new TIntEdit(Panel, WindowIds::SquelchLevel, -50, -140, 0,
                     Below(m_squelchEnabled->GetRect(), 8), wxSize(45, PanelControlHeight));
    m_squelchUnit = CreatePanelText(Panel, "dB", RightOf(m_squelchLevel->GetRect(), 4));
    CentrePanelText(m_squelchUnit);
}

wxRect TSquelchControls::GetRect() const
{
    return m_squelchBox->GetRect();
}

// The indicator is not in this set and keeps its text.
void TSquelchControls::Enable(bool On)
{
    m_squelchBox->Enable(On);
    m_squelchEnabled->Enable(On);
    m_squelchLevel->Enable(On);
    m_squelchUnit->Enable(On);
}

void TSquelchControls::Evaluate(float Level)
{
    // A level that is not a number compares false and is not squelched.
    const bool Squelched = m_squelchEnabled->GetValue() &&
                           Level < static_cast<float>(m_squelchLevel->GetNumericValue());
    // Only a change goes on: with a -50 threshold, levels -60 then -61 call SetSquelched once.
    if (Squelched == m_shown)
        return;
    m_shown = Squelched;
    m_receiver->SetSquelched(m_channel, Squelched);
    m_indicator->SetLabel(Squelched ? "SQUELCHED" : "");
}

bool TSquelchControls::IsEnabled() const
{
    return m_squelchEnabled->GetValue();
}

int32_t TSquelchControls::GetLevel() const
{
    return static_cast<int32_t>(m_squelchLevel->GetNumericValue());
}

void TSquelchControls::SetEnabled(bool Enabled)
{
    m_squelchEnabled->SetValue(Enabled);
}

void TSquelchControls::SetLevel(int32_t Level)
{
    m_squelchLevel->SetNumericValue(Level);
}
