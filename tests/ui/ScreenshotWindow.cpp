// Shows two spectrum displays, one live with band, tune line and trace and one
// disabled, for the screenshot in docs/:
//   xvfb-run -a -s "-screen 0 1280x1024x24" sh -c
//     'build/tests/ui/spectrum_screenshot_window & sleep 4;
//      import -window root -crop 760x400+0+0 docs/spectrum.png; wait'
#include "ui/Spectrum.h"

#include <cmath>
#include <random>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/timer.h>

namespace
{

// Noise around -120 dB with a few carriers, levels lowest frequency first.
std::vector<float> MakeLevels(int Count, const std::vector<std::pair<double, float>>& Carriers)
{
    // A fixed seed makes every run draw the same noise, so the screenshots repeat exactly.
    std::mt19937 Random(3);
    std::normal_distribution<float> Noise(-122.0f, 3.0f);
    std::vector<float> Levels(Count);
    for (int I = 0; I < Count; ++I)
    {
        float Level = Noise(Random);
        for (const auto& [Where, Peak] : Carriers)
        {
            // Where is a fraction of the span, and distance is measured in units of 0.4 % of the
            // bins. With 4096 bins the unit is 16.384 bins, so a bin 16 away from a carrier sits
            // about 6·0.977² ≈ 5.7 dB below its peak. The larger of the noise and each carrier's
            // parabola wins.
            const double Distance = (I - Where * Count) / (Count * 0.004);
            Level = std::max(Level, static_cast<float>(Peak - 6.0 * Distance * Distance));
        }
        Levels[I] = Level;
    }
    return Levels;
}

class TScreenshotApp : public wxApp
{
public:
    bool OnInit() override
    {
        wxFrame* Frame = new wxFrame(nullptr, wxID_ANY, "Spectra", wxPoint(0, 0));
        // The font is 14 pixels high. SetFont keeps its own copy, so the allocated font is deleted
        // straight after.
        wxFont* Font = wxFont::New(wxSize(0, 14), wxFONTFAMILY_SWISS, wxFONTFLAG_DEFAULT);
        Frame->SetFont(*Font);
        delete Font;
        Frame->SetBackgroundColour(wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE));
        wxBoxSizer* Sizer = new wxBoxSizer(wxVERTICAL);

        TSpectrum* Ddc1 = new TSpectrum(Frame, 6009, wxDefaultPosition, wxSize(100, 190));
        Ddc1->SetMinLevel(-160);
        Ddc1->SetSpan(250000);
        Ddc1->SetCentreFrequency(7100000);
        Ddc1->SetBandMode(SPECTRUM_BAND_CENTRED, true);
        Ddc1->SetBandWidth(10000);
        Ddc1->SetTuneFrequency(-40000);
        Ddc1->SetCaption("DDC1 spectrum");
        const std::vector<float> Ddc1Levels =
            MakeLevels(4096, {{0.34, -62.0f}, {0.5, -85.0f}, {0.71, -74.0f}, {0.9, -96.0f}});
        // The data width is 250000·4097/4096 ≈ 250061 Hz, slightly more than the 250 kHz span,
        // with an offset of 0.
        Ddc1->SetData(Ddc1Levels.data(), Ddc1Levels.size(), 250000.0 * 4097 / 4096, 0);
        Sizer->Add(Ddc1, 1, wxEXPAND | wxALL, 4);

        TSpectrum* If = new TSpectrum(Frame, 6005, wxDefaultPosition, wxSize(100, 190));
        If->SetMinLevel(-140);
        If->SetSpan(50000000);
        If->SetCentreFrequency(25000000);
        If->SetBandMode(SPECTRUM_BAND_CENTRED, false);
        If->SetTuneFrequency(7100000);
        If->SetBandWidth(250000);
        If->SetCaption("IF spectrum");
        // The single carrier at 0.142 of 50 MHz lands on 7.1 MHz, the tune frequency set above.
        const std::vector<float> IfLevels = MakeLevels(2048, {{0.142, -70.0f}});
        If->SetData(IfLevels.data(), IfLevels.size(), 50000000.0, 0);
        If->Enable(false);
        Sizer->Add(If, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);

        Frame->SetSizer(Sizer);
        Frame->SetClientSize(760, 400);
        Frame->Show();

        // Long enough for the screenshot, then the application ends.
        m_timer.Bind(wxEVT_TIMER, [Frame](wxTimerEvent&) { Frame->Close(); });
        m_timer.StartOnce(15000);
        return true;
    }

private:
    wxTimer m_timer;
};

} // namespace

// Supplies main and creates TScreenshotApp.
wxIMPLEMENT_APP(TScreenshotApp);
