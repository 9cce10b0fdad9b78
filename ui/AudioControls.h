#pragma once

#include "audio/AudioPlayer.h"
#include "receiver/ChangeCode.h"

#include <cstdint>
#include <wx/event.h>
#include <wx/gdicmn.h>

class TIntEdit;
class TReceiver;
class wxComboBox;
class wxScrollEvent;
class wxSlider;
class wxStaticBox;
class wxStaticText;
class wxToggleButton;
class wxWindow;

// What the channel sounds like: the row of volume (a slider and an edit that
// follow each other through the receiver) with mute, the AGC and the manual
// gain that only AGC Off enables; and the player the channel's audio plays on.
//
// A wxEvtHandler so that its handlers, bound on the panel, go with it.
class TAudioControls : public wxEvtHandler
{
public:
    // The row starts at Position; its AGC box takes what it needs from the
    // volume box, so the row keeps its planned width.
    TAudioControls(wxWindow* Panel, TReceiver* Receiver, unsigned Channel, const wxPoint& Position);

    void FillLists();
    // Follows the receiver's state; the gain follows the AGC code instead.
    void Enable(bool On);
    // For the volume, mute flag, AGC and gain codes; the others change
    // nothing here.
    void UpdateSetting(TChannelChange Code);

    // Opens the player on the output chosen now. A channel whose player
    // cannot open stays silent and otherwise works.
    void OpenPlayer();
    // Any thread: the channel's audio, volume and mute already applied.
    void Play(const float* Samples, uint32_t Count) { m_player.Write(Samples, Count); }

private:
    // Tests read the controls through it.
    friend class TRXPanelProbe;

    void UpdateAGC();
    void OnVolumeScroll(wxScrollEvent& Event);
    void OnVolumeEdit(wxNotifyEvent& Event);
    void OnMute(wxCommandEvent& Event);
    void OnAGCList(wxCommandEvent& Event);
    void OnGainEdit(wxNotifyEvent& Event);

    TReceiver* m_receiver;
    unsigned m_channel;
    TAudioPlayer m_player;
    wxStaticBox* m_volumeBox;
    wxSlider* m_volumeSlider;
    TIntEdit* m_volumeEdit;
    wxToggleButton* m_muteButton;
    wxStaticBox* m_agcBox;
    wxComboBox* m_agcList;
    wxStaticBox* m_gainBox;
    TIntEdit* m_gainEdit;
    wxStaticText* m_gainUnit;
};
