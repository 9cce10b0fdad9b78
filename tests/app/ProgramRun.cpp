#include "tests/app/ProgramRun.h"

// Before the X headers, whose macros would otherwise reach into it.
#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace
{
void Pause()
{
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

// Windows come and go while they are looked at: a request about one that has
// just gone fails, and the answer is then simply not used.
int IgnoreError(Display*, XErrorEvent*)
{
    return 0;
}

bool RunCommand(const std::string& Command)
{
    return std::system(Command.c_str()) == 0;
}

// One connection for the whole test program, never closed. An X server
// without -noreset starts afresh whenever its last client leaves, and
// refuses or drops connections while it does; a connection closed at the
// end of each test, together with the program's, would let the server reset
// just as the next test connects or starts its program (seen on a loaded
// machine as a display that could not be opened, and so no window found).
// Kept open, it holds the server up from the first test to the last. The
// first connection may still meet a reset left by an earlier program on the
// display, which ends within moments: it is tried again for a while.
Display* GetDisplay()
{
    static Display* const Shared = []
    {
        XSetErrorHandler(&IgnoreError);
        Display* Opened = XOpenDisplay(nullptr);
        for (int Try = 0; !Opened && Try < 100; Try++)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            Opened = XOpenDisplay(nullptr);
        }
        return Opened;
    }();
    return Shared;
}
} // namespace

TProgramRun::TProgramRun(const std::string& Program, const std::string& WorkingDirectory,
                         const std::map<std::string, std::string>& Environment,
                         const std::vector<std::string>& Arguments)
{
    std::vector<char*> Argv{const_cast<char*>(Program.c_str())};
    for (const std::string& Argument : Arguments)
        Argv.push_back(const_cast<char*>(Argument.c_str()));
    Argv.push_back(nullptr);
    m_display = GetDisplay();
    if (!m_display)
    {
        const char* Name = getenv("DISPLAY");
        ADD_FAILURE() << "cannot open the X display \"" << (Name ? Name : "")
                      << "\": the program's windows cannot be seen";
    }
    m_pid = fork();
    if (m_pid == 0)
    {
        if (chdir(WorkingDirectory.c_str()) != 0)
            _exit(126);
        for (const auto& [Name, Value] : Environment)
        {
            if (Value.empty())
                unsetenv(Name.c_str());
            else
                setenv(Name.c_str(), Value.c_str(), 1);
        }
        execv(Program.c_str(), Argv.data());
        _exit(127);
    }
}

TProgramRun::~TProgramRun()
{
    if (m_pid > 0 && !Poll())
    {
        kill(m_pid, SIGKILL);
        waitpid(m_pid, &m_status, 0);
    }
}

bool TProgramRun::Poll()
{
    if (m_exited || m_pid <= 0)
        return true;
    if (waitpid(m_pid, &m_status, WNOHANG) == m_pid)
        m_exited = true;
    return m_exited;
}

bool TProgramRun::WaitForExit(std::chrono::milliseconds Timeout)
{
    const TClock::time_point End = TClock::now() + Timeout;
    while (!Poll() && TClock::now() < End)
        Pause();
    return Poll();
}

std::string TProgramRun::GetTitle(unsigned long Id)
{
    const Atom NetName = XInternAtom(m_display, "_NET_WM_NAME", False);
    const Atom Utf8 = XInternAtom(m_display, "UTF8_STRING", False);
    Atom Type;
    int Format;
    unsigned long Count, After;
    unsigned char* Data = nullptr;
    std::string Title;
    if (XGetWindowProperty(m_display, Id, NetName, 0, 1024, False, Utf8, &Type, &Format, &Count,
                           &After, &Data) == Success &&
        Data)
    {
        Title.assign(reinterpret_cast<char*>(Data), Count);
        XFree(Data);
    }
    return Title;
}

long TProgramRun::GetPid(unsigned long Id)
{
    const Atom NetPid = XInternAtom(m_display, "_NET_WM_PID", False);
    Atom Type;
    int Format;
    unsigned long Count, After;
    unsigned char* Data = nullptr;
    long Pid = -1;
    if (XGetWindowProperty(m_display, Id, NetPid, 0, 1, False, XA_CARDINAL, &Type, &Format, &Count,
                           &After, &Data) == Success &&
        Data)
    {
        if (Count == 1)
            Pid = static_cast<long>(*reinterpret_cast<unsigned long*>(Data));
        XFree(Data);
    }
    return Pid;
}

std::vector<TProgramRun::TWindow> TProgramRun::GetWindows()
{
    std::vector<TWindow> Windows;
    if (!m_display)
        return Windows;
    Window Root, Parent;
    Window* Children = nullptr;
    unsigned Count = 0;
    XSync(m_display, False);
    if (!XQueryTree(m_display, DefaultRootWindow(m_display), &Root, &Parent, &Children, &Count))
        return Windows;
    // In stacking order: the newest shown window comes last.
    for (unsigned i = 0; i < Count; i++)
    {
        XWindowAttributes Attributes;
        if (!XGetWindowAttributes(m_display, Children[i], &Attributes) || Attributes.width <= 1 ||
            Attributes.map_state != IsViewable || GetPid(Children[i]) != m_pid)
            continue;
        TWindow Found;
        Found.Id = Children[i];
        Found.Title = GetTitle(Children[i]);
        Window Child;
        XTranslateCoordinates(m_display, Children[i], Root, 0, 0, &Found.X, &Found.Y, &Child);
        Found.Width = Attributes.width;
        Found.Height = Attributes.height;
        Windows.push_back(Found);
    }
    if (Children)
        XFree(Children);
    return Windows;
}

TProgramRun::TWindow TProgramRun::WaitForWindow(const std::string& Title,
                                                std::chrono::milliseconds Timeout,
                                                const std::function<bool(const TWindow&)>& Accept)
{
    const TClock::time_point End = TClock::now() + Timeout;
    do
    {
        for (const TWindow& Window : GetWindows())
            if (Window.Title.find(Title) != std::string::npos && (!Accept || Accept(Window)))
                return Window;
        Pause();
    } while (TClock::now() < End && !Poll());
    return TWindow();
}

bool TProgramRun::WaitUntilGone(const TWindow& Window, std::chrono::milliseconds Timeout)
{
    const TClock::time_point End = TClock::now() + Timeout;
    for (;;)
    {
        bool Shown = false;
        for (const TWindow& Other : GetWindows())
            Shown = Shown || Other.Id == Window.Id;
        if (!Shown)
            return true;
        if (TClock::now() >= End)
            return false;
        Pause();
    }
}

bool TProgramRun::WaitUntilNoWindows(std::chrono::milliseconds Timeout)
{
    const TClock::time_point End = TClock::now() + Timeout;
    while (!GetWindows().empty())
    {
        if (TClock::now() >= End)
            return false;
        Pause();
    }
    return true;
}

TProgramRun::TImage TProgramRun::Capture(const TWindow& Window)
{
    TImage Image;
    if (!m_display)
        return Image;
    XImage* Shot = XGetImage(m_display, DefaultRootWindow(m_display), Window.X, Window.Y,
                             Window.Width, Window.Height, AllPlanes, ZPixmap);
    if (!Shot)
        return Image;
    Image.Width = Window.Width;
    Image.Height = Window.Height;
    Image.Pixels.resize(static_cast<size_t>(Image.Width) * Image.Height);
    for (int Y = 0; Y < Image.Height; Y++)
        for (int X = 0; X < Image.Width; X++)
            Image.Pixels[Y * Image.Width + X] = XGetPixel(Shot, X, Y) & 0xFFFFFF;
    XDestroyImage(Shot);
    return Image;
}

void TProgramRun::ClickAt(const TWindow& Window, int X, int Y)
{
    RunCommand("xdotool mousemove " + std::to_string(Window.X + X) + " " +
               std::to_string(Window.Y + Y) + " click 1");
}

void TProgramRun::PressKey(const TWindow& Window, const std::string& Key)
{
    // Without a window manager the keyboard follows the pointer.
    RunCommand("xdotool mousemove " + std::to_string(Window.X + Window.Width / 2) + " " +
               std::to_string(Window.Y + Window.Height / 2));
    RunCommand("xdotool windowfocus " + std::to_string(Window.Id));
    // Named without a window, the key goes through real X input, which the
    // toolkit accepts; a key sent to a window directly it would ignore.
    RunCommand("xdotool key " + Key);
}

void TProgramRun::TypeText(const TWindow& Window, const std::string& Text)
{
    if (Text.find('\'') != std::string::npos)
        return;
    RunCommand("xdotool mousemove " + std::to_string(Window.X + Window.Width / 2) + " " +
               std::to_string(Window.Y + Window.Height / 2));
    RunCommand("xdotool windowfocus " + std::to_string(Window.Id));
    RunCommand("xdotool type --delay 20 '" + Text + "'");
}

void TProgramRun::Close(const TWindow& Window)
{
    if (!m_display)
        return;
    XEvent Event = {};
    Event.xclient.type = ClientMessage;
    Event.xclient.window = Window.Id;
    Event.xclient.message_type = XInternAtom(m_display, "WM_PROTOCOLS", False);
    Event.xclient.format = 32;
    Event.xclient.data.l[0] = static_cast<long>(XInternAtom(m_display, "WM_DELETE_WINDOW", False));
    Event.xclient.data.l[1] = CurrentTime;
    XSendEvent(m_display, Window.Id, False, NoEventMask, &Event);
    XFlush(m_display);
}

TTemporaryFolder::TTemporaryFolder(const std::string& Name)
{
    namespace fs = std::filesystem;
    m_path = (fs::temp_directory_path() / (Name + "-" + std::to_string(getpid()))).string();
    fs::remove_all(m_path);
    fs::create_directories(m_path);
}

TTemporaryFolder::~TTemporaryFolder()
{
    std::error_code Ignored;
    std::filesystem::remove_all(m_path, Ignored);
}
