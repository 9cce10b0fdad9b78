#pragma once

#include "ui/PixelBuffer.h"
#include "ui/WaterfallColours.h"
#include "ui/WaterfallRow.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>
#include <wx/panel.h>

class TSpectrum;

// Posted by a waterfall to itself when level blocks have arrived.
wxDECLARE_EVENT(EVT_WATERFALL_DATA, wxCommandEvent);

// The history of a spectrum: one row of colour per level block, the newest
// at the top, under the spectrum it belongs to. It shares that spectrum's
// frequency axis pixel for pixel (same width, same plot columns), shows its
// tune line and band edges, and clicking or dragging in it tunes exactly as
// in the spectrum (the tune event comes from the spectrum).
//
// The rows live in a ring of pixels: a new block is reduced to one level per
// column, coloured once through a 256-entry table and written over the
// oldest row; a paint shows the ring in two pieces from its newest row, so
// nothing scrolls.
//
// SetData may be called from any thread and does nothing while the widget is
// hidden; it keeps up to a few blocks for the GUI thread, which turns each
// into one row. Everything else runs on the GUI thread.
class TWaterfall : public wxPanel
{
public:
    // The height the windows give a waterfall when it is shown.
    static constexpr int DefaultHeight = 120;

    TWaterfall(wxWindow* Parent, wxWindowID Id, TSpectrum* Spectrum,
               const wxSize& Size = wxDefaultSize);
    ~TWaterfall() override;

    // The same block, in the same terms, as TSpectrum::SetData.
    void SetData(const float* Levels, uint32_t Count, double Width, double Offset);
    // Forgets every row.
    void Clear();

    void SetColours(TWaterfallColours Colours);
    TWaterfallColours GetColours() const { return m_colours; }
    // Automatic: the range follows the noise floor and the peaks. Manual: the
    // levels Low ... High (dB) span the colour table.
    void SetAutoRange(bool Automatic);
    bool IsAutoRange() const { return m_autoRange; }
    void SetRange(int32_t Low, int32_t High);
    int32_t GetManualLow() const { return m_manualLow; }
    int32_t GetManualHigh() const { return m_manualHigh; }
    // The range the newest row was coloured with.
    float GetShownLow() const { return m_shownLow; }
    float GetShownHigh() const { return m_shownHigh; }

    bool Show(bool Visible = true) override;

    TSpectrum* GetSpectrum() const { return m_spectrum; }
    // The rows' area, in the widget's client coordinates.
    const wxRect& GetPlotRect() const { return m_plotRect; }
    // Rows made since the last Clear.
    uint64_t GetRowCount() const { return m_rowCount; }
    // The pixel shown at a plot column, Age rows below the newest.
    uint32_t GetPixel(int Column, int Age);

    // Turns one block into the newest row now; SetData's blocks go through
    // here on the GUI thread.
    void AddRow(const float* Levels, uint32_t Count, double Width, double Offset);

private:
    void UpdateLayout();
    void UpdateRange(const float* Row, int Columns);
    void TuneAt(int X);

    void OnPaint(wxPaintEvent& Event);
    void OnSize(wxSizeEvent& Event);
    void OnEraseBackground(wxEraseEvent& Event);
    void OnDataReady(wxCommandEvent& Event);
    void OnLeftDown(wxMouseEvent& Event);
    void OnLeftUp(wxMouseEvent& Event);
    void OnMotion(wxMouseEvent& Event);
    void OnMouseCaptureLost(wxMouseCaptureLostEvent& Event);

    TSpectrum* m_spectrum;
    TWaterfallColours m_colours;
    bool m_autoRange;
    int32_t m_manualLow;
    int32_t m_manualHigh;
    // Smoothed over rows for the automatic range.
    bool m_levelsKnown;
    float m_floor;
    float m_peak;
    float m_shownLow;
    float m_shownHigh;

    // Blocks waiting for the GUI thread, under m_mutex: a small queue that
    // drops its oldest block when the GUI thread falls behind.
    struct TBlock
    {
        std::vector<float> Levels;
        double Width = 0;
        double Offset = 0;
    };
    static constexpr int QueueSize = 4;
    std::mutex m_mutex;
    TBlock m_queue[QueueSize];
    int m_queueFirst;
    int m_queueCount;
    bool m_eventPending;
    std::atomic<bool> m_active;

    // GUI thread only.
    TBlock m_working;
    wxRect m_plotRect;
    TWaterfallRow m_row;
    std::vector<float> m_rowLevels;
    std::vector<float> m_sorted;
    TPixelBuffer m_ring;
    int m_newest; // ring row of the newest row
    uint64_t m_rowCount;
    bool m_dragging;
};
