/*
 * Builds a channel's volume, AGC and gain boxes side by side on the panel and binds their events
 * there by window id. A user action goes straight to the receiver through SetVolume, SetMute,
 * SetAGC or SetGain. The controls are set back only through UpdateSetting, from the receiver's own
 * values, so the slider and the volume edit stay matched through the receiver rather than through
 * each other. The AGC list's entry index is the receiver's AGC code, and UpdateAGC enables the
 * manual gain only while that code is 0.
 */
#include "ui/AudioControls.h"

#include "receiver/Receiver.h"
#include "receiver/StreamRates.h"
#include "ui/CompactControls.h"
#include "ui/IntEdit.h"
#include "ui/PanelControls.h"
#include "ui/WindowIds.h"

#include <algorithm>
#include <wx/combobox.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>

TAudioControls::TAudioControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel,
                               const wxPoint& Position)
    : m_receiver(Receiver), m_channel(Channel)
{
    // The AGC list must show " Medium" whole; what its box needs beyond the
    // plan is taken from the volume box, which has room beside Mute, so that
    // the Gain box still ends where planned.
    const int AGCListWidth = std::max(70, GetCompactListWidth(Panel, " Medium"));
    // The box is at least its planned 85 px, or else the list plus 11 px of border; a 70 px list
    // gives 81, raised to 85, and an 80 px list gives 91.
    const int AGCWidth = std::max(85, AGCListWidth + 11);
    // At the planned width the list sits 8 px in; a wider box centres it, so a 91 px box with an
    // 80 px list puts it 5 px in.
    const int AGCListInset = AGCWidth == 85 ? 8 : (AGCWidth - AGCListWidth) / 2;
    // The volume box gives up exactly what the AGC box gained (a 91 px AGC box leaves 167 px), so
    // the total width of the row does not change.
    m_volumeBox = CreatePanelBox(Panel, "Volume", Position, wxSize(173 - (AGCWidth - 85), 51));
    wxPoint Box = m_volumeBox->GetPosition();
    // The slider's range, 0-31, is the same as the volume edit's, so either control's value can go
    // to the receiver unchanged.
    m_volumeSlider =
        new wxSlider(Panel, WindowIds::VolumeSlider, 0, 0, 31, Box + wxPoint(4, 18),
                     wxSize(78, PanelControlHeight), wxSL_HORIZONTAL, wxDefaultValidator, "slider");
    m_volumeEdit =
        new TIntEdit(Panel, WindowIds::Volume, 0, 0, 31, RightOf(m_volumeSlider->GetRect(), 4),
                     wxSize(30, PanelControlHeight));
    m_muteButton =
        CreatePanelToggle(Panel, WindowIds::Mute, "Mute", RightOf(m_volumeEdit->GetRect(), 4),
                          wxSize(45, PanelControlHeight));

    m_agcBox =
        CreatePanelBox(Panel, "AGC", RightOf(m_volumeBox->GetRect(), 4), wxSize(AGCWidth, 51));
    Box = m_agcBox->GetPosition();
    m_agcList = CreatePanelList(Panel, WindowIds::AGC, Box + wxPoint(AGCListInset, 18),
                                wxSize(AGCListWidth, PanelControlHeight));

    m_gainBox = CreatePanelBox(Panel, "Gain", RightOf(m_agcBox->GetRect(), 4), wxSize(65, 51));
    Box = m_gainBox->GetPosition();
    m_gainEdit = new TIntEdit(Panel, WindowIds::Gain, 0, 0, 100, Box + wxPoint(8, 18),
                              wxSize(35, PanelControlHeight));
    m_gainUnit = CreatePanelText(Panel, "dB", RightOf(m_gainEdit->GetRect(), 4));
    CentrePanelText(m_gainUnit);

    // Every way of moving the slider: ends, lines, pages, the thumb.
    for (const wxEventTypeTag<wxScrollEvent>& Type :
         {wxEVT_SCROLL_TOP, wxEVT_SCROLL_BOTTOM, wxEVT_SCROLL_LINEUP, wxEVT_SCROLL_LINEDOWN,
          wxEVT_SCROLL_PAGEUP, wxEVT_SCROLL_PAGEDOWN, wxEVT_SCROLL_THUMBTRACK,
          wxEVT_SCROLL_THUMBRELEASE, wxEVT_SCROLL_CHANGED})
        Panel->Bind(Type, &TAudioControls::OnVolumeScroll, this, WindowIds::VolumeSlider);
    // Both numeric edits raise the same event type, and only the window id decides whether
    // OnVolumeEdit or OnGainEdit runs.
    Panel->Bind(EVT_NUMERIC_EDIT_CHANGED, &TAudioControls::OnVolumeEdit, this, WindowIds::Volume);
    Panel->Bind(wxEVT_TOGGLEBUTTON, &TAudioControls::OnMute, this, WindowIds::Mute);
    Panel->Bind(wxEVT_COMBOBOX, &TAudioControls::OnAGCList, this, WindowIds::AGC);
    Panel->Bind(EVT_NUMERIC_EDIT_CHANGED, &TAudioControls::OnGainEdit, this, WindowIds::Gain);
}

void TAudioControls::FillLists()
{
    // The order matters, because an entry's index is the AGC code sent and shown: 0 is Off.
    for (const char* Entry : {" Off", " Slow", " Medium", " Fast"})
        m_agcList->Append(Entry);
}

void TAudioControls::Enable(bool On)
{
    // The gain box, edit and unit are left out because UpdateAGC decides whether they are enabled.
    wxWindow* const Controls[] = {m_volumeBox,  m_volumeSlider, m_volumeEdit,
                                  m_muteButton, m_agcBox,       m_agcList};
    for (wxWindow* Control : Controls)
        Control->Enable(On);
}

void TAudioControls::UpdateSetting(TChannelChange Code)
{
    switch (Code)
    {
    case TChannelChange::Volume:
    {
        // Both views are set from the receiver's value, so a change made in one of them shows in
        // the other.
        const uint32_t Volume = m_receiver->GetVolume(m_channel);
        m_volumeSlider->SetValue(static_cast<int>(Volume));
        m_volumeEdit->SetNumericValue(Volume);
        break;
    }
    case TChannelChange::Flags:
        // The squelch flag is shown beside the audio spectrum, not here.
        m_muteButton->SetValue(m_receiver->IsMuted(m_channel));
        break;
    case TChannelChange::AGC:
        UpdateAGC();
        break;
    case TChannelChange::Gain:
        m_gainEdit->SetNumericValue(m_receiver->GetGain(m_channel));
        break;
    default:
        break;
    }
}

void TAudioControls::UpdateAGC()
{
    const uint32_t AGC = m_receiver->GetAGC(m_channel);
    m_agcList->SetSelection(static_cast<int>(AGC));
    // Manual gain is usable only with the receiver powered and AGC code 0, " Off"; any other code
    // leaves the gain to the AGC.
    const bool Manual = m_receiver->IsPowered() && AGC == 0;
    m_gainBox->Enable(Manual);
    m_gainEdit->Enable(Manual);
    m_gainUnit->Enable(Manual);
}

void TAudioControls::OpenPlayer()
{
    m_player.Open(AudioSampleRate);
}

void TAudioControls::OnVolumeScroll(wxScrollEvent&)
{
    // The slider's 0-31 range keeps the value non-negative for the cast.
    m_receiver->SetVolume(m_channel, static_cast<uint32_t>(m_volumeSlider->GetValue()));
}

void TAudioControls::OnVolumeEdit(wxNotifyEvent&)
{
    m_receiver->SetVolume(m_channel, static_cast<uint32_t>(m_volumeEdit->GetNumericValue()));
}

void TAudioControls::OnMute(wxCommandEvent&)
{
    m_receiver->SetMute(m_channel, m_muteButton->GetValue());
}

void TAudioControls::OnAGCList(wxCommandEvent& Event)
{
    // A negative selection, meaning no entry is chosen, is ignored rather than cast to a huge
    // unsigned code.
    const int Selection = Event.GetSelection();
    if (Selection >= 0)
        m_receiver->SetAGC(m_channel, static_cast<uint32_t>(Selection));
}

void TAudioControls::OnGainEdit(wxNotifyEvent&)
{
    // The gain edit's range is 0-100, so the value fits the signed gain.
    m_receiver->SetGain(m_channel, static_cast<int32_t>(m_gainEdit->GetNumericValue()));
}
