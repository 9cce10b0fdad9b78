#pragma once

#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/FakeDevice.h"
#include "tests/fakes/RecordingListener.h"
#include "tests/gui/GuiTest.h"
#include "ui/AudioControls.h"
#include "ui/AudioFilterControls.h"
#include "ui/AudioSpectrumColumn.h"
#include "ui/DDC2SpectrumColumn.h"
#include "ui/DemodulatorControls.h"
#include "ui/Measurements.h"
#include "ui/RXPanel.h"
#include "ui/SquelchControls.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <memory>
#include <string>
#include <vector>

// The panel's controls by name, wherever its parts keep them, for reading
// and driving them.
class TRXPanelProbe
{
public:
    explicit TRXPanelProbe(TRXPanel* Panel) : m_panel(Panel) {}

    auto frequencyEdit() const { return m_panel->m_frequencyEdit; }
#define RXPANEL_MEMBER(Part, Member)                                                               \
    auto Member() const                                                                            \
    {                                                                                              \
        return m_panel->m_##Part->m_##Member;                                                      \
    }
    RXPANEL_MEMBER(ddc2Column, demBWEdit)
    RXPANEL_MEMBER(ddc2Column, ddc2RBWList)
    RXPANEL_MEMBER(audioColumn, audioRBWList)
    RXPANEL_MEMBER(ddc2Column, lockText)
    RXPANEL_MEMBER(audio, volumeSlider)
    RXPANEL_MEMBER(audio, volumeEdit)
    RXPANEL_MEMBER(audio, muteButton)
    RXPANEL_MEMBER(audio, agcList)
    RXPANEL_MEMBER(audio, gainBox)
    RXPANEL_MEMBER(audio, gainEdit)
    RXPANEL_MEMBER(audio, gainUnit)
    RXPANEL_MEMBER(squelch, squelchEnabled)
    RXPANEL_MEMBER(squelch, squelchLevel)
    RXPANEL_MEMBER(audioColumn, squelchText)
    RXPANEL_MEMBER(audioFilter, filterEnabled)
    RXPANEL_MEMBER(audioFilter, filterLow)
    RXPANEL_MEMBER(audioFilter, filterHigh)
    RXPANEL_MEMBER(audioFilter, deemphasisEdit)
    RXPANEL_MEMBER(audioFilter, deemphasisLabel)
    RXPANEL_MEMBER(audioFilter, deemphasisUnit)
    RXPANEL_MEMBER(audioFilter, filterLowLabel)
    RXPANEL_MEMBER(audioFilter, filterHighLabel)
    RXPANEL_MEMBER(measurements, measurementsBox)
    RXPANEL_MEMBER(measurements, signalLevelText)
    RXPANEL_MEMBER(measurements, freqErrorText)
    RXPANEL_MEMBER(measurements, adcLevelText)
    RXPANEL_MEMBER(measurements, amDepthLabel)
    RXPANEL_MEMBER(measurements, amDepthText)
    RXPANEL_MEMBER(measurements, deviationLabel)
    RXPANEL_MEMBER(measurements, deviationText)
    RXPANEL_MEMBER(measurements, currentGainText)
    RXPANEL_MEMBER(demodulator, amsBox)
    RXPANEL_MEMBER(demodulator, amsSidebandList)
    RXPANEL_MEMBER(demodulator, dsbBox)
    RXPANEL_MEMBER(demodulator, dsbSidebandList)
    RXPANEL_MEMBER(demodulator, isbBox)
    RXPANEL_MEMBER(demodulator, isbSidebandList)
    RXPANEL_MEMBER(demodulator, cwBox)
    RXPANEL_MEMBER(demodulator, cwToneEdit)
    RXPANEL_MEMBER(audio, volumeBox)
    RXPANEL_MEMBER(audio, agcBox)
    RXPANEL_MEMBER(squelch, squelchBox)
    RXPANEL_MEMBER(audioFilter, filterBox)
#undef RXPANEL_MEMBER

private:
    TRXPanel* m_panel;
};

// One shown panel of channel 0 on a receiver over the recording test device,
// powered, wired the way the main window wires it: every change notification
// of channel 0 reloads the panel.
class RXPanelTest : public testing::Test
{
protected:
    void SetUp() override
    {
        pfnCreateInstance = &TFakeDevice::CreateInstance;
        TFakeDevice::SetNext(&m_device);
        Configure();
        ASSERT_TRUE(m_receiver->Open(nullptr));
        m_test = CreateTestFrame(wxSize(748, 520));
        m_panel = new TRXPanel(m_test.Panel, m_receiver.get(), 0);
        m_panel->SetSize(0, 0, 748, 520);
        m_probe = TRXPanelProbe(m_panel);
        m_panel->InitControls();
        m_listener.OnChannelChangeHook = [this](uint32_t Channel, TChannelChange Code)
        {
            if (Channel == 0 && m_panel != nullptr)
                m_panel->UpdateChannelSetting(Code);
        };
        m_receiver->SetCallback(&m_listener);
        m_receiver->SetPower(true);
        m_panel->UpdateState();
        PumpEvents();
        m_device.ClearCalls();
        m_listener.Changes.clear();
    }

    void TearDown() override
    {
        // As in the program: the receiver goes first, then the panel, with
        // no event handled in between (its timer must not tick on a
        // receiver that is gone).
        m_receiver.reset();
        if (m_panel != nullptr)
            m_panel->Destroy();
        m_panel = nullptr;
        DestroyFrame(m_test);
        TFakeDevice::SetNext(nullptr);
    }

    virtual void Configure() {}

    // A choice the way the toolkit reports it: selection set, then the event.
    static void Select(wxComboBox* List, int Index)
    {
        List->SetSelection(Index);
        wxCommandEvent Event(wxEVT_COMBOBOX, List->GetId());
        Event.SetInt(Index);
        Event.SetEventObject(List);
        List->ProcessWindowEvent(Event);
    }

    // A real click in the middle of a control.
    static void Click(wxWindow* Control)
    {
        ClickAt(Control, wxPoint(Control->GetClientSize().x / 2, Control->GetClientSize().y / 2));
    }

    // Device calls since the last take, only those named.
    std::vector<std::string> TakeCalls(const std::vector<std::string>& Names)
    {
        std::vector<std::string> Calls = m_device.GetCalls(Names);
        m_device.ClearCalls();
        return Calls;
    }

    TFakeDevice m_device;
    TRecordingListener m_listener;
    std::unique_ptr<TReceiver> m_receiver = std::make_unique<TReceiver>();
    TTestFrame m_test{};
    TRXPanel* m_panel = nullptr;
    TRXPanelProbe m_probe{nullptr};
};
