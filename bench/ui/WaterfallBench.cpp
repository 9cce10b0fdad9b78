// Cost of the waterfall on a 740-pixel-wide widget: a new row from a DDC1
// block (reduced to one level per column, coloured into the ring) and the
// whole paint of a 740 x 300 waterfall. It needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/ui/bench_waterfall
#include "ui/Spectrum.h"
#include "ui/Waterfall.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include <wx/app.h>
#include <wx/frame.h>

namespace
{

TSpectrum* Spectrum = nullptr;
TWaterfall* Waterfall = nullptr;
std::vector<float> Levels;
int Paints = 0;

// A block as the DDC1 spectrum gets it: Count levels over 1.25 times the span.
void AddRow(benchmark::State& State)
{
    const uint32_t Count = static_cast<uint32_t>(State.range(0));
    const double Width = 1250000.0 * (Count + 1) / Count;
    for (auto _ : State)
        Waterfall->AddRow(Levels.data(), Count, Width, 125000.0);
}
// 1,024 levels: the default resolution; 32,768: the finest.
BENCHMARK(AddRow)->Arg(1024)->Arg(32768)->Unit(benchmark::kMicrosecond);

// A block copied in on a library thread.
void SetData(benchmark::State& State)
{
    for (auto _ : State)
        Waterfall->SetData(Levels.data(), 1024, 1250000.0 * 1025 / 1024, 125000.0);
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(SetData);

// The whole paint of a full waterfall, the ring in two pieces and the marks.
void Paint(benchmark::State& State)
{
    for (int Row = 0; Row < 450; ++Row)
        Waterfall->AddRow(Levels.data(), 1024, 1250000.0 * 1025 / 1024, 125000.0);
    for (auto _ : State)
    {
        const int Before = Paints;
        Waterfall->Refresh(false);
        Waterfall->Update();
        while (Paints == Before)
            wxYield();
    }
}
BENCHMARK(Paint)->Unit(benchmark::kMillisecond);

class TBenchApp : public wxApp
{
public:
    bool OnInit() override { return true; }
};

} // namespace

wxIMPLEMENT_APP_NO_MAIN(TBenchApp);

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (!wxEntryStart(argc, argv) || !wxTheApp->CallOnInit())
    {
        fprintf(stderr, "needs a display: run under xvfb-run\n");
        return 1;
    }

    // Noise around -110 dB with a few stations.
    std::mt19937 Random(1);
    std::normal_distribution<float> Noise(-110.0f, 6.0f);
    Levels.resize(32768);
    for (float& Level : Levels)
        Level = Noise(Random);
    for (size_t Index = 500; Index < Levels.size(); Index += 3000)
        Levels[Index] = -40.0f;

    wxFrame* Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0));
    wxFont* Font = wxFont::New(wxSize(0, 14), wxFONTFAMILY_SWISS, wxFONTFLAG_DEFAULT);
    Frame->SetFont(*Font);
    delete Font;
    Spectrum = new TSpectrum(Frame, wxID_ANY, wxPoint(0, 0), wxSize(740, 160));
    Spectrum->SetClientSize(740, 160);
    Spectrum->SetSpan(1000000);
    Spectrum->SetMinLevel(-160);
    Spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    Spectrum->SetTuneFrequency(0);
    Waterfall = new TWaterfall(Frame, wxID_ANY, Spectrum, wxSize(740, 300));
    Waterfall->SetSize(0, 160, 740, 300);
    Waterfall->SetClientSize(740, 300);
    Waterfall->Show();
    Waterfall->Bind(wxEVT_PAINT,
                    [](wxPaintEvent& Event)
                    {
                        ++Paints;
                        Event.Skip();
                    });
    Frame->SetClientSize(760, 480);
    Frame->Show();
    for (int Round = 0; Round < 50 && Paints == 0; ++Round)
        wxYield();

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    Frame->Destroy();
    wxTheApp->ProcessIdle();
    wxEntryCleanup();
    return 0;
}
