#pragma once

#include "ui/PixelBuffer.h"
#include "ui/SpectrumTuneEvent.h"
#include "ui/TraceSpans.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <wx/panel.h>

// Posted by a spectrum display to itself when a level block has arrived.
wxDECLARE_EVENT(EVT_SPECTRUM_DATA, wxCommandEvent);

// How the tuned band lies around the tune frequency.
enum
{
    SPECTRUM_BAND_NONE = 0,    // no band, no tune line, no tuning by mouse
    SPECTRUM_BAND_CENTRED = 1, // tune - width/2 ... tune + width/2
    SPECTRUM_BAND_LOWER = 2,   // tune - width ... tune
    SPECTRUM_BAND_UPPER = 3    // tune ... tune + width
};

// A power spectrum (dB against frequency) on a black plot with a dB scale on
// the left and a frequency scale below, the tuned band marked on it. Clicking
// or dragging with the left button tunes: the widget sends a
// TSpectrumTuneEvent to its parent.
//
// SetData may be called from any thread; it copies the block and posts one
// event to the widget, which draws the newest block on the GUI thread.
// Everything else runs on the GUI thread.
class TSpectrum : public wxPanel
{
public:
    TSpectrum(wxWindow* Parent, wxWindowID Id, const wxPoint& Position = wxDefaultPosition,
              const wxSize& Size = wxDefaultSize);
    ~TSpectrum() override;

    // Levels in dB, lowest frequency first. Width / (Count + 1) is the spacing
    // of the levels in Hz, Offset the distance in Hz from the first level to
    // the plot's left edge.
    void SetData(const float* Levels, uint32_t Count, double Width, double Offset);
    // Removes the trace until the next block.
    void Clear();
    // Any thread: true from the arrival of a block until a paint has shown it (never
    // while the widget is not on screen): a source may skip working out a block that
    // would only replace one not yet seen.
    bool IsPaintPending() const { return m_paintPending.load(std::memory_order_relaxed); }

    void SetSpan(int32_t Span);
    void SetCentreFrequency(int64_t Frequency);
    // The top of the plot is 0 dB; the scale spans at least 10 dB.
    void SetMinLevel(int32_t Level);
    void SetBandMode(int Mode, bool Relative);
    void SetTuneFrequency(int64_t Frequency);
    void SetBandWidth(int32_t Width);
    void SetCaption(const wxString& Caption);

    bool Enable(bool Flag = true) override;

    int32_t GetSpan() const { return m_span; }
    int64_t GetCentreFrequency() const { return m_centreFrequency; }
    int32_t GetMinLevel() const { return m_minLevel; }
    int GetBandMode() const { return m_bandMode; }
    bool IsRelative() const { return m_relative; }
    int64_t GetTuneFrequency() const { return m_tuneFrequency; }
    int32_t GetBandWidth() const { return m_bandWidth; }
    const wxString& GetCaption() const { return m_caption; }
    const wxRect& GetPlotRect() const { return m_plotRect; }
    double GetFrequencyStep() const { return m_frequencyStep; }
    int32_t GetLevelStep() const { return m_levelStep; }
    double GetPixelsPerDb() const { return m_pixelsPerDb; }
    bool IsDragging() const { return m_dragging; }
    // The trace in window pixels, one point per level; empty when none is shown.
    int GetPointCount() const { return m_pointsValid ? m_pointCount : 0; }
    const wxPoint* GetPoints() const { return m_points.get(); }

    // Tunes as a click at Point does; the waterfall below tunes through it.
    void TuneAt(const wxPoint& Point);

private:
    void UpdateLayout();
    void UpdatePoints();
    // The same, with m_mutex held.
    void UpdatePointsLocked();

    void UpdateBackground();
    void DrawBackground(wxDC& Dc);
    void DrawBand(wxDC& Dc, int& TuneX);
    void DrawFrequencyScale(wxDC& Dc);
    void DrawLevelScale(wxDC& Dc);
    void DrawTrace();
    void UpdateCaption();

    void OnPaint(wxPaintEvent& Event);
    void OnSize(wxSizeEvent& Event);
    void OnEraseBackground(wxEraseEvent& Event);
    void OnDataReady(wxCommandEvent& Event);
    void OnLeftDown(wxMouseEvent& Event);
    void OnLeftUp(wxMouseEvent& Event);
    void OnMotion(wxMouseEvent& Event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& Event);

    int32_t m_span;
    int64_t m_centreFrequency;
    int32_t m_minLevel;
    wxString m_caption;
    wxRect m_plotRect;
    int m_bandMode;
    int64_t m_tuneFrequency;
    int32_t m_bandWidth;
    bool m_relative;
    double m_pixelsPerHz;
    double m_hzPerPixel;
    double m_frequencyStep;
    double m_pixelsPerDb;
    int32_t m_levelStep;

    // Guards the level block below, which library threads write in SetData.
    std::mutex m_mutex;
    std::unique_ptr<float[]> m_levels;
    uint32_t m_levelCount;
    bool m_eventPending;
    bool m_levelsValid;
    double m_dataWidth;
    double m_dataOffset;

    std::atomic<bool> m_paintPending;

    // GUI thread only.
    bool m_pointsValid;
    std::unique_ptr<wxPoint[]> m_points;
    int32_t m_pointCount;
    // The trace as drawn: the rows it lights in each column of the plot.
    std::unique_ptr<TTraceSpan[]> m_spans;
    int32_t m_spanCount;
    bool m_dragging;
    // Everything but the trace and the caption, drawn again only when what it
    // shows changes: a paint copies it into the frame and writes the trace's
    // pixels over it.
    TPixelBuffer m_background;
    TPixelBuffer m_frame;
    bool m_backgroundValid;
    bool m_backgroundEnabled;
    wxFont m_backgroundFont;
    // The caption's text alone, laid over the trace in every paint.
    TPixelBuffer m_captionPixels;
    int m_captionWidth;
    bool m_captionValid;
};
