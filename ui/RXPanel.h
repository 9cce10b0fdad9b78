#pragma once

#include "receiver/ChangeCode.h"

#include <cstdint>
#include <memory>
#include <wx/panel.h>

class TAudioControls;
class TAudioFilterControls;
class TAudioSpectrumColumn;
class TDDC2SpectrumColumn;
class TDemodulatorControls;
class TFrequencyEdit;
class TMeasurements;
class TReceiver;
class TSpectrum;
class TSquelchControls;
class TWaterfall;
class wxTimer;
class wxToggleButton;

// The view of one DDC2 channel: a strip of absolutely placed controls at the
// top (frequency, demodulator mode and its parameters, squelch, audio filter,
// volume, AGC, gain, measurements) and the channel's DDC2 and audio spectra
// below. The panel keeps no copy of a receiver setting: every control calls
// one TReceiver setter, and the main window hands each change code back to
// UpdateChannelSetting, which reloads the controls from TReceiver. Only the
// squelch lives here; the measurement timer evaluates it.
//
// The panel places its parts, wires them to one another and hands each its
// share of the change codes; the parts make their controls on the panel, so
// that the strip's tab order runs across them.
//
// Everything runs on the GUI thread except SetDDC2Spectrum, SetAudioSpectrum
// and PlayAudio, which the receiver library's threads call and which touch no
// control. The owner stops all deliveries before it destroys the panel.
class TRXPanel : public wxPanel
{
public:
    TRXPanel(wxWindow* Parent, TReceiver* Receiver, unsigned Channel);
    ~TRXPanel() override;

    // Fills the lists, loads every control and opens the player.
    void InitControls();
    // Follows the receiver's power and connection state; runs the
    // measurement timer while the receiver is on and connected.
    void UpdateState();
    // Reloads the controls bound to one channel change code.
    void UpdateChannelSetting(TChannelChange Code);
    void UpdateDDC2Span();
    void UpdateDDC2RBWList();

    // Library threads: only TSpectrum::SetData / TAudioPlayer::Write inside.
    void SetDDC2Spectrum(const float* Levels, uint32_t Count, double Width, double Offset);
    void SetAudioSpectrum(const float* Levels, uint32_t Count, uint32_t Width);
    void PlayAudio(const float* Samples, uint32_t Count);

    // Refreshes the Measurements box, the squelch and the lock indicator;
    // the timer calls it every 200 ms.
    void UpdateMeasurements();

    unsigned GetChannel() const { return m_channel; }
    // Clicks on the DDC2 spectrum tune to multiples of it; the frequency
    // edit's tip tells it.
    void SetTuningStep(int32_t Step);
    int32_t GetTuningStep() const { return m_tuningStep; }
    TSpectrum* GetDDC2Spectrum() const;
    TSpectrum* GetAudioSpectrum() const;
    // Under the DDC2 spectrum; hidden until the user asks for it.
    TWaterfall* GetDDC2Waterfall() const;
    TFrequencyEdit* GetFrequencyEdit() const { return m_frequencyEdit; }
    wxToggleButton* GetModeButton(unsigned Index) const;
    unsigned GetModeCount() const;
    const wxTimer& GetMeasurementTimer() const;
    bool IsSquelchShown() const;
    // Opens the channel's sound again, on the output chosen now.
    void ReopenSound();
    // The squelch is the panel's alone; remembered settings give it back.
    bool IsSquelchEnabled() const;
    int32_t GetSquelchLevel() const;
    void SetSquelchEnabled(bool Enabled);
    void SetSquelchLevel(int32_t Level);

private:
    // Tests read the panel's controls through it.
    friend class TRXPanelProbe;

    // The mode's buttons, boxes, band and values together.
    void UpdateDemodulatorMode();
    void OnFrequencyEdit(wxNotifyEvent& Event);

    TReceiver* m_receiver;
    unsigned m_channel;
    int32_t m_tuningStep = 1;
    TFrequencyEdit* m_frequencyEdit;
    // In the order they make their controls, which is the tab order. They
    // go in the reverse order: the measurement timer stops before the audio
    // controls close the player.
    std::unique_ptr<TDemodulatorControls> m_demodulator;
    std::unique_ptr<TSquelchControls> m_squelch;
    std::unique_ptr<TAudioFilterControls> m_audioFilter;
    std::unique_ptr<TAudioControls> m_audio;
    std::unique_ptr<TMeasurements> m_measurements;
    std::unique_ptr<TDDC2SpectrumColumn> m_ddc2Column;
    std::unique_ptr<TAudioSpectrumColumn> m_audioColumn;
};
