#pragma once

#include "ui/AppFont.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/FakeDevice.h"
#include "tests/gui/GuiTest.h"
#include "ui/MainWindow.h"
#include "ui/RXPanel.h"
#include "ui/Spectrum.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>
#include <wx/combobox.h>
#include <wx/stattext.h>
#include <wx/tglbtn.h>
#include <wx/weakref.h>

// The main window's own controls are its direct children; the panels'
// controls, which reuse some of the same ids, are the panels' children.
template <typename T> T* FindChild(wxWindow* Parent, int Id)
{
    for (wxWindow* Child : Parent->GetChildren())
        if (Child->GetId() == Id)
            if (T* Found = dynamic_cast<T*>(Child))
                return Found;
    return nullptr;
}

inline wxStaticText* FindLabel(wxWindow* Parent, const wxString& Text, int Which = 0)
{
    for (wxWindow* Child : Parent->GetChildren())
        if (auto* Label = dynamic_cast<wxStaticText*>(Child))
            if (Label->GetLabel() == Text && Which-- == 0)
                return Label;
    return nullptr;
}

inline std::vector<TRXPanel*> FindPanels(wxWindow* Parent)
{
    std::vector<TRXPanel*> Panels;
    for (wxWindow* Child : Parent->GetChildren())
        if (auto* Panel = dynamic_cast<TRXPanel*>(Child))
            Panels.push_back(Panel);
    return Panels;
}

// Chooses an entry of a list as the user does: the selection changes, then
// the list reports it.
inline void Choose(wxComboBox* List, int Index)
{
    List->SetSelection(Index);
    wxCommandEvent Event(wxEVT_COMBOBOX, List->GetId());
    Event.SetEventObject(List);
    Event.SetInt(Index);
    List->GetEventHandler()->ProcessEvent(Event);
    PumpEvents();
}

inline wxPoint Centre(wxWindow* Window)
{
    const wxSize Size = Window->GetClientSize();
    return wxPoint(Size.x / 2, Size.y / 2);
}

// Clicks Button with the real mouse and waits until its click has been
// handled: on a loaded machine the X server may answer late.
inline void ClickButton(wxToggleButton* Button)
{
    int Clicks = 0;
    auto Count = [&Clicks](wxCommandEvent& Event)
    {
        ++Clicks;
        Event.Skip();
    };
    Button->Bind(wxEVT_TOGGLEBUTTON, Count);
    ClickAt(Button, Centre(Button));
    EXPECT_TRUE(PumpUntil([&] { return Clicks > 0; }, 2000));
    Button->Unbind(wxEVT_TOGGLEBUTTON, Count);
    PumpEvents();
}

// A main window over a real TReceiver on the recording fake device (two
// channels by default; Configure shapes the device before it opens). The
// window's warnings are answered here and recorded, with what OnWarning
// checks at the moment the box is up.
class MainWindowTest : public testing::Test
{
protected:
    void SetUp() override
    {
        AppFont.Create();
        pfnCreateInstance = &TFakeDevice::CreateInstance;
        TFakeDevice::SetNext(&m_device);
        Configure();
        m_receiver = new TReceiver;
        ASSERT_TRUE(m_receiver->Open(nullptr));
        m_window = new TMainWindow(m_receiver);
        m_window->SetWarningBox(
            [this](const wxString& Text, const wxString& Caption, long Style)
            {
                m_warnings.push_back(Text);
                EXPECT_EQ(Caption, "Warning");
                EXPECT_EQ(Style, wxOK | wxICON_EXCLAMATION);
                if (OnWarning)
                    OnWarning();
            });
        BeforeShow();
        m_window->Show();
        if (!m_checkFirstState)
        {
            ASSERT_TRUE(PumpUntil([&] { return m_window->IsShownOnScreen(); }, 2000));
            PumpEvents();
        }
    }

    void TearDown() override
    {
        if (m_window)
            m_window->Destroy();
        PumpEvents();
        TFakeDevice::SetNext(nullptr);
    }

    // Runs before the receiver opens: lets a test shape the device, or set
    // m_checkFirstState.
    virtual void Configure() {}
    // Runs once the window is built, before it is shown and its timers run.
    virtual void BeforeShow() {}

    // The window switches the receiver on by itself 200 ms after it is built.
    bool WaitForPower()
    {
        return PumpUntil([&] { return m_receiver->IsPowered(); }, 5000);
    }

    // Pumps for about Milliseconds, for timers to fire or not.
    void PumpFor(int Milliseconds)
    {
        const wxLongLong End = wxGetLocalTimeMillis() + Milliseconds;
        PumpUntil([&] { return wxGetLocalTimeMillis() >= End; }, 100000);
    }

    template <typename T> T* Child(int Id) { return FindChild<T>(m_window, Id); }
    wxComboBox* List(int Id) { return Child<wxComboBox>(Id); }
    wxToggleButton* Toggle(int Id) { return Child<wxToggleButton>(Id); }
    TSpectrum* Spectrum(int Id) { return Child<TSpectrum>(Id); }

    TFakeDevice m_device;
    TReceiver* m_receiver = nullptr; // owned by the window
    wxWeakRef<TMainWindow> m_window;
    // Leaves the shown window unpumped, so the test sees its state before
    // any event, the 200 ms switch-on among them, has been handled.
    bool m_checkFirstState = false;
    std::vector<wxString> m_warnings;
    std::function<void()> OnWarning;
};
