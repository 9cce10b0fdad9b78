#pragma once

#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/FakeDevice.h"
#include "tests/fakes/RecordingListener.h"
#include "tests/gui/GuiTest.h"
#include "ui/RXPanel.h"

#include <gtest/gtest.h>
#include <wx/combobox.h>

#include <memory>
#include <string>
#include <vector>

// The panel's controls by name, for reading and driving them.
class TRXPanelProbe
{
public:
    explicit TRXPanelProbe(TRXPanel* Panel) : m_panel(Panel) {}

#define RXPANEL_MEMBER(Member)                                                                     \
    auto Member() const                                                                            \
    {                                                                                              \
        return m_panel->m_##Member;                                                                \
    }
    RXPANEL_MEMBER(frequencyEdit)
    RXPANEL_MEMBER(demBWEdit)
    RXPANEL_MEMBER(ddc2RBWList)
    RXPANEL_MEMBER(audioRBWList)
    RXPANEL_MEMBER(lockText)
    RXPANEL_MEMBER(volumeSlider)
    RXPANEL_MEMBER(volumeEdit)
    RXPANEL_MEMBER(muteButton)
    RXPANEL_MEMBER(agcList)
    RXPANEL_MEMBER(gainBox)
    RXPANEL_MEMBER(gainEdit)
    RXPANEL_MEMBER(gainUnit)
    RXPANEL_MEMBER(squelchEnabled)
    RXPANEL_MEMBER(squelchLevel)
    RXPANEL_MEMBER(squelchText)
    RXPANEL_MEMBER(filterEnabled)
    RXPANEL_MEMBER(filterLow)
    RXPANEL_MEMBER(filterHigh)
    RXPANEL_MEMBER(deemphasisEdit)
    RXPANEL_MEMBER(deemphasisLabel)
    RXPANEL_MEMBER(deemphasisUnit)
    RXPANEL_MEMBER(filterLowLabel)
    RXPANEL_MEMBER(filterHighLabel)
    RXPANEL_MEMBER(measurementsBox)
    RXPANEL_MEMBER(signalLevelText)
    RXPANEL_MEMBER(freqErrorText)
    RXPANEL_MEMBER(adcLevelText)
    RXPANEL_MEMBER(amDepthLabel)
    RXPANEL_MEMBER(amDepthText)
    RXPANEL_MEMBER(deviationLabel)
    RXPANEL_MEMBER(deviationText)
    RXPANEL_MEMBER(currentGainText)
    RXPANEL_MEMBER(amsBox)
    RXPANEL_MEMBER(amsSidebandList)
    RXPANEL_MEMBER(dsbBox)
    RXPANEL_MEMBER(dsbSidebandList)
    RXPANEL_MEMBER(isbBox)
    RXPANEL_MEMBER(isbSidebandList)
    RXPANEL_MEMBER(cwBox)
    RXPANEL_MEMBER(cwToneEdit)
    RXPANEL_MEMBER(volumeBox)
    RXPANEL_MEMBER(agcBox)
    RXPANEL_MEMBER(squelchBox)
    RXPANEL_MEMBER(filterBox)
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
