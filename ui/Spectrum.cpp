/*
 * Draws a power spectrum over a cached background and turns left-button clicks and drags into tune
 * events. SetData, on any thread, copies a block under m_mutex and announces it with at most one
 * pending EVT_SPECTRUM_DATA; OnDataReady then turns it into window points and per-column spans.
 * UpdateLayout derives the plot rectangle and the Hz and dB factors that the points, scales and
 * tuning use, so it runs before UpdatePoints. Setters only mark the background stale; a paint
 * redraws it when needed, copies it into the frame, lights the trace's pixels and lays the caption
 * over them.
 */
#include "ui/Spectrum.h"

#include "ui/FormatFrequency.h"
#include "ui/SpectrumScale.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <wx/dcbuffer.h>

wxDEFINE_EVENT(EVT_SPECTRUM_DATA, wxCommandEvent);

namespace
{

const wxColour BandColour(0, 56, 0);
const wxColour ScaleColour(255, 255, 255);
const wxColour ScaleColourDisabled(128, 128, 128);
const wxColour AxisColour(224, 224, 224);
const wxColour AxisColourDisabled(112, 112, 112);
const wxColour TuneLineColour(255, 0, 0);
const wxColour TraceColour(48, 224, 0);
const wxColour CaptionColour(255, 96, 48);
const wxColour CaptionColourDisabled(128, 48, 32);
// Pixels of dark outline around the caption's letters.
constexpr int CaptionOutline = 1;

} // namespace

TSpectrum::TSpectrum(wxWindow* Parent, wxWindowID Id, const wxPoint& Position, const wxSize& Size)
    : wxPanel(Parent, Id, Position, Size, wxBORDER_SUNKEN | wxFULL_REPAINT_ON_RESIZE, "panel"),
      m_span(20000), m_centreFrequency(15000000), m_minLevel(-140),
      m_bandMode(SPECTRUM_BAND_CENTRED), m_tuneFrequency(15000000), m_bandWidth(10000),
      m_relative(false), m_pixelsPerHz(0), m_hzPerPixel(0), m_frequencyStep(0), m_pixelsPerDb(0),
      m_levelStep(0), m_levelCount(0), m_eventPending(false), m_levelsValid(false), m_dataWidth(0),
      m_dataOffset(0), m_paintPending(false), m_pointsValid(false), m_pointCount(0), m_spanCount(0),
      m_dragging(false), m_backgroundValid(false), m_backgroundEnabled(false), m_captionWidth(0),
      m_captionValid(false)
{
    // Works out the plot and scale factors for the first size, replacing the zeros above before
    // any tuning or block can use them.
    UpdateLayout();
    Bind(wxEVT_PAINT, &TSpectrum::OnPaint, this);
    Bind(wxEVT_SIZE, &TSpectrum::OnSize, this);
    // Left empty: each paint covers the whole client area from the background buffer, so erasing
    // first would only add work.
    Bind(wxEVT_ERASE_BACKGROUND, &TSpectrum::OnEraseBackground, this);
    Bind(EVT_SPECTRUM_DATA, &TSpectrum::OnDataReady, this);
    Bind(wxEVT_LEFT_DOWN, &TSpectrum::OnLeftDown, this);
    Bind(wxEVT_LEFT_UP, &TSpectrum::OnLeftUp, this);
    Bind(wxEVT_MOTION, &TSpectrum::OnMotion, this);
    Bind(wxEVT_MOUSE_CAPTURE_LOST, &TSpectrum::OnMouseCaptureLost, this);
}

TSpectrum::~TSpectrum() = default;

void TSpectrum::SetData(const float* Levels, uint32_t Count, double Width, double Offset)
{
    // An empty block is ignored, and the last block stays shown.
    if (Count == 0)
        return;
    std::lock_guard Lock(m_mutex);
    // The buffer is reallocated only when the level count changes; otherwise each block overwrites
    // the last one in place.
    if (Count != m_levelCount)
    {
        m_levels.reset(new float[Count]);
        m_levelCount = Count;
    }
    memcpy(m_levels.get(), Levels, Count * sizeof(float));
    m_dataWidth = Width;
    m_dataOffset = Offset;
    m_levelsValid = true;
    m_paintPending.store(true, std::memory_order_relaxed);
    // Only one event is in flight. Blocks that arrive before OnDataReady runs just replace the
    // buffer, and that one event then draws the newest.
    if (!m_eventPending)
    {
        m_eventPending = true;
        // A plain command event carries no string, so posting it from a
        // library thread shares nothing with the GUI thread.
        wxCommandEvent Event(EVT_SPECTRUM_DATA, 0);
        AddPendingEvent(Event);
    }
}

void TSpectrum::Clear()
{
    {
        std::lock_guard Lock(m_mutex);
        m_levelsValid = false;
        // Clearing the flag lets the next block post a fresh event. An event already queued finds
        // no valid levels and leaves the trace off.
        m_eventPending = false;
    }
    m_paintPending.store(false, std::memory_order_relaxed);
    m_pointsValid = false;
    Refresh(false);
}

void TSpectrum::SetSpan(int32_t Span)
{
    // No scale spans zero hertz or less; keep the one shown.
    if (Span <= 0 || Span == m_span)
        return;
    m_span = Span;
    // Pixels per hertz change with the span, so the layout and then the trace's x positions are
    // worked out again.
    UpdateLayout();
    UpdatePoints();
    m_backgroundValid = false;
    Refresh(false);
}

void TSpectrum::SetCentreFrequency(int64_t Frequency)
{
    if (Frequency == m_centreFrequency)
        return;
    m_centreFrequency = Frequency;
    m_backgroundValid = false;
    Refresh(false);
}

void TSpectrum::SetMinLevel(int32_t Level)
{
    // Forces a scale of at least 10 dB, so 0, -5 or -9 all become -10. m_pixelsPerDb divides by
    // -m_minLevel, so zero or a positive level cannot be allowed through.
    if (Level >= -9)
        Level = -10;
    if (Level == m_minLevel)
        return;
    m_minLevel = Level;
    UpdateLayout();
    UpdatePoints();
    m_backgroundValid = false;
    Refresh(false);
}

void TSpectrum::SetBandMode(int Mode, bool Relative)
{
    if (Mode == m_bandMode && Relative == m_relative)
        return;
    m_bandMode = Mode;
    m_relative = Relative;
    m_backgroundValid = false;
    Refresh(false);
}

void TSpectrum::SetTuneFrequency(int64_t Frequency)
{
    if (Frequency == m_tuneFrequency)
        return;
    m_tuneFrequency = Frequency;
    // The band and the tune line are part of the cached background, so they change on screen only
    // through this flag.
    m_backgroundValid = false;
    Refresh(false);
}

void TSpectrum::SetBandWidth(int32_t Width)
{
    if (Width == m_bandWidth)
        return;
    m_bandWidth = Width;
    m_backgroundValid = false;
    Refresh(false);
}

void TSpectrum::SetCaption(const wxString& Caption)
{
    m_caption = Caption;
    // The caption has its own buffer, so the background is left as it is.
    m_captionValid = false;
    Refresh(false);
}

bool TSpectrum::Enable(bool Flag)
{
    if (!Flag)
    {
        m_dragging = false;
        // A drag ended this way gets no button-up that would release the mouse.
        if (HasCapture())
            ReleaseMouse();
    }
    const bool Result = wxPanel::Enable(Flag);
    // Scale, axis and caption colours follow the enabled state, and a disabled plot shows no band
    // and no trace.
    m_backgroundValid = false;
    Refresh(false);
    return Result;
}

void TSpectrum::UpdateLayout()
{
    // "-999" stands for the widest dB label.
    int TextWidth = 0;
    int TextHeight = 0;
    GetTextExtent("-999", &TextWidth, &TextHeight);

    const wxSize Client = GetClientSize();
    // Worked example: a 400 x 300 client with a 24 x 14 label gives Left 28, Top 9, Width 400 - 5
    // - 28 + 1 = 368 and Height 300 - 14 - 4 - 9 + 1 = 274. The top margin lets the 0 dB label
    // centre on the plot's top edge.
    const int Left = TextWidth + 4;
    const int Top = TextHeight / 2 + 2;
    int Width = Client.x - 5 - Left + 1;
    int Height = Client.y - TextHeight - 4 - Top + 1;
    // The 10-pixel floor keeps Width - 2 and Height - 1, the divisors below, positive.
    if (Width < 10)
        Width = 10;
    if (Height < 10)
        Height = 10;
    m_plotRect = wxRect(Left, Top, Width, Height);

    // With Width 368 and a 20000 Hz span, this gives 366 / 20000 = 0.0183 pixels per Hz and about
    // 54.6 Hz per pixel. At -140 dB and Height 274, there are 273 / 140 = 1.95 pixels per dB.
    m_pixelsPerHz = (Width - 2) / static_cast<double>(m_span);
    m_hzPerPixel = m_span / static_cast<double>(Width - 2);
    m_frequencyStep = ChooseFrequencyStep(m_hzPerPixel);
    m_pixelsPerDb = (Height - 1) / static_cast<double>(-m_minLevel);
    m_levelStep = ChooseLevelStep(TextHeight, m_pixelsPerDb);
}

void TSpectrum::UpdatePoints()
{
    std::lock_guard Lock(m_mutex);
    UpdatePointsLocked();
}

void TSpectrum::UpdatePointsLocked()
{
    // Without a block, the points and spans are left as they are, and m_pointsValid decides
    // whether they are drawn.
    if (!m_levelsValid)
        return;
    if (m_pointCount != static_cast<int32_t>(m_levelCount))
    {
        m_points.reset(new wxPoint[m_levelCount]);
        m_pointCount = m_levelCount;
    }
    // There is one span per plot column, reallocated only when the plot width changes.
    if (m_spanCount != m_plotRect.GetWidth())
    {
        m_spans.reset(new TTraceSpan[m_plotRect.GetWidth()]);
        m_spanCount = m_plotRect.GetWidth();
    }

    // A positive Offset puts the first level left of the plot's edge, truncated toward zero. For
    // example, 100 Hz at 0.0183 pixels per Hz gives -1.83, so -1.
    const double X0 = std::trunc(-m_dataOffset * m_pixelsPerHz);
    // Levels are Width / (Count + 1) Hz apart: 20000 Hz over 999 levels is 20 Hz, or 0.366 pixels
    // at the scale above.
    const double Dx = (m_dataWidth / (m_levelCount + 1.0)) * m_pixelsPerHz;
    const double Left = m_plotRect.GetLeft();
    const double Bottom = m_plotRect.GetBottom();
    for (int32_t I = 0; I < m_pointCount; ++I)
    {
        m_points[I].x = ToPixel(Left + X0 + I * Dx);
        // m_minLevel lands on the bottom row and 0 dB on the top row, since Bottom - (Height - 1)
        // is Top.
        m_points[I].y = ToPixel(Bottom - (m_levels[I] - m_minLevel) * m_pixelsPerDb);
    }
    // Fills the per-column spans that DrawTrace lights, so a paint needs no line drawing.
    RasteriseTrace(m_points.get(), m_pointCount, m_plotRect, m_spans.get());
    m_pointsValid = true;
}

void TSpectrum::TuneAt(const wxPoint& Point)
{
    // Clicks outside the plot, such as on the scales, do nothing.
    if (!m_plotRect.Contains(Point))
        return;
    // Gives the offset from the centre in Hz, rounded. For example, at x = Left + 184 with 54.64
    // Hz per pixel, 10053.76 + 0.5 - 10000 gives 54.
    int64_t Frequency =
        static_cast<int64_t>((Point.x - m_plotRect.GetLeft()) * m_hzPerPixel + 0.5 - m_span / 2);
    int64_t Min;
    int64_t Max;
    // Min and Max keep the whole band inside the span. With a 20000 Hz span and a 10000 Hz band,
    // centred gives -5000 to 5000, lower gives 0 to 10000, and upper gives -10000 to 0.
    switch (m_bandMode)
    {
    case SPECTRUM_BAND_CENTRED:
        Max = (static_cast<int64_t>(m_span) - m_bandWidth) / 2;
        Min = -Max;
        break;
    case SPECTRUM_BAND_LOWER:
        Max = m_span / 2;
        Min = m_bandWidth - m_span / 2;
        break;
    case SPECTRUM_BAND_UPPER:
        Min = (-static_cast<int64_t>(m_span)) / 2;
        Max = m_span / 2 - static_cast<int64_t>(m_bandWidth);
        break;
    default:
        // No band, or an unknown mode, means no tuning by mouse.
        return;
    }
    // A band wider than the span has Min above Max: left of Min gives Min,
    // anything else Max.
    if (Frequency < Min)
        Frequency = Min;
    else if (Frequency > Max)
        Frequency = Max;
    // Relative mode sends the offset from the centre; otherwise the absolute frequency is sent.
    if (!m_relative)
        Frequency += m_centreFrequency;

    TSpectrumTuneEvent Event(GetId(), Frequency);
    // The event is handled at once, before TuneAt returns.
    ProcessEvent(Event);
}

void TSpectrum::DrawBand(wxDC& Dc, int& TuneX)
{
    // -1 means no tune line is drawn.
    TuneX = -1;
    if (!IsEnabled() || m_bandMode == SPECTRUM_BAND_NONE)
        return;

    // Offset is the tune frequency relative to the centre in either mode, and Mid is its distance
    // in Hz from the plot's left edge.
    double Offset = static_cast<double>(m_tuneFrequency);
    if (!m_relative)
        Offset -= static_cast<double>(m_centreFrequency);
    const double Mid = Offset + m_span * 0.5;
    double Low;
    double High;
    switch (m_bandMode)
    {
    case SPECTRUM_BAND_CENTRED:
        Low = Mid - m_bandWidth * 0.5;
        High = Mid + m_bandWidth * 0.5;
        break;
    case SPECTRUM_BAND_LOWER:
        Low = Mid - m_bandWidth;
        High = Mid;
        break;
    case SPECTRUM_BAND_UPPER:
        Low = Mid;
        High = Mid + m_bandWidth;
        break;
    default:
        return;
    }
    int BandX1 = ToPixel(Low * m_pixelsPerHz + 0.5);
    int BandX2 = ToPixel(High * m_pixelsPerHz + 0.5);
    const int BandX = ToPixel(Mid * m_pixelsPerHz + 0.5);
    const int Width = m_plotRect.GetWidth();
    // A band lying wholly off the plot draws nothing, not even the tune line.
    if (BandX2 < 0 || BandX1 >= Width)
        return;

    if (BandX1 < 0)
        BandX1 = 0;
    if (BandX2 > Width - 1)
        BandX2 = Width - 1;
    const int Left = m_plotRect.GetLeft();
    Dc.SetPen(wxPen(BandColour, 1, wxPENSTYLE_SOLID));
    Dc.SetBrush(wxBrush(BandColour, wxBRUSHSTYLE_SOLID));
    Dc.DrawRectangle(Left + BandX1, m_plotRect.GetTop(), BandX2 - BandX1 + 1,
                     m_plotRect.GetHeight());
    // The tune line needs the tune frequency itself on the plot; part of a band may show without
    // it.
    if (BandX >= 0 && BandX < Width)
        TuneX = Left + BandX;
}

void TSpectrum::DrawFrequencyScale(wxDC& Dc)
{
    // Start is the frequency at the plot's left edge.
    const int64_t Start = m_centreFrequency - m_span / 2;
    // Rounds toward zero to a multiple of the step. For example, Start 14990000 with a 3000 Hz
    // step gives 14988000, which lies left of the edge, so that tick is skipped below.
    int64_t Frequency =
        static_cast<int64_t>(static_cast<int64_t>(Start / m_frequencyStep) * m_frequencyStep);
    double X = m_plotRect.GetLeft() + (Frequency - Start) * m_pixelsPerHz;
    const double Spacing = m_frequencyStep * m_pixelsPerHz;
    const int Bottom = m_plotRect.GetBottom();
    for (;;)
    {
        // Ticks continue until one passes the plot's right edge.
        const int Xi = ToPixel(X + 0.5);
        if (Xi > m_plotRect.GetRight())
            break;
        if (Xi >= m_plotRect.GetLeft())
        {
            Dc.DrawLine(Xi, Bottom, Xi, Bottom + 2);
            const wxString Label = FormatFrequency(Frequency);
            const int LabelWidth = Dc.GetTextExtent(Label).x;
            int LabelX = Xi - LabelWidth / 2;
            // Labels at either end are slid to stay within the plot's width rather than dropped.
            if (LabelX < m_plotRect.GetLeft())
                LabelX = m_plotRect.GetLeft();
            else if (LabelX + LabelWidth > m_plotRect.GetRight() + 1)
                LabelX = m_plotRect.GetRight() + 1 - LabelWidth;
            Dc.DrawText(Label, LabelX, Bottom + 2);
        }
        X += Spacing;
        Frequency = static_cast<int64_t>(Frequency + m_frequencyStep);
    }
}

void TSpectrum::DrawLevelScale(wxDC& Dc)
{
    // 0 dB sits on the top row, with one tick every m_levelStep dB downward. A 20 dB step at 1.95
    // pixels per dB puts ticks 39 pixels apart, with -140 on the bottom row.
    double Y = m_plotRect.GetTop();
    const double Spacing = m_levelStep * m_pixelsPerDb;
    const int Left = m_plotRect.GetLeft();
    for (int Level = 0;; Level -= m_levelStep)
    {
        const int Yi = ToPixel(Y + 0.5);
        if (Yi > m_plotRect.GetBottom())
            break;
        Dc.DrawLine(Left, Yi, Left - 2, Yi);
        const wxString Label = wxString::Format("%d", Level);
        const wxSize Extent = Dc.GetTextExtent(Label);
        // Each label ends two pixels left of its tick and is centred on it vertically.
        Dc.DrawText(Label, Left - 2 - Extent.x, Yi - Extent.y / 2);
        Y += Spacing;
    }
}

void TSpectrum::DrawTrace()
{
    // The crisp one-pixel line through every level, as spans worked out when
    // the block arrived. Having the toolkit stroke it instead costs several
    // milliseconds a paint for the very same pixels.
    const uint32_t Pixel = TPixelBuffer::ToPixel(TraceColour);
    const int Left = m_plotRect.GetLeft();
    // A tiny window still has a 10 x 10 plot, which may reach past its edges.
    const wxSize Size = m_frame.GetSize();
    // Columns past the frame's right edge are dropped, and each span is clipped to rows 0 through
    // height - 1.
    const int Columns = std::min(m_spanCount, Size.x - Left);
    for (int32_t I = 0; I < Columns; ++I)
    {
        const int Bottom = std::min(m_spans[I].Bottom, Size.y - 1);
        for (int Y = std::max(m_spans[I].Top, 0); Y <= Bottom; ++Y)
            m_frame.GetRow(Y)[Left + I] = Pixel;
    }
}

void TSpectrum::UpdateCaption()
{
    // Text costs the toolkit more than all the rest of a paint, so it is drawn
    // only when the caption, its colour or its font changes.
    if (m_captionValid)
        return;
    m_captionValid = true;
    // A zero width tells OnPaint there is nothing to lay over the trace.
    m_captionWidth = 0;
    if (m_caption.empty())
        return;
    // Measured as the text will be drawn (the background is drawn already).
    wxSize Extent;
    m_background.Draw(
        [&](wxDC& Dc)
        {
            Dc.SetFont(GetFont());
            Extent = Dc.GetTextExtent(m_caption);
        });
    // The words lie over the trace, band and tune line, which stay visible
    // around and between the letters; a one-pixel dark outline keeps the
    // letters readable over whatever lies beneath them.
    m_captionPixels.SetSize(Extent + wxSize(2 * CaptionOutline, 2 * CaptionOutline), true);
    m_captionPixels.Clear();
    m_captionPixels.Draw(
        [this](wxDC& Dc)
        {
            Dc.SetFont(GetFont());
            Dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
            Dc.SetTextForeground(*wxBLACK);
            // With an outline of 1, the text goes down in black at the eight offsets around (1,
            // 1), from (0, 0) to (2, 2), and then once in colour at (1, 1).
            for (int Y = 0; Y <= 2 * CaptionOutline; Y += CaptionOutline)
                for (int X = 0; X <= 2 * CaptionOutline; X += CaptionOutline)
                    if (X != CaptionOutline || Y != CaptionOutline)
                        Dc.DrawText(m_caption, X, Y);
            Dc.SetTextForeground(IsEnabled() ? CaptionColour : CaptionColourDisabled);
            Dc.DrawText(m_caption, CaptionOutline, CaptionOutline);
        });
    m_captionWidth = Extent.x;
}

void TSpectrum::DrawBackground(wxDC& Dc)
{
    const bool Enabled = IsEnabled();
    const wxSize Client = GetClientSize();

    Dc.SetPen(*wxBLACK_PEN);
    Dc.SetBrush(*wxBLACK_BRUSH);
    // Fills the whole client area with black, margins included.
    Dc.DrawRectangle(0, 0, Client.x, Client.y);

    int TuneX;
    // The band is drawn first so the scales and axes go over it; the tune line comes last, over
    // the axes.
    DrawBand(Dc, TuneX);

    const wxColour& Scale = Enabled ? ScaleColour : ScaleColourDisabled;
    Dc.SetFont(GetFont());
    Dc.SetTextForeground(Scale);
    Dc.SetTextBackground(*wxBLACK);
    Dc.SetPen(wxPen(Scale, 1, wxPENSTYLE_SOLID));
    DrawFrequencyScale(Dc);
    DrawLevelScale(Dc);

    Dc.SetPen(wxPen(Enabled ? AxisColour : AxisColourDisabled, 1, wxPENSTYLE_SOLID));
    Dc.DrawLine(m_plotRect.GetTopLeft(), m_plotRect.GetBottomLeft());
    Dc.DrawLine(m_plotRect.GetBottomLeft(), m_plotRect.GetBottomRight());
    if (TuneX >= 0)
    {
        Dc.SetPen(wxPen(TuneLineColour, 1, wxPENSTYLE_SOLID));
        Dc.DrawLine(TuneX, m_plotRect.GetTop(), TuneX, m_plotRect.GetBottom());
    }
}

void TSpectrum::UpdateBackground()
{
    // Being enabled also follows the parent, and the font may come from it,
    // so both are compared rather than tracked.
    const wxSize Client = GetClientSize();
    const bool Enabled = IsEnabled();
    // The background is redrawn only when flagged stale, or when the size, enabled state or font
    // differ from those it was drawn with.
    if (m_backgroundValid && m_background.IsOk() && m_background.GetSize() == Client &&
        m_backgroundEnabled == Enabled && m_backgroundFont == GetFont())
        return;
    m_background.SetSize(Client);
    // The frame follows the background's size so each paint can copy one onto the other.
    m_frame.SetSize(Client);
    m_background.Draw([this](wxDC& Dc) { DrawBackground(Dc); });
    // Its colour follows being enabled, and its size the font.
    m_captionValid = false;
    m_backgroundEnabled = Enabled;
    m_backgroundFont = GetFont();
    m_backgroundValid = true;
}

void TSpectrum::OnPaint(wxPaintEvent&)
{
    // Cleared before drawing, so a block that arrives during this paint sets it again and asks for
    // another paint.
    m_paintPending.store(false, std::memory_order_relaxed);
    UpdateBackground();
    // GTK 3 composes every paint off-screen already; a buffer of our own on
    // top of that would only add a copy.
    std::unique_ptr<wxDC> Dc(wxAutoBufferedPaintDCFactory(this));
    // Each paint starts from the background, which wipes out the previous trace and caption.
    m_frame.CopyFrom(m_background);
    if (m_pointsValid && IsEnabled())
        DrawTrace();
    UpdateCaption();
    if (m_captionWidth > 0)
        m_captionPixels.DrawOver(
            m_frame, wxPoint(m_plotRect.GetRight() + 1 - m_captionWidth - CaptionOutline,
                             m_plotRect.GetTop() - CaptionOutline));
    m_frame.Show(*Dc);
}

void TSpectrum::OnSize(wxSizeEvent&)
{
    // There is no Refresh here: the wxFULL_REPAINT_ON_RESIZE style set in the constructor has the
    // whole panel repainted after a resize.
    m_backgroundValid = false;
    UpdateLayout();
    // The points follow the new plot width and scale factors.
    UpdatePoints();
}

void TSpectrum::OnEraseBackground(wxEraseEvent&) {}

void TSpectrum::OnDataReady(wxCommandEvent&)
{
    {
        std::lock_guard Lock(m_mutex);
        // Cleared under the lock, before the points are worked out, so a block arriving afterwards
        // posts a new event.
        m_eventPending = false;
        UpdatePointsLocked();
    }
    Refresh(false);
}

void TSpectrum::OnLeftDown(wxMouseEvent& Event)
{
    m_dragging = true;
    // Capture keeps motion events coming while the drag leaves the panel, and TuneAt ignores
    // points off the plot.
    if (!HasCapture())
        CaptureMouse();
    TuneAt(Event.GetPosition());
    // Skipped so that other handlers still see the button press.
    Event.Skip();
}

void TSpectrum::OnLeftUp(wxMouseEvent& Event)
{
    if (m_dragging)
    {
        m_dragging = false;
        if (HasCapture())
            ReleaseMouse();
    }
    Event.Skip();
}

void TSpectrum::OnMotion(wxMouseEvent& Event)
{
    if (m_dragging)
        TuneAt(Event.GetPosition());
    Event.Skip();
}

void TSpectrum::OnMouseCaptureLost(wxMouseCaptureLostEvent&)
{
    // The capture is already gone, so only the drag has to end.
    m_dragging = false;
}
