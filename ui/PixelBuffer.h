#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <wx/dc.h>
#include <wx/gdicmn.h>

struct _cairo_surface;

// A picture of our own in memory, one 32-bit 0x00RRGGBB pixel per point, that
// the toolkit can draw into and that a paint shows with one copy. Writing
// pixels straight into it is far cheaper than having the toolkit stroke or
// convert anything on every paint.
class TPixelBuffer
{
public:
    TPixelBuffer();
    ~TPixelBuffer();

    // Reallocates when the size or kind differs; the content is then
    // undefined. A transparent buffer has an alpha channel (premultiplied)
    // and is meant to be laid over another one.
    void SetSize(const wxSize& Size, bool Transparent = false);
    const wxSize& GetSize() const { return m_size; }
    bool IsOk() const { return m_surface != nullptr; }

    uint32_t* GetRow(int Y) { return m_pixels.get() + static_cast<size_t>(Y) * m_rowPixels; }
    // Copies the whole picture of a buffer of the same size.
    void CopyFrom(const TPixelBuffer& Source);
    // Every pixel black, or nothing at all in a transparent buffer.
    void Clear();
    // Lays this picture over Target with its top-left corner at At.
    void DrawOver(TPixelBuffer& Target, const wxPoint& At) const;

    // Draws into the buffer with the toolkit's device context.
    void Draw(const std::function<void(wxDC&)>& Painter);
    // Shows the buffer at the top-left of Dc, whose drawing must go through
    // the toolkit's cairo context (as every window and bitmap context does on
    // GTK 3). Call after writing pixels through GetRow.
    void Show(wxDC& Dc);
    // Shows the part Source of the buffer with its top-left corner at At.
    void ShowPart(wxDC& Dc, const wxRect& Source, const wxPoint& At);

    static uint32_t ToPixel(const wxColour& Colour);

private:
    struct TSurfaceDeleter
    {
        void operator()(_cairo_surface* Surface) const;
    };

    wxSize m_size;
    bool m_transparent;
    int m_rowPixels;
    std::unique_ptr<uint32_t[]> m_pixels;
    std::unique_ptr<_cairo_surface, TSurfaceDeleter> m_surface;
};
