#include "tests/gui/GuiTest.h"

#include <functional>
#include <thread>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

namespace
{

// Lets the X server and the toolkit exchange what an action started.
void Breathe()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

void PumpEvents()
{
    for (int Round = 0; Round < 3; ++Round)
    {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

bool PumpUntil(const std::function<bool()>& Done, int Rounds)
{
    for (int Round = 0; Round < Rounds; ++Round)
    {
        if (Done())
            return true;
        PumpEvents();
        Breathe();
    }
    return Done();
}

TTestFrame CreateTestFrame(const wxSize& ClientSize)
{
    TTestFrame Test;
    Test.Frame = new wxFrame(nullptr, wxID_ANY, "test", wxPoint(0, 0));
    wxFont* Font = wxFont::New(wxSize(0, 14), wxFONTFAMILY_SWISS, wxFONTFLAG_DEFAULT);
    Test.Frame->SetFont(*Font);
    delete Font;
    Test.Panel = new wxPanel(Test.Frame, wxID_ANY);
    Test.Frame->SetClientSize(ClientSize);
    Test.Frame->Show();
    Test.Frame->Raise();
    PumpUntil([&] { return Test.Frame->IsShownOnScreen(); });
    PumpEvents();
    return Test;
}

void DestroyFrame(TTestFrame& Test)
{
    if (Test.Frame != nullptr)
    {
        Test.Frame->Destroy();
        Test.Frame = nullptr;
        Test.Panel = nullptr;
        // Destroy only schedules; the deletion happens while idle.
        PumpEvents();
    }
}

bool GiveFocus(wxWindow* Window)
{
    wxGetTopLevelParent(Window)->Raise();
    Window->SetFocus();
    return PumpUntil([&] { return wxWindow::FindFocus() == Window; });
}

bool TakeFocus(TTestFrame& Test)
{
    Test.Panel->SetFocusIgnoringChildren();
    return PumpUntil([&] { return wxWindow::FindFocus() == Test.Panel; });
}

void TypeText(const wxString& Text)
{
    wxUIActionSimulator Simulator;
    for (wxUniChar Char : Text)
    {
        Simulator.Char(static_cast<int>(Char.GetValue()));
        PumpEvents();
    }
    PumpEvents();
}

void PressKey(int KeyCode)
{
    wxUIActionSimulator Simulator;
    Simulator.Char(KeyCode);
    PumpEvents();
    PumpEvents();
}

void ClickAt(wxWindow* Window, const wxPoint& ClientPoint)
{
    wxUIActionSimulator Simulator;
    Simulator.MouseMove(Window->ClientToScreen(ClientPoint));
    PumpEvents();
    Simulator.MouseClick();
    PumpEvents();
    PumpEvents();
}

void DragFromTo(wxWindow* Window, const wxPoint& From, const wxPoint& To)
{
    wxUIActionSimulator Simulator;
    Simulator.MouseMove(Window->ClientToScreen(From));
    PumpEvents();
    Simulator.MouseDown();
    PumpEvents();
    // A few steps, so the window sees motion while the button is down.
    for (int Step = 1; Step <= 4; ++Step)
    {
        const wxPoint At = From + (To - From) * Step / 4;
        Simulator.MouseMove(Window->ClientToScreen(At));
        PumpEvents();
    }
    Simulator.MouseUp();
    PumpEvents();
    PumpEvents();
}

void SendKeyDown(wxWindow* Window, int KeyCode)
{
    wxKeyEvent Event(wxEVT_KEY_DOWN);
    Event.m_keyCode = KeyCode;
    Event.SetEventObject(Window);
    Event.SetId(Window->GetId());
    Window->GetEventHandler()->ProcessEvent(Event);
    PumpEvents();
}

void SendMouse(wxWindow* Window, wxEventType Type, const wxPoint& ClientPoint)
{
    wxMouseEvent Event(Type);
    Event.SetPosition(ClientPoint);
    Event.m_leftDown = Type == wxEVT_LEFT_DOWN || Type == wxEVT_MOTION;
    Event.SetEventObject(Window);
    Event.SetId(Window->GetId());
    Window->GetEventHandler()->ProcessEvent(Event);
}

wxImage CaptureClientArea(wxWindow* Window)
{
    PumpEvents();
    Window->Refresh(false);
    Window->Update();
    PumpEvents();
    const wxSize Size = Window->GetClientSize();
    const wxPoint Origin = Window->ClientToScreen(wxPoint(0, 0));
    wxBitmap Bitmap(Size.x, Size.y, 24);
    {
        wxMemoryDC Memory(Bitmap);
        wxScreenDC Screen;
        Memory.Blit(0, 0, Size.x, Size.y, &Screen, Origin.x, Origin.y);
    }
    return Bitmap.ConvertToImage();
}

wxColour PixelAt(const wxImage& Image, int X, int Y)
{
    return wxColour(Image.GetRed(X, Y), Image.GetGreen(X, Y), Image.GetBlue(X, Y));
}

int CountColour(const wxImage& Image, const wxColour& Colour, const wxRect& Rect)
{
    const wxRect Area = Rect.IsEmpty() ? wxRect(0, 0, Image.GetWidth(), Image.GetHeight()) : Rect;
    int Count = 0;
    for (int Y = Area.GetTop(); Y <= Area.GetBottom(); ++Y)
        for (int X = Area.GetLeft(); X <= Area.GetRight(); ++X)
            if (Image.GetRed(X, Y) == Colour.Red() && Image.GetGreen(X, Y) == Colour.Green() &&
                Image.GetBlue(X, Y) == Colour.Blue())
                ++Count;
    return Count;
}
