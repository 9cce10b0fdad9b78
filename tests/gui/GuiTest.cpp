/*
 * Drives real wx windows on an X display for GUI tests, all on the GUI thread. PumpEvents is the
 * step every other helper repeats. PumpUntil repeats it with a 2 ms pause until a condition holds
 * or the rounds run out. The frame, focus and input helpers act and then pump, so a test sees the
 * effect. Input goes either through the X server with wxUIActionSimulator or straight to a
 * window's event handler. CaptureClientArea forces a fresh paint and reads the pixels back from
 * the screen through GDK functions looked up once at run time.
 */
#include "tests/gui/GuiTest.h"

#include "ui/PanelFocus.h"

#include <dlfcn.h>
#include <functional>
#include <thread>
#include <wx/app.h>
#include <wx/evtloop.h>
#include <wx/uiaction.h>
#include <wx/utils.h>

#include <gtest/gtest.h>

namespace
{

// The toolkit's own GDK, already loaded with it, reads the screen back. Its
// functions are looked up at run time so the harness needs no GTK headers.
struct TScreenReader
{
    using TGetRoot = void* (*)();
    using TGetFromWindow = void* (*)(void*, int, int, int, int);
    using TGetInt = int (*)(const void*);
    using TGetPixels = unsigned char* (*)(const void*);
    using TUnref = void (*)(void*);

    // RTLD_DEFAULT searches the objects already loaded into the process, so any function that is
    // not found stays null.
    TScreenReader()
    {
        GetRoot = reinterpret_cast<TGetRoot>(dlsym(RTLD_DEFAULT, "gdk_get_default_root_window"));
        GetFromWindow =
            reinterpret_cast<TGetFromWindow>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_from_window"));
        GetRowStride = reinterpret_cast<TGetInt>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_rowstride"));
        GetChannels = reinterpret_cast<TGetInt>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_n_channels"));
        GetPixels = reinterpret_cast<TGetPixels>(dlsym(RTLD_DEFAULT, "gdk_pixbuf_get_pixels"));
        Unref = reinterpret_cast<TUnref>(dlsym(RTLD_DEFAULT, "g_object_unref"));
    }
    // Every pointer is called in CaptureClientArea, so all six must be found.
    bool IsValid() const
    {
        return GetRoot && GetFromWindow && GetRowStride && GetChannels && GetPixels && Unref;
    }

    TGetRoot GetRoot;
    TGetFromWindow GetFromWindow;
    TGetInt GetRowStride;
    TGetInt GetChannels;
    TGetPixels GetPixels;
    TUnref Unref;
};

// Lets the X server and the toolkit exchange what an action started.
void Breathe()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
}

} // namespace

void PumpEvents()
{
    // Handling one kind of event can queue another, and the following rounds handle what earlier
    // rounds queued.
    for (int Round = 0; Round < 3; ++Round)
    {
        wxTheApp->ProcessPendingEvents();
        wxYield();
        wxTheApp->ProcessIdle();
    }
}

// Done is checked before each pump. With Rounds 0 it is checked once, and nothing is pumped.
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
    // SetFont keeps its own reference to the font, so the pointer from New can be deleted at once.
    wxFont* Font = wxFont::New(wxSize(0, 14), wxFONTFAMILY_SWISS, wxFONTFLAG_DEFAULT);
    Test.Frame->SetFont(*Font);
    delete Font;
    Test.Panel = new wxPanel(Test.Frame, wxID_ANY);
    Test.Frame->SetClientSize(ClientSize);
    Test.Frame->Show();
    Test.Frame->Raise();
    // Showing is asynchronous under X; the frame counts as ready only once it is on screen.
    PumpUntil([&] { return Test.Frame->IsShownOnScreen(); });
    PumpEvents();
    return Test;
}

void DestroyFrame(TTestFrame& Test)
{
    // The null check makes a second call do nothing.
    if (Test.Frame != nullptr)
    {
        Test.Frame->Destroy();
        Test.Frame = nullptr;
        Test.Panel = nullptr;
        // Destroy only schedules; the deletion happens while idle.
        PumpEvents();
    }
}

// The toolkit reports the new focus at once, but the focus events of the old
// and the new window come with the X server's answer.
bool WaitForFocus(wxWindow* Window)
{
    const bool Focused = PumpUntil([&] { return wxWindow::FindFocus() == Window; });
    // FindFocus matches before the X server's focus events arrive, so ten more rounds let those
    // handlers run; the result is checked again afterwards in case the focus moved.
    for (int Round = 0; Round < 10; ++Round)
    {
        PumpEvents();
        Breathe();
    }
    return Focused && wxWindow::FindFocus() == Window;
}

bool GiveFocus(wxWindow* Window)
{
    // Raising the top-level window first lets SetFocus take effect when the frame is behind
    // another window.
    wxGetTopLevelParent(Window)->Raise();
    Window->SetFocus();
    return WaitForFocus(Window);
}

bool TakeFocus(TTestFrame& Test)
{
    FocusPanelItself(Test.Panel);
    return WaitForFocus(Test.Panel);
}

void TypeText(const wxString& Text)
{
    wxUIActionSimulator Simulator;
    for (wxUniChar Char : Text)
    {
        // Pumping after each character keeps the keys in order and lets each one be handled before
        // the next.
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
    // The pointer is moved first, so the click lands at ClientPoint.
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
        // Integer steps: from (0,0) to (10,6), step 1 gives (2,1) and step 4 gives exactly (10,6).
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
    // The left button counts as held for down and motion, so handlers see a drag; for up it is
    // released.
    Event.m_leftDown = Type == wxEVT_LEFT_DOWN || Type == wxEVT_MOTION;
    Event.SetEventObject(Window);
    Event.SetId(Window->GetId());
    // Unlike SendKeyDown, this does not pump afterwards.
    Window->GetEventHandler()->ProcessEvent(Event);
}

wxImage CaptureClientArea(wxWindow* Window)
{
    // Wait for a paint that starts after this call, then let the toolkit put
    // the painted frame on the screen before reading it back.
    int Paints = 0;
    auto CountPaint = [&Paints](wxPaintEvent& Event)
    {
        ++Paints;
        // Skip lets the window's own paint handler run as well.
        Event.Skip();
    };
    Window->Bind(wxEVT_PAINT, CountPaint);
    PumpEvents();
    // Paints already queued were handled by the pump above; resetting here counts only a paint
    // caused by the Refresh.
    Paints = 0;
    Window->Refresh(false);
    // If no paint comes within the default rounds, the capture goes ahead anyway.
    PumpUntil([&] { return Paints > 0; });
    Window->Unbind(wxEVT_PAINT, CountPaint);
    for (int Round = 0; Round < 5; ++Round)
    {
        PumpEvents();
        Breathe();
    }

    // Read straight from the X server: what is on the screen, children included.
    const wxSize Size = Window->GetClientSize();
    const wxPoint Origin = Window->ClientToScreen(wxPoint(0, 0));
    wxImage Image(Size.x, Size.y);
    // Static, so the lookup happens once per process.
    static const TScreenReader Reader;
    if (!Reader.IsValid())
    {
        ADD_FAILURE() << "the toolkit's GDK functions were not found";
        return Image;
    }
    // Reading from the root window captures whatever is on screen at those coordinates, including
    // any window covering them.
    void* Pixbuf = Reader.GetFromWindow(Reader.GetRoot(), Origin.x, Origin.y, Size.x, Size.y);
    if (Pixbuf == nullptr)
    {
        ADD_FAILURE() << "cannot read the screen";
        return Image;
    }
    const int Stride = Reader.GetRowStride(Pixbuf);
    const int Channels = Reader.GetChannels(Pixbuf);
    const unsigned char* Pixels = Reader.GetPixels(Pixbuf);
    for (int Y = 0; Y < Size.y; ++Y)
        for (int X = 0; X < Size.x; ++X)
        {
            // Rows can be padded, so Stride is used instead of width times channels; with 4
            // channels, pixel (2,1) starts at Stride + 8. Only the first three bytes are read as
            // RGB.
            const unsigned char* Pixel = Pixels + Y * Stride + X * Channels;
            Image.SetRGB(X, Y, Pixel[0], Pixel[1], Pixel[2]);
        }
    Reader.Unref(Pixbuf);
    return Image;
}

wxColour PixelAt(const wxImage& Image, int X, int Y)
{
    return wxColour(Image.GetRed(X, Y), Image.GetGreen(X, Y), Image.GetBlue(X, Y));
}

int CountColour(const wxImage& Image, const wxColour& Colour, const wxRect& Rect)
{
    // An empty Rect, the default, means the whole image.
    const wxRect Area = Rect.IsEmpty() ? wxRect(0, 0, Image.GetWidth(), Image.GetHeight()) : Rect;
    int Count = 0;
    // GetBottom and GetRight are inclusive: wxRect(0,0,3,2) visits X 0..2 and Y 0..1, which is 6
    // pixels.
    for (int Y = Area.GetTop(); Y <= Area.GetBottom(); ++Y)
        for (int X = Area.GetLeft(); X <= Area.GetRight(); ++X)
            if (Image.GetRed(X, Y) == Colour.Red() && Image.GetGreen(X, Y) == Colour.Green() &&
                Image.GetBlue(X, Y) == Colour.Blue())
                ++Count;
    return Count;
}
