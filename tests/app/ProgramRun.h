#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <sys/types.h>
#include <vector>

// Kept apart from the X headers, whose macros clash with the test framework.
struct _XDisplay;

// Runs the real program as its own process on the test's X display and
// looks at it from outside, as a user does: its windows by title, what they
// show on the screen, and its end. Input goes through xdotool (real X input).
// The process is killed at the end if it is still running.
class TProgramRun
{
public:
    using TClock = std::chrono::steady_clock;

    struct TImage
    {
        int Width = 0;
        int Height = 0;
        std::vector<uint32_t> Pixels; // 0xRRGGBB, row by row
        uint32_t At(int X, int Y) const { return Pixels[Y * Width + X]; }
    };

    struct TWindow
    {
        unsigned long Id = 0; // the X window
        std::string Title;
        int X = 0, Y = 0, Width = 0, Height = 0;
        bool IsValid() const { return Id != 0; }
    };

    // Starts Program with Arguments in WorkingDirectory with these variables
    // set (an empty value unsets one) on top of the test's own environment.
    TProgramRun(const std::string& Program, const std::string& WorkingDirectory,
                const std::map<std::string, std::string>& Environment,
                const std::vector<std::string>& Arguments = {});
    ~TProgramRun();

    // The program's shown top-level windows, newest last.
    std::vector<TWindow> GetWindows();
    // Waits up to Timeout for a shown window of the program whose title
    // contains Title and that Accept takes (all by default).
    TWindow WaitForWindow(const std::string& Title, std::chrono::milliseconds Timeout,
                          const std::function<bool(const TWindow&)>& Accept = {});
    bool WaitUntilGone(const TWindow& Window, std::chrono::milliseconds Timeout);
    // Waits up to Timeout until the program shows no window. The X server
    // drops an ended program's windows only once it has seen the program's
    // connection close, a moment after the process has gone.
    bool WaitUntilNoWindows(std::chrono::milliseconds Timeout);

    TImage Capture(const TWindow& Window);

    // A left click at a point of the window.
    void ClickAt(const TWindow& Window, int X, int Y);
    // A key (xdotool's name) pressed on the window, which gets the focus first.
    void PressKey(const TWindow& Window, const std::string& Key);
    // Text typed on the window as PressKey presses a key; Text holds no single quote.
    void TypeText(const TWindow& Window, const std::string& Text);
    // What the window manager does when the user clicks the close box.
    void Close(const TWindow& Window);

    // Waits up to Timeout for the process to end; true when it has.
    bool WaitForExit(std::chrono::milliseconds Timeout);
    bool HasExited() const { return m_exited; }
    // The wait status of the ended process.
    int GetStatus() const { return m_status; }
    pid_t GetPid() const { return m_pid; }

private:
    bool Poll();
    std::string GetTitle(unsigned long Id);
    long GetPid(unsigned long Id);

    _XDisplay* m_display = nullptr;
    pid_t m_pid = -1;
    bool m_exited = false;
    int m_status = 0;
};

// A fresh folder under the system's temporary folder, removed with the object.
class TTemporaryFolder
{
public:
    explicit TTemporaryFolder(const std::string& Name);
    ~TTemporaryFolder();
    const std::string& GetPath() const { return m_path; }

private:
    std::string m_path;
};
