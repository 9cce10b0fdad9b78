#include "ui/Waterfall.h"

#include "ui/Spectrum.h"
#include "ui/SpectrumScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <wx/dcbuffer.h>

wxDEFINE_EVENT(EVT_WATERFALL_DATA, wxCommandEvent);

namespace
{

const wxColour TuneLineColour(255, 0, 0);
const wxColour BandEdgeColour(160, 160, 160);

// How fast the automatic range follows: the floor slowly both ways, the peak
// quickly up and slowly down, so one strong burst does not wash out the rest.
constexpr float FloorFollow = 0.05f;
constexpr float PeakRise = 0.3f;
constexpr float PeakFall = 0.02f;
// The automatic range starts a little below the floor and spans at least this.
constexpr float BelowFloor = 6.0f;
constexpr float AbovePeak = 3.0f;
constexpr float MinimumSpan = 30.0f;

} // namespace

TWaterfall::TWaterfall(wxWindow* Parent, wxWindowID Id, TSpectrum* Spectrum, const wxSize& Size)
    : wxPanel(Parent, Id, wxDefaultPosition, Size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE,
              "panel"),
      m_spectrum(Spectrum), m_colours(TWaterfallColours::Perceptual), m_autoRange(true),
      m_manualLow(-130), m_manualHigh(-40), m_levelsKnown(false), m_floor(0), m_peak(0),
      m_shownLow(-130), m_shownHigh(-40), m_queueFirst(0), m_queueCount(0), m_eventPending(false),
      m_active(false), m_newest(0), m_rowCount(0), m_dragging(false)
{
    UpdateLayout();
    Bind(wxEVT_PAINT, &TWaterfall::OnPaint, this);
    Bind(wxEVT_SIZE, &TWaterfall::OnSize, this);
    Bind(wxEVT_ERASE_BACKGROUND, &TWaterfall::OnEraseBackground, this);
    Bind(EVT_WATERFALL_DATA, &TWaterfall::OnDataReady, this);
    Bind(wxEVT_LEFT_DOWN, &TWaterfall::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TWaterfall::OnLeftUp, this);
    Bind(wxEVT_MOTION, &TWaterfall::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TWaterfall::OnMouseCaptureLost, this);
}

TWaterfall::~TWaterfall() = default;

bool TWaterfall::Show(bool Visible)
{
    const bool Changed = wxPanel::Show(Visible);
    // A hidden waterfall takes no blocks: it costs nothing while not shown,
    // and shows a fresh history when it comes back.
    m_active = Visible;
    if (!Visible)
        Clear();
    return Changed;
}

void TWaterfall::SetData(const float* Levels, uint32_t Count, double Width, double Offset)
{
    if (Count == 0 || !m_active)
        return;
    std::lock_guard Lock(m_mutex);
    if (m_queueCount == QueueSize)
    {
        m_queueFirst = (m_queueFirst + 1) % QueueSize;
        --m_queueCount;
    }
    TBlock& Block = m_queue[(m_queueFirst + m_queueCount) % QueueSize];
    ++m_queueCount;
    // Reallocates only when the block length changes.
    Block.Levels.assign(Levels, Levels + Count);
    Block.Width = Width;
    Block.Offset = Offset;
    if (!m_eventPending)
    {
        m_eventPending = true;
        wxCommandEvent Event(EVT_WATERFALL_DATA, 0);
        AddPendingEvent(Event);
    }
}

void TWaterfall::Clear()
{
    {
        std::lock_guard Lock(m_mutex);
        m_queueCount = 0;
        m_eventPending = false;
    }
    m_ring.Clear();
    m_rowCount = 0;
    m_levelsKnown = false;
    Refresh(false);
}

void TWaterfall::SetColours(TWaterfallColours Colours)
{
    // Rows already shown keep their colours; new rows take the new table.
    m_colours = Colours;
}

void TWaterfall::SetAutoRange(bool Automatic)
{
    m_autoRange = Automatic;
}

void TWaterfall::SetRange(int32_t Low, int32_t High)
{
    if (High <= Low)
        High = Low + 1;
    m_manualLow = Low;
    m_manualHigh = High;
}

void TWaterfall::UpdateLayout()
{
    // The plot's columns are the spectrum's, over the whole height.
    const wxSize Client = GetClientSize();
    const wxRect& Above = m_spectrum->GetPlotRect();
    m_plotRect = wxRect(Above.x, 0, Above.width, std::max(Client.y, 1));
    if (m_ring.GetSize() != m_plotRect.GetSize())
    {
        m_ring.SetSize(m_plotRect.GetSize());
        m_ring.Clear();
        m_newest = 0;
        m_rowCount = 0;
    }
    m_rowLevels.resize(m_plotRect.width);
}

void TWaterfall::UpdateRange(const float* Row, int Columns)
{
    if (!m_autoRange)
    {
        m_shownLow = static_cast<float>(m_manualLow);
        m_shownHigh = static_cast<float>(m_manualHigh);
        return;
    }
    // The noise floor is the level most columns lie at or above: a low
    // quantile, which stations covering part of the band do not move.
    m_sorted.clear();
    for (int Column = 0; Column < Columns; ++Column)
        if (Row[Column] > TWaterfallRow::NoLevel && std::isfinite(Row[Column]))
            m_sorted.push_back(Row[Column]);
    if (m_sorted.empty())
        return;
    const auto Quantile = m_sorted.begin() + m_sorted.size() / 4;
    std::nth_element(m_sorted.begin(), Quantile, m_sorted.end());
    const float Floor = *Quantile;
    const float Peak = *std::max_element(m_sorted.begin(), m_sorted.end());
    if (!m_levelsKnown)
    {
        m_floor = Floor;
        m_peak = Peak;
        m_levelsKnown = true;
    }
    else
    {
        m_floor += (Floor - m_floor) * FloorFollow;
        m_peak += (Peak - m_peak) * (Peak > m_peak ? PeakRise : PeakFall);
    }
    m_shownLow = m_floor - BelowFloor;
    m_shownHigh = std::max(m_peak + AbovePeak, m_shownLow + MinimumSpan);
}

void TWaterfall::AddRow(const float* Levels, uint32_t Count, double Width, double Offset)
{
    // The spectrum above may have been laid out anew since the last row.
    if (m_plotRect.x != m_spectrum->GetPlotRect().x ||
        m_plotRect.width != m_spectrum->GetPlotRect().width)
        UpdateLayout();
    const int Columns = m_plotRect.width;
    const int Rows = m_ring.GetSize().y;
    if (Count == 0 || Columns <= 0 || !m_ring.IsOk())
        return;
    const double PixelsPerHz = (Columns - 2) / static_cast<double>(m_spectrum->GetSpan());
    m_row.SetLayout(Count, Width, Offset, PixelsPerHz, Columns);
    m_row.Reduce(Levels, m_rowLevels.data());
    UpdateRange(m_rowLevels.data(), Columns);

    // Over the oldest row, which becomes the newest.
    m_newest = (m_newest + Rows - 1) % Rows;
    uint32_t* Pixels = m_ring.GetRow(m_newest);
    const TColourTable& Table = GetColourTable(m_colours);
    const float Scale = 255.0f / (m_shownHigh - m_shownLow);
    for (int Column = 0; Column < Columns; ++Column)
    {
        const float Index = (m_rowLevels[Column] - m_shownLow) * Scale;
        // NaN and the empty columns' NoLevel both take the lowest colour.
        int Entry = Index > 0.0f ? static_cast<int>(Index) : 0;
        if (Entry > 255)
            Entry = 255;
        Pixels[Column] = Table[Entry];
    }
    ++m_rowCount;
}

uint32_t TWaterfall::GetPixel(int Column, int Age)
{
    const int Rows = m_ring.GetSize().y;
    if (Column < 0 || Column >= m_ring.GetSize().x || Age < 0 || Age >= Rows)
        return 0;
    return m_ring.GetRow((m_newest + Age) % Rows)[Column] & 0xFFFFFF;
}

void TWaterfall::TuneAt(int X)
{
    // The spectrum turns the column into a frequency and sends the event, so
    // both widgets tune alike.
    if (!m_spectrum->IsEnabled())
        return;
    const wxRect& Above = m_spectrum->GetPlotRect();
    m_spectrum->TuneAt(wxPoint(X, Above.y));
}

void TWaterfall::OnPaint(wxPaintEvent&)
{
    std::unique_ptr<wxDC> Dc(wxAutoBufferedPaintDCFactory(this));
    const wxSize Client = GetClientSize();
    Dc->SetPen(*wxBLACK_PEN);
    Dc->SetBrush(*wxBLACK_BRUSH);
    Dc->DrawRectangle(0, 0, Client.x, Client.y);

    // The ring from its newest row down, then from its first row on.
    const int Rows = m_ring.GetSize().y;
    const int Width = m_ring.GetSize().x;
    m_ring.ShowPart(*Dc, wxRect(0, m_newest, Width, Rows - m_newest), m_plotRect.GetTopLeft());
    m_ring.ShowPart(*Dc, wxRect(0, 0, Width, m_newest),
                    wxPoint(m_plotRect.x, m_plotRect.y + Rows - m_newest));

    // The spectrum's tune line and band edges, at the same columns.
    const int Mode = m_spectrum->GetBandMode();
    if (!m_spectrum->IsEnabled() || Mode == SPECTRUM_BAND_NONE)
        return;
    const double Span = m_spectrum->GetSpan();
    const double PixelsPerHz = (Width - 2) / Span;
    double Offset = static_cast<double>(m_spectrum->GetTuneFrequency());
    if (!m_spectrum->IsRelative())
        Offset -= static_cast<double>(m_spectrum->GetCentreFrequency());
    const double Mid = Offset + Span * 0.5;
    const double BandWidth = m_spectrum->GetBandWidth();
    double Low = Mid - BandWidth * 0.5;
    double High = Mid + BandWidth * 0.5;
    if (Mode == SPECTRUM_BAND_LOWER)
    {
        Low = Mid - BandWidth;
        High = Mid;
    }
    else if (Mode == SPECTRUM_BAND_UPPER)
    {
        Low = Mid;
        High = Mid + BandWidth;
    }
    const int Top = m_plotRect.GetTop();
    const int Bottom = m_plotRect.GetBottom();
    auto Line = [&](double Hz, const wxColour& Colour)
    {
        const int X = ToPixel(Hz * PixelsPerHz + 0.5);
        if (X < 0 || X >= Width)
            return;
        Dc->SetPen(wxPen(Colour, 1, wxPENSTYLE_SOLID));
        Dc->DrawLine(m_plotRect.x + X, Top, m_plotRect.x + X, Bottom);
    };
    Line(Low, BandEdgeColour);
    Line(High, BandEdgeColour);
    Line(Mid, TuneLineColour);
}

void TWaterfall::OnSize(wxSizeEvent&)
{
    UpdateLayout();
    Refresh(false);
}

void TWaterfall::OnEraseBackground(wxEraseEvent&) {}

void TWaterfall::OnDataReady(wxCommandEvent&)
{
    {
        std::lock_guard Lock(m_mutex);
        m_eventPending = false;
    }
    for (;;)
    {
        {
            // Swapped out, so the row is made without holding the lock; the
            // vectors trade their buffers and nothing is allocated.
            std::lock_guard Lock(m_mutex);
            if (m_queueCount == 0)
                break;
            std::swap(m_working, m_queue[m_queueFirst]);
            m_queueFirst = (m_queueFirst + 1) % QueueSize;
            --m_queueCount;
        }
        AddRow(m_working.Levels.data(), static_cast<uint32_t>(m_working.Levels.size()),
               m_working.Width, m_working.Offset);
    }
    Refresh(false);
}

void TWaterfall::OnLeftDown(wxMouseEvent& Event)
{
    m_dragging = true;
    if (!HasCapture())
        CaptureMouse();
    TuneAt(Event.GetPosition().x);
    Event.Skip();
}

void TWaterfall::OnLeftUp(wxMouseEvent& Event)
{
    if (m_dragging)
    {
        m_dragging = false;
        if (HasCapture())
            ReleaseMouse();
    }
    Event.Skip();
}

void TWaterfall::OnMotion(wxMouseEvent& Event)
{
    if (m_dragging)
        TuneAt(Event.GetPosition().x);
    Event.Skip();
}

void TWaterfall::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    m_dragging = false;
}
