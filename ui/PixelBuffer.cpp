/*
 * Keeps a cairo image surface over a heap array of 32-bit pixels, so code can write rows directly
 * through GetRow and still use cairo for compositing and toolkit drawing. SetSize allocates the
 * array and the surface together. Draw, DrawOver, Show and ShowPart mark the surface dirty before
 * cairo reads it, and Draw and DrawOver flush after cairo writes, so direct writes and cairo
 * drawing can be interleaved. Each copying, clearing and drawing call does nothing while the
 * surface is missing.
 */
#include "ui/PixelBuffer.h"

#include <cairo.h>
#include <cstring>
#include <wx/dcgraph.h>
#include <wx/graphics.h>

void TPixelBuffer::TSurfaceDeleter::operator()(_cairo_surface* Surface) const
{
    cairo_surface_destroy(Surface);
}

TPixelBuffer::TPixelBuffer() : m_transparent(false), m_rowPixels(0) {}

TPixelBuffer::~TPixelBuffer() = default;

void TPixelBuffer::SetSize(const wxSize& Size, bool Transparent)
{
    // A zero or negative dimension becomes 1, so an empty size still yields a 1 × 1 buffer.
    const wxSize Wanted(std::max(Size.x, 1), std::max(Size.y, 1));
    if (IsOk() && Wanted == m_size && Transparent == m_transparent)
        return;
    // The old surface points into the old pixel array, so it is destroyed before that array is
    // replaced. Member order does the same in the destructor, where m_surface goes first.
    m_surface.reset();
    m_size = Wanted;
    m_transparent = Transparent;
    const cairo_format_t Format = Transparent ? CAIRO_FORMAT_ARGB32 : CAIRO_FORMAT_RGB24;
    // The stride may exceed four bytes times the width, so m_rowPixels counts row padding too;
    // GetRow, CopyFrom and Clear all step by it.
    const int Stride = cairo_format_stride_for_width(Format, m_size.x);
    m_rowPixels = Stride / 4;
    // The trailing () zero-fills the array, so a new buffer starts black, or fully transparent.
    m_pixels.reset(new uint32_t[static_cast<size_t>(m_rowPixels) * m_size.y]());
    m_surface.reset(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(m_pixels.get()),
                                            Format, m_size.x, m_size.y, Stride));
    if (cairo_surface_status(m_surface.get()) != CAIRO_STATUS_SUCCESS)
        m_surface.reset();
}

void TPixelBuffer::CopyFrom(const TPixelBuffer& Source)
{
    if (Source.m_size != m_size || !IsOk())
        return;
    // Padding is copied along with the pixels. Equal sizes mean equal strides, since both formats
    // use 32 bits per pixel.
    memcpy(m_pixels.get(), Source.m_pixels.get(),
           static_cast<size_t>(m_rowPixels) * m_size.y * sizeof(uint32_t));
}

void TPixelBuffer::Clear()
{
    if (IsOk())
        memset(m_pixels.get(), 0, static_cast<size_t>(m_rowPixels) * m_size.y * sizeof(uint32_t));
}

void TPixelBuffer::DrawOver(TPixelBuffer& Target, const wxPoint& At) const
{
    if (!IsOk() || !Target.IsOk())
        return;
    cairo_surface_mark_dirty(Target.m_surface.get());
    cairo_t* Cairo = cairo_create(Target.m_surface.get());
    cairo_set_source_surface(Cairo, m_surface.get(), At.x, At.y);
    // cairo's default OVER operator leaves Target visible wherever this buffer's pixels are
    // transparent.
    cairo_paint(Cairo);
    cairo_destroy(Cairo);
    cairo_surface_flush(Target.m_surface.get());
}

void TPixelBuffer::Draw(const std::function<void(wxDC&)>& Painter)
{
    if (!IsOk())
        return;
    // Pixels may have been written directly since the last use.
    cairo_surface_mark_dirty(m_surface.get());
    cairo_t* Cairo = cairo_create(m_surface.get());
    {
        // The device context owns the graphics context, not the cairo one.
        wxGraphicsContext* Context =
            wxGraphicsRenderer::GetCairoRenderer()->CreateContextFromNativeContext(Cairo);
        // One-pixel lines through pixel centres, as on a window or a bitmap;
        // otherwise they fall between two pixels and smear over both.
        Context->EnableOffset(true);
        wxGCDC Dc(Context);
        Painter(Dc);
    }
    // The device context and its graphics context have already gone at the closing brace, so
    // nothing still draws through Cairo. The flush then makes the drawing visible to reads through
    // GetRow.
    cairo_destroy(Cairo);
    cairo_surface_flush(m_surface.get());
}

void TPixelBuffer::Show(wxDC& Dc)
{
    wxGraphicsContext* Context = Dc.GetGraphicsContext();
    if (!IsOk() || Context == nullptr)
        return;
    cairo_t* Cairo = static_cast<cairo_t*>(Context->GetNativeContext());
    if (Cairo == nullptr)
        return;
    cairo_surface_mark_dirty(m_surface.get());
    // Save and restore keep the buffer from staying set as the source of the window's context.
    cairo_save(Cairo);
    cairo_set_source_surface(Cairo, m_surface.get(), 0, 0);
    cairo_paint(Cairo);
    cairo_restore(Cairo);
}

void TPixelBuffer::ShowPart(wxDC& Dc, const wxRect& Source, const wxPoint& At)
{
    wxGraphicsContext* Context = Dc.GetGraphicsContext();
    if (!IsOk() || Context == nullptr || Source.IsEmpty())
        return;
    cairo_t* Cairo = static_cast<cairo_t*>(Context->GetNativeContext());
    if (Cairo == nullptr)
        return;
    cairo_surface_mark_dirty(m_surface.get());
    cairo_save(Cairo);
    cairo_rectangle(Cairo, At.x, At.y, Source.width, Source.height);
    cairo_clip(Cairo);
    // The source is offset so that Source's corner lands on At: Source at (10, 5) with At at (0,
    // 0) places the surface at (-10, -5), and the clip keeps only Source's area.
    cairo_set_source_surface(Cairo, m_surface.get(), At.x - Source.x, At.y - Source.y);
    cairo_paint(Cairo);
    cairo_restore(Cairo);
}

uint32_t TPixelBuffer::ToPixel(const wxColour& Colour)
{
    // Red 255, green 128 and blue 0 give 0x00FF8000. The top byte stays zero; an RGB24 buffer
    // ignores it.
    return (static_cast<uint32_t>(Colour.Red()) << 16) |
           (static_cast<uint32_t>(Colour.Green()) << 8) | Colour.Blue();
}
