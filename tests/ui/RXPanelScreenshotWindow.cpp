// One channel panel on the demo receiver, live, for the screenshots in docs/:
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c
//     'build/tests/ui/rxpanel_screenshot_window AM & sleep 6;
//      import -window root -crop 748x480+0+0 docs/panel-am.png; wait'
// The argument names the demodulator mode; the window closes after 10 s. A
// second argument "longest" shows the longest texts the strip must hold
// whole: AGC Medium, the filter at 12.716 ... 22.500 kHz, a frequency error
// of -10 kHz (tuned 10 kHz above the 15 MHz station) and SQUELCHED:
//   ... rxpanel_screenshot_window AM longest ...
#include "ui/AppFont.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "receiver/ReceiverCallback.h"
#include "tests/fakes/BuiltLibrary.h"
#include "ui/IntEdit.h"
#include "ui/RXPanel.h"

#include <memory>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/tglbtn.h>
#include <wx/timer.h>

namespace
{

// Hands channel 0's changes, spectra and audio to its panel, as the main
// window does.
class TForwarder : public TReceiverCallback
{
public:
    TRXPanel* Panel = nullptr;

    void OnReceiverChange(TReceiverChange) override {}
    void OnChannelChange(uint32_t Channel, TChannelChange Code) override
    {
        if (Channel == 0)
            Panel->UpdateChannelSetting(Code);
    }
    void OnDDC1Spectrum(const float*, uint32_t, double, double) override {}
    void OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count, double Width,
                        double Offset) override
    {
        if (Channel == 0)
            Panel->SetDDC2Spectrum(Levels, Count, Width, Offset);
    }
    void OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                         uint32_t Width) override
    {
        if (Channel == 0)
            Panel->SetAudioSpectrum(Levels, Count, Width);
    }
    void OnIFSpectrum(const float*, uint32_t, double, double) override {}
    void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) override
    {
        if (Channel == 0)
            Panel->PlayAudio(Samples, Count);
    }
};

class TScreenshotFrame : public wxFrame
{
public:
    TScreenshotFrame(TReceiver* Receiver, unsigned Mode, bool Longest)
        : wxFrame(nullptr, wxID_ANY, "Channel panel", wxPoint(0, 0)), m_receiver(Receiver),
          m_closeTimer(this)
    {
        SetFont(*AppFont);
        SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        wxBoxSizer* Sizer = new wxBoxSizer(wxVERTICAL);
        m_panel = new TRXPanel(this, Receiver, 0);
        Sizer->Add(m_panel, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
        SetSizer(Sizer);
        SetClientSize(748, 480);
        m_panel->InitControls();
        m_forwarder.Panel = m_panel;
        Receiver->SetCallback(&m_forwarder);
        Receiver->SetPower(true);
        Receiver->SetDemodulatorMode(0, Mode);
        m_panel->UpdateState();
        // The audio filter switched on as a user does, so its band shows.
        wxToggleButton* Filter = static_cast<wxToggleButton*>(m_panel->FindWindow(6013));
        Filter->SetValue(true);
        wxCommandEvent Toggle(wxEVT_TOGGLEBUTTON, 6013);
        Toggle.SetInt(1);
        Toggle.SetEventObject(Filter);
        Filter->ProcessWindowEvent(Toggle);
        if (Longest)
        {
            Receiver->SetAGC(0, 2);
            Receiver->SetAudioFilter(0, 12716, 22500, 0.0);
            Receiver->SetDemodulatorBandwidth(0, 24000);
            Receiver->SetFrequency(0, 15010000);
            // A threshold no signal reaches.
            wxToggleButton* Squelch = static_cast<wxToggleButton*>(m_panel->FindWindow(6011));
            Squelch->SetValue(true);
            static_cast<TIntEdit*>(m_panel->FindWindow(6012))->SetNumericValue(0);
        }
        Bind(wxEVT_TIMER, [this](wxTimerEvent&) { Close(); });
        m_closeTimer.StartOnce(10000);
    }

    ~TScreenshotFrame() override
    {
        // The receiver ends every callback before the panel goes.
        m_receiver.reset();
    }

private:
    std::unique_ptr<TReceiver> m_receiver;
    TRXPanel* m_panel = nullptr;
    TForwarder m_forwarder;
    wxTimer m_closeTimer;
};

class TScreenshotApp : public wxApp
{
public:
    bool OnInit() override
    {
        unsigned Mode = 0;
        const bool Longest = argc > 2 && argv[2] == "longest";
        if (argc > 1)
            for (unsigned i = 0; i < TReceiver::GetDemodulatorModeCount(); i++)
                if (argv[1] == TReceiver::GetDemodulatorModeName(i))
                    Mode = i;
        if (!UseBuiltReceiverLibrary().empty())
            return false;
        AppFont.Create();
        auto Receiver = std::make_unique<TReceiver>();
        if (!Receiver->Open(nullptr))
            return false;
        (new TScreenshotFrame(Receiver.release(), Mode, Longest))->Show();
        return true;
    }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TScreenshotApp);

int main(int argc, char** argv)
{
    return wxEntry(argc, argv);
}
