// The main window on the demo receiver of our real library, loaded as the
// program loads it: the window switches it on by itself, the DDC1 spectrum
// shows the 15 MHz AM station where it is and at its level, and the active
// channel's audio is the station's 1 kHz tone.
#include "ui/AppFont.h"
#include "receiver/LibraryEntryPoint.h"
#include "receiver/Receiver.h"
#include "tests/fakes/BuiltLibrary.h"
#include "tests/gui/GuiTest.h"
#include "ui/MainWindow.h"
#include "ui/Spectrum.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <mutex>
#include <string>
#include <vector>
#include <wx/combobox.h>
#include <wx/settings.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/tglbtn.h>

namespace
{

// The window asks for power 200 ms after it is built; the library's start
// and the first repaint of every control take the rest: 0.2 to 0.6 s here,
// but up to 1.5 s while other work loads both cores. The bound asks for the
// second a user expects, with room for a loaded machine; sanitized builds run
// several times slower still.
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr std::chrono::seconds PowerUpLimit(8);
#else
constexpr std::chrono::seconds PowerUpLimit(2);
#endif

// Passes everything on to the window, keeping the newest second of audio of
// the first two channels on the way.
class TAudioTap : public TReceiverCallback
{
public:
    explicit TAudioTap(TMainWindow* Window) : m_window(Window) {}

    void OnReceiverChange(TReceiverChange Code) override { m_window->OnReceiverChange(Code); }
    void OnChannelChange(uint32_t Channel, TChannelChange Code) override
    {
        m_window->OnChannelChange(Channel, Code);
    }
    void OnDDC1Spectrum(const float* Levels, uint32_t Count, double Width, double Offset) override
    {
        m_window->OnDDC1Spectrum(Levels, Count, Width, Offset);
    }
    void OnDDC2Spectrum(uint32_t Channel, const float* Levels, uint32_t Count, double Width,
                        double Offset) override
    {
        m_window->OnDDC2Spectrum(Channel, Levels, Count, Width, Offset);
    }
    void OnAudioSpectrum(uint32_t Channel, const float* Levels, uint32_t Count,
                         uint32_t Width) override
    {
        m_window->OnAudioSpectrum(Channel, Levels, Count, Width);
    }
    void OnIFSpectrum(const float* Levels, uint32_t Count, double Width, double Offset) override
    {
        m_window->OnIFSpectrum(Levels, Count, Width, Offset);
    }
    void OnAudio(uint32_t Channel, const float* Samples, uint32_t Count) override
    {
        if (Channel < 2)
        {
            std::lock_guard<std::mutex> Lock(m_lock);
            m_received[Channel] += Count;
            std::vector<float>& Kept = m_audio[Channel];
            Kept.insert(Kept.end(), Samples, Samples + Count);
            if (Kept.size() > Capacity)
                Kept.erase(Kept.begin(), Kept.end() - Capacity);
        }
        m_window->OnAudio(Channel, Samples, Count);
    }

    std::vector<float> GetAudio(uint32_t Channel)
    {
        std::lock_guard<std::mutex> Lock(m_lock);
        return m_audio[Channel];
    }

    size_t GetReceived(uint32_t Channel)
    {
        std::lock_guard<std::mutex> Lock(m_lock);
        return m_received[Channel];
    }

    // Half a second.
    static constexpr size_t Capacity = 24000;

private:
    TMainWindow* m_window;
    std::mutex m_lock;
    std::vector<float> m_audio[2];
    size_t m_received[2] = {0, 0};
};

// Power of the samples at Frequency (Goertzel) against their whole power:
// 1 for a pure tone at that frequency.
double ToneShare(const std::vector<float>& Samples, double Frequency)
{
    const double Omega = 2.0 * M_PI * Frequency / 48000.0;
    double Mean = 0.0;
    for (float Sample : Samples)
        Mean += Sample;
    Mean /= Samples.size();
    double S1 = 0.0, S2 = 0.0, Total = 0.0;
    for (float Sample : Samples)
    {
        const double X = Sample - Mean;
        const double S0 = X + 2.0 * std::cos(Omega) * S1 - S2;
        S2 = S1;
        S1 = S0;
        Total += X * X;
    }
    const double Tone = S1 * S1 + S2 * S2 - 2.0 * std::cos(Omega) * S1 * S2;
    return Total > 0.0 ? 2.0 * Tone / (Samples.size() * Total) : 0.0;
}

} // namespace

TEST(MainWindowDemo, PowersUpAndShowsTheStation)
{
    ASSERT_EQ(UseBuiltReceiverLibrary(), "");
    AppFont.Create();

    TReceiver* Receiver = new TReceiver;
    ASSERT_TRUE(Receiver->Open(nullptr));
    TMainWindow* Window = new TMainWindow(Receiver);
    TAudioTap Tap(Window);
    Receiver->SetCallback(&Tap);
    Window->Show();
    // From the moment the user sees the window: a loaded machine may take a
    // while to show it at all.
    ASSERT_TRUE(PumpUntil([&] { return Window->IsShownOnScreen(); }));
    const auto Shown = std::chrono::steady_clock::now();

    // Switched on by the window itself, promptly.
    ASSERT_TRUE(PumpUntil([&] { return Receiver->IsPowered(); }, 5000));
    EXPECT_LT(std::chrono::steady_clock::now() - Shown, PowerUpLimit);
    EXPECT_EQ(Receiver->GetFrequency(0), 15000000);

    // Around 15 MHz the DDC1 spectrum shows the carrier: at 15 MHz within two
    // pixels, at about -50 dBm, and far above the noise floor (other stations
    // elsewhere in the band may be stronger).
    TSpectrum* Ddc1 = nullptr;
    for (wxWindow* Child : Window->GetChildren())
        if (Child->GetId() == TMainWindow::ID_DDC1_SPECTRUM)
            Ddc1 = dynamic_cast<TSpectrum*>(Child);
    ASSERT_NE(Ddc1, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return Ddc1->GetPointCount() > 0; }, 5000));
    // At the coarsest resolution a transform lasts half a millisecond, less
    // than a period of the 1 kHz modulation, so the carrier's level follows
    // the envelope from block to block. The finest (16 ms) separates the
    // carrier from its sidebands.
    Receiver->SetDDC1RBW(5);
    Ddc1->Clear();
    ASSERT_TRUE(PumpUntil([&] { return Ddc1->GetPointCount() > 0; }, 5000));
    for (int Round = 0; Round < 20; Round++)
        PumpEvents();
    const wxRect Plot = Ddc1->GetPlotRect();
    const double HzPerPixel = Ddc1->GetSpan() / double(Plot.width - 2);
    const double Left = Ddc1->GetCentreFrequency() - Ddc1->GetSpan() / 2;
    auto FrequencyAt = [&](const wxPoint& Point) { return Left + (Point.x - Plot.x) * HzPerPixel; };
    auto LevelAt = [&](const wxPoint& Point)
    { return (Plot.GetBottom() - Point.y) / Ddc1->GetPixelsPerDb() + Ddc1->GetMinLevel(); };
    const wxPoint* Points = Ddc1->GetPoints();
    std::vector<double> Levels;
    int Peak = -1;
    for (int Index = 0; Index < Ddc1->GetPointCount(); Index++)
    {
        Levels.push_back(LevelAt(Points[Index]));
        if (std::abs(FrequencyAt(Points[Index]) - 15000000.0) < 5 * HzPerPixel &&
            (Peak < 0 || Points[Index].y < Points[Peak].y))
            Peak = Index;
    }
    ASSERT_GE(Peak, 0);
    EXPECT_NEAR(FrequencyAt(Points[Peak]), 15000000.0, 2 * HzPerPixel);
    EXPECT_NEAR(LevelAt(Points[Peak]), -50.0, 3.0);
    std::nth_element(Levels.begin(), Levels.begin() + Levels.size() / 2, Levels.end());
    EXPECT_GT(LevelAt(Points[Peak]), Levels[Levels.size() / 2] + 40.0);

    // Channel 0, the active one, hands the player the 1 kHz tone once the
    // AGC has settled; channel 1 is silent.
    ASSERT_TRUE(PumpUntil([&] { return Tap.GetReceived(0) >= 3 * 48000; }, 50000));
    const std::vector<float> Audio = Tap.GetAudio(0);
    double Power = 0.0;
    for (float Sample : Audio)
        Power += Sample * Sample;
    EXPECT_GT(Power / Audio.size(), 1e-4);
    EXPECT_GT(ToneShare(Audio, 1000.0), 0.9);
    EXPECT_LT(ToneShare(Audio, 1500.0), 0.01);
    const std::vector<float> Silent = Tap.GetAudio(1);
    ASSERT_FALSE(Silent.empty());
    EXPECT_EQ(std::count(Silent.begin(), Silent.end(), 0.0f), static_cast<long>(Silent.size()));

    // Closing deletes the receiver first, so the tap is out of use after it.
    Window->Destroy();
    PumpEvents();
}

namespace
{

// Perceived lightness, 0 (black) to 255 (white).
int Lightness(unsigned char Red, unsigned char Green, unsigned char Blue)
{
    return (299 * Red + 587 * Green + 114 * Blue) / 1000;
}

int Lightness(const wxColour& Colour)
{
    return Lightness(Colour.Red(), Colour.Green(), Colour.Blue());
}

// The words a control shows, or an empty string for one that shows none.
wxString ShownText(wxWindow* Control)
{
    if (auto* Edit = dynamic_cast<wxTextCtrl*>(Control))
        return Edit->GetValue();
    if (auto* List = dynamic_cast<wxComboBox*>(Control))
        return List->GetValue();
    if (dynamic_cast<wxStaticText*>(Control) || dynamic_cast<wxStaticBox*>(Control) ||
        dynamic_cast<wxToggleButton*>(Control))
        return Control->GetLabel();
    return wxString();
}

// Every control on show in the window that shows words: lists, edits,
// labels, box titles and buttons (spectra and sliders draw no text).
void CollectTextControls(wxWindow* Parent, std::vector<wxWindow*>& Controls)
{
    for (wxWindow* Child : Parent->GetChildren())
    {
        if (!Child->IsShown())
            continue;
        if (dynamic_cast<wxTextCtrl*>(Child) || dynamic_cast<wxComboBox*>(Child) ||
            dynamic_cast<wxStaticText*>(Child) || dynamic_cast<wxStaticBox*>(Child) ||
            dynamic_cast<wxToggleButton*>(Child))
            Controls.push_back(Child);
        else
            CollectTextControls(Child, Controls);
    }
}

// Where Control draws its words, in Image (the window's client area): a box
// draws only its title across its top.
wxRect TextArea(wxWindow* Window, wxWindow* Control)
{
    wxRect Rect = Control->GetScreenRect();
    Rect.SetPosition(Window->ScreenToClient(Rect.GetPosition()));
    if (dynamic_cast<wxStaticBox*>(Control))
        Rect.height = std::min(Rect.height, Control->GetCharHeight());
    return Rect;
}

// Pixels inside Rect darker than Limit, of those where Shared says no other
// control's words may be drawn.
int CountDarker(const wxImage& Image, const wxRect& Rect, int Limit,
                const std::function<bool(int, int)>& Shared)
{
    const wxRect Inside = Rect.Intersect(wxRect(Image.GetSize()));
    int Count = 0;
    for (int Y = Inside.GetTop(); Y <= Inside.GetBottom(); ++Y)
        for (int X = Inside.GetLeft(); X <= Inside.GetRight(); ++X)
            if (!Shared(X, Y) &&
                Lightness(Image.GetRed(X, Y), Image.GetGreen(X, Y), Image.GetBlue(X, Y)) < Limit)
                ++Count;
    return Count;
}

// The shown window with this id nearest to Parent: the window's own controls
// come before the channel panel's, which reuse some of their ids.
wxWindow* FindById(wxWindow* Parent, wxWindowID Id)
{
    for (wxWindow* Child : Parent->GetChildren())
        if (Child->GetId() == Id && Child->IsShown())
            return Child;
    for (wxWindow* Child : Parent->GetChildren())
        if (wxWindow* Found = Child->IsShown() ? FindById(Child, Id) : nullptr)
            return Found;
    return nullptr;
}

} // namespace

// What the screen shows, not what the controls report: every control that
// does not respond is drawn in the theme's insensitive colours, and every
// one that does at full contrast, through a user's sequence of power, mode,
// AGC and audio filter changes.
TEST(MainWindowDemo, EveryControlLooksAsEnabledAsItIs)
{
    ASSERT_EQ(UseBuiltReceiverLibrary(), "");
    AppFont.Create();

    TReceiver* Receiver = new TReceiver;
    ASSERT_TRUE(Receiver->Open(nullptr));
    TMainWindow* Window = new TMainWindow(Receiver);
    Window->Show();
    ASSERT_TRUE(PumpUntil([&] { return Window->IsShownOnScreen(); }));
    ASSERT_TRUE(PumpUntil([&] { return Receiver->IsPowered(); }, 5000));

    // Text drawn darker than halfway between the theme's text colour and its
    // insensitive text colour is full contrast, whatever the font.
    const int Limit = (Lightness(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT)) +
                       Lightness(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT))) /
                      2;
    ASSERT_GT(Lightness(wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT)), Limit + 20);

    auto ExpectLooks = [&](const std::string& Step)
    {
        SCOPED_TRACE(Step);
        // Long enough for the theme's transitions between states to end.
        for (int Round = 0; Round < 10; ++Round)
        {
            PumpEvents();
            wxMilliSleep(40);
        }
        const wxImage Image = CaptureClientArea(Window);
        std::vector<wxWindow*> Controls;
        CollectTextControls(Window, Controls);
        // How many controls (boxes aside) may draw at each pixel: labels' areas
        // reach into their neighbours', and boxes hold controls.
        const int Width = Image.GetWidth();
        std::vector<int> Owners(Width * Image.GetHeight(), 0);
        for (wxWindow* Control : Controls)
        {
            if (dynamic_cast<wxStaticBox*>(Control))
                continue;
            const wxRect Area = TextArea(Window, Control).Intersect(wxRect(Image.GetSize()));
            for (int Y = Area.GetTop(); Y <= Area.GetBottom(); ++Y)
                for (int X = Area.GetLeft(); X <= Area.GetRight(); ++X)
                    ++Owners[Y * Width + X];
        }
        int Disabled = 0;
        for (wxWindow* Control : Controls)
        {
            const wxString Text = ShownText(Control);
            if (Text.Strip(wxString::both).empty())
                continue;
            const int Own = dynamic_cast<wxStaticBox*>(Control) ? 0 : 1;
            const int Dark = CountDarker(Image, TextArea(Window, Control), Limit,
                                         [&](int X, int Y) { return Owners[Y * Width + X] > Own; });
            if (Control->IsEnabled())
            {
                EXPECT_GT(Dark, 0) << "\"" << Text << "\" is enabled but drawn insensitive";
            }
            else
            {
                ++Disabled;
                EXPECT_EQ(Dark, 0) << "\"" << Text << "\" is disabled but drawn at full contrast";
            }
        }
        EXPECT_GT(Disabled, 0);
    };
    auto Click = [&](wxWindowID Id)
    {
        wxWindow* Control = FindById(Window, Id);
        ASSERT_NE(Control, nullptr);
        ClickAt(Control, wxPoint(Control->GetClientSize().x / 2, Control->GetClientSize().y / 2));
    };
    // The mode buttons, AM first; the audio filter's Enabled button.
    constexpr wxWindowID FirstMode = 6109;
    constexpr wxWindowID FilterEnabled = 6013;
    constexpr uint32_t AMS = 1;
    constexpr uint32_t DSB = 4;
    constexpr uint32_t CW = 6;
    constexpr uint32_t FM = 7;

    Click(FirstMode + AMS);
    ASSERT_TRUE(PumpUntil([&] { return Receiver->GetDemodulatorMode(0) == AMS; }));
    ExpectLooks("AMS, on");
    Click(TMainWindow::ID_POWER);
    ASSERT_TRUE(PumpUntil([&] { return !Receiver->IsPowered(); }, 5000));
    ExpectLooks("AMS, off");

    Click(TMainWindow::ID_POWER);
    ASSERT_TRUE(PumpUntil([&] { return Receiver->IsPowered(); }, 5000));
    Click(FirstMode + DSB);
    Receiver->SetAGC(0, 0);
    Click(FilterEnabled);
    ASSERT_TRUE(PumpUntil([&] { return Receiver->GetDemodulatorMode(0) == DSB; }));
    ASSERT_TRUE(PumpUntil([&] { return Receiver->IsAudioFilterEnabled(0); }));
    ExpectLooks("DSB, manual gain, filter on");
    Click(TMainWindow::ID_POWER);
    ASSERT_TRUE(PumpUntil([&] { return !Receiver->IsPowered(); }, 5000));
    ExpectLooks("DSB, manual gain, filter on, off");

    Click(TMainWindow::ID_POWER);
    ASSERT_TRUE(PumpUntil([&] { return Receiver->IsPowered(); }, 5000));
    ExpectLooks("DSB, manual gain, filter on, on again");
    Click(FirstMode + CW);
    Receiver->SetAGC(0, 2);
    Click(FilterEnabled);
    ASSERT_TRUE(PumpUntil([&] { return Receiver->GetDemodulatorMode(0) == CW; }));
    ASSERT_TRUE(PumpUntil([&] { return !Receiver->IsAudioFilterEnabled(0); }));
    ExpectLooks("CW, AGC, filter off");
    Click(FirstMode + FM);
    ASSERT_TRUE(PumpUntil([&] { return Receiver->GetDemodulatorMode(0) == FM; }));
    Click(TMainWindow::ID_POWER);
    ASSERT_TRUE(PumpUntil([&] { return !Receiver->IsPowered(); }, 5000));
    ExpectLooks("FM, AGC, filter off, off");

    Window->Destroy();
    PumpEvents();
}
