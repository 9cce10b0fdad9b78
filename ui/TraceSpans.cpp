#include "ui/TraceSpans.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace
{

class TSpanWriter
{
public:
    TSpanWriter(const wxRect& Clip, TTraceSpan* Spans) : m_clip(Clip), m_spans(Spans) {}

    // Rows First to Last (either order) of column X.
    void Add(int X, int First, int Last)
    {
        if (X < m_clip.x || X >= m_clip.x + m_clip.width)
            return;
        TTraceSpan& Span = m_spans[X - m_clip.x];
        Span.Top = std::min(Span.Top, std::min(First, Last));
        Span.Bottom = std::max(Span.Bottom, std::max(First, Last));
    }

    // The rows of each column whose centres lie within half a pixel of the
    // straight piece from P to Q, P left of Q. The round ends of the piece
    // light only the end pixels themselves, which the caller adds.
    void AddSlope(const wxPoint& P, const wxPoint& Q)
    {
        const double Dx = Q.x - P.x;
        const double Dy = Q.y - P.y;
        const double HalfLength = 0.5 * std::sqrt(Dx * Dx + Dy * Dy);
        const double LengthSquared = Dx * Dx + Dy * Dy;
        const int First = std::max(P.x, m_clip.x);
        const int Last = std::min(Q.x, m_clip.x + m_clip.width - 1);
        for (int X = First; X <= Last; ++X)
        {
            const double Along = (X - P.x) * Dx; // projection on the piece, times its length
            // Within half a pixel of the line through P and Q...
            double Low = P.y + ((X - P.x) * Dy - HalfLength) / Dx;
            double High = P.y + ((X - P.x) * Dy + HalfLength) / Dx;
            // ...and beside the piece rather than beyond its ends.
            if (Dy > 0)
            {
                Low = std::max(Low, P.y - Along / Dy);
                High = std::min(High, P.y + (LengthSquared - Along) / Dy);
            }
            else if (Dy < 0)
            {
                Low = std::max(Low, P.y + (LengthSquared - Along) / Dy);
                High = std::min(High, P.y - Along / Dy);
            }
            const int Top = static_cast<int>(std::ceil(Low));
            const int Bottom = static_cast<int>(std::floor(High));
            if (Top <= Bottom)
                Add(X, Top, Bottom);
        }
    }

private:
    const wxRect& m_clip;
    TTraceSpan* m_spans;
};

} // namespace

void RasteriseTrace(const wxPoint* Points, int Count, const wxRect& Clip, TTraceSpan* Spans)
{
    for (int I = 0; I < Clip.width; ++I)
        Spans[I] = {INT_MAX, INT_MIN};

    TSpanWriter Writer(Clip, Spans);
    int Start = 0;
    while (Start < Count)
    {
        // A run of points in one column: the pieces between them are
        // vertical and light the rows from the run's highest to its lowest.
        const int X = Points[Start].x;
        int Top = Points[Start].y;
        int Bottom = Top;
        int End = Start + 1;
        for (; End < Count && Points[End].x == X; ++End)
        {
            Top = std::min(Top, Points[End].y);
            Bottom = std::max(Bottom, Points[End].y);
        }
        Writer.Add(X, Top, Bottom);
        if (End < Count)
        {
            const wxPoint& P = Points[End - 1];
            const wxPoint& Q = Points[End];
            if (P.x < Q.x)
                Writer.AddSlope(P, Q);
            else
                Writer.AddSlope(Q, P);
        }
        Start = End;
    }

    for (int I = 0; I < Clip.width; ++I)
    {
        TTraceSpan& Span = Spans[I];
        Span.Top = std::max(Span.Top, Clip.y);
        Span.Bottom = std::min(Span.Bottom, Clip.y + Clip.height - 1);
    }
}
