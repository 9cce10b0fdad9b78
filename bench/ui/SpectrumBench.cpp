// Cost of one 26,000-level spectrum block (the widest DDC1 band at the finest
// resolution) on a 740-pixel-wide spectrum display. It needs a display:
//   xvfb-run -a -s "-screen 0 1280x1024x24" build/bench/ui/bench_spectrum
#include "ui/Spectrum.h"
#include "ui/TraceSpans.h"

#include <benchmark/benchmark.h>
#include <random>
#include <vector>
#include <wx/app.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/graphics.h>

namespace
{

constexpr uint32_t LevelCount = 26000;

TSpectrum* Spectrum = nullptr;
std::vector<float> Levels;
int Paints = 0;

void Feed()
{
    Spectrum->SetData(Levels.data(), LevelCount, 20000.0 * (LevelCount + 1) / LevelCount, 0);
}

// Repaints the widget and returns once its paint handler has run.
void Repaint()
{
    const int Before = Paints;
    Spectrum->Refresh(false);
    Spectrum->Update();
    while (Paints == Before)
        wxYield();
}

// Copying a block in, as a library thread does.
void BM_SetData(benchmark::State& State)
{
    for (auto _ : State)
        Feed();
    wxTheApp->ProcessPendingEvents();
}
BENCHMARK(BM_SetData);

// A block handed to the GUI thread: the data event computes the trace.
void BM_SetDataAndTrace(benchmark::State& State)
{
    for (auto _ : State)
    {
        Feed();
        wxTheApp->ProcessPendingEvents();
    }
}
BENCHMARK(BM_SetDataAndTrace);

// The whole paint of the widget with a block on it.
void BM_Paint(benchmark::State& State)
{
    Feed();
    wxTheApp->ProcessPendingEvents();
    for (auto _ : State)
        Repaint();
}
BENCHMARK(BM_Paint)->Unit(benchmark::kMillisecond);

// The same paint without a trace: the kept background (scales, band and tune
// line) copied into the frame, the frame shown, the caption.
void BM_PaintWithoutTrace(benchmark::State& State)
{
    Spectrum->Clear();
    for (auto _ : State)
        Repaint();
}
BENCHMARK(BM_PaintWithoutTrace)->Unit(benchmark::kMillisecond);

// What the paint replaced: the toolkit stroking one crisp line through every
// level (the same pixels as the trace), antialiased as it draws by default or
// aliased.
void StrokeTrace(benchmark::State& State, bool Antialias)
{
    Feed();
    wxTheApp->ProcessPendingEvents();
    const int Count = Spectrum->GetPointCount();
    const wxSize Size = Spectrum->GetClientSize();
    wxBitmap Bitmap(Size.x, Size.y, 24);
    for (auto _ : State)
    {
        // A fresh context each time, as every paint has.
        wxMemoryDC Dc(Bitmap);
        if (!Antialias)
            Dc.GetGraphicsContext()->SetAntialiasMode(wxANTIALIAS_NONE);
        Dc.SetClippingRegion(Spectrum->GetPlotRect());
        Dc.SetPen(wxPen(wxColour(48, 224, 0), 1, wxPENSTYLE_SOLID));
        Dc.DrawLines(Count, Spectrum->GetPoints());
    }
}
void BM_StrokeTraceAntialiased(benchmark::State& State)
{
    StrokeTrace(State, true);
}
void BM_StrokeTrace(benchmark::State& State)
{
    StrokeTrace(State, false);
}
// Over a second a stroke: one round is enough.
BENCHMARK(BM_StrokeTraceAntialiased)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_StrokeTrace)->Unit(benchmark::kMillisecond);

// Turning the points into one span per pixel column, done once per block on
// the GUI thread (part of BM_SetDataAndTrace).
void BM_RasteriseTrace(benchmark::State& State)
{
    Feed();
    wxTheApp->ProcessPendingEvents();
    const int Count = Spectrum->GetPointCount();
    const wxRect Plot = Spectrum->GetPlotRect();
    std::vector<TTraceSpan> Spans(Plot.width);
    for (auto _ : State)
    {
        RasteriseTrace(Spectrum->GetPoints(), Count, Plot, Spans.data());
        benchmark::DoNotOptimize(Spans.data());
    }
}
BENCHMARK(BM_RasteriseTrace);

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

    // Noise around -100 dB with the odd level off the plot, like a busy band.
    std::mt19937 Random(1);
    std::normal_distribution<float> Noise(-100.0f, 15.0f);
    Levels.resize(LevelCount);
    for (float& Level : Levels)
        Level = Noise(Random);

    wxFrame* Frame = new wxFrame(nullptr, wxID_ANY, "bench", wxPoint(0, 0));
    wxFont* Font = wxFont::New(wxSize(0, 14), wxFONTFAMILY_SWISS, wxFONTFLAG_DEFAULT);
    Frame->SetFont(*Font);
    delete Font;
    Spectrum = new TSpectrum(Frame, wxID_ANY, wxPoint(0, 0), wxSize(740, 160));
    Spectrum->SetClientSize(740, 160);
    Spectrum->SetMinLevel(-160);
    Spectrum->SetBandMode(SPECTRUM_BAND_CENTRED, true);
    Spectrum->SetTuneFrequency(0);
    Spectrum->SetCaption("DDC1 spectrum");
    Spectrum->Bind(wxEVT_PAINT,
                   [](wxPaintEvent& Event)
                   {
                       ++Paints;
                       Event.Skip();
                   });
    Frame->SetClientSize(760, 180);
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
