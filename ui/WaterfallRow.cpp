/*
 * Maps a block of Count levels onto a plot's pixel columns once per layout, then reduces each
 * block through that map. SetLayout records a range of levels for each column that levels land in.
 * For a column that no level lands in, it records the two levels to interpolate between and the
 * fraction. Reduce only reads this map, so SetLayout must have been called with the levels' layout
 * first; Matches lets a caller check that.
 */
#include "ui/WaterfallRow.h"

#include <algorithm>
#include <cmath>

bool TWaterfallRow::Matches(uint32_t Count, double Width, double Offset, double PixelsPerHz,
                            int Columns) const
{
    // With no map yet, nothing matches, so the first SetLayout always builds one, even for zero
    // columns.
    return m_map && Count == m_count && Width == m_width && Offset == m_offset &&
           PixelsPerHz == m_pixelsPerHz && Columns == m_columns;
}

void TWaterfallRow::SetLayout(uint32_t Count, double Width, double Offset, double PixelsPerHz,
                              int Columns)
{
    if (Matches(Count, Width, Offset, PixelsPerHz, Columns))
        return;
    m_count = Count;
    m_width = Width;
    m_offset = Offset;
    m_pixelsPerHz = PixelsPerHz;
    // A negative column count acts as zero.
    m_columns = std::max(Columns, 0);
    m_map.reset(new TColumn[m_columns]);

    const double X0 = std::trunc(-Offset * PixelsPerHz);
    // Dx splits the width into Count + 1 steps and converts them to pixels. E.g. Width 1000 Hz,
    // Count 99 and PixelsPerHz 0.5 give Dx = 1000 / 100 * 0.5 = 5 pixels.
    const double Dx = (Width / (Count + 1.0)) * PixelsPerHz;
    for (int Column = 0; Column < m_columns; ++Column)
        m_map[Column] = {0, -1, 0.0f};
    // With no levels, or a step that is zero, negative or NaN, every column keeps First 0, Last
    // -1, which Reduce turns into NoLevel.
    if (Count == 0 || !(Dx > 0))
        return;

    // Each level into the column of its point on the trace.
    for (uint32_t Index = 0; Index < Count; ++Index)
    {
        // floor, not trunc: the trace truncates after adding the plot's left edge.
        const double X = std::floor(X0 + Index * Dx);
        if (X < 0 || X >= m_columns)
            continue;
        TColumn& Column = m_map[static_cast<int>(X)];
        // Levels arrive in rising order, so the first level to land in a column sets First and
        // each later one moves Last.
        if (Column.Last < Column.First)
            Column.First = static_cast<int32_t>(Index);
        Column.Last = static_cast<int32_t>(Index);
    }
    // Columns left empty between two levels lie on the line joining them.
    for (int Column = 0; Column < m_columns; ++Column)
    {
        TColumn& Entry = m_map[Column];
        if (Entry.Last >= Entry.First)
            continue;
        // Position is the column's centre measured in levels. E.g. with X0 0 and Dx 5, column 7
        // gives 7.5 / 5 = 1.5, so it lies between levels 1 and 2 with Fraction 0.5.
        const double Position = (Column + 0.5 - X0) / Dx;
        const double Before = std::floor(Position);
        if (Before < 0 || Before + 1 >= Count)
            continue; // beyond the levels: NoLevel
        Entry.First = static_cast<int32_t>(Before) + 1;
        // Last one below First marks the column as interpolated rather than covered.
        Entry.Last = Entry.First - 1;
        Entry.Fraction = static_cast<float>(Position - Before);
    }
}

void TWaterfallRow::Reduce(const float* Levels, float* Row) const
{
    for (int Column = 0; Column < m_columns; ++Column)
    {
        const TColumn& Entry = m_map[Column];
        if (Entry.Last >= Entry.First)
        {
            float Max = Levels[Entry.First];
            for (int32_t Index = Entry.First + 1; Index <= Entry.Last; ++Index)
                Max = std::max(Max, Levels[Index]);
            Row[Column] = Max;
        }
        else if (Entry.First > 0)
        {
            // An interpolated column always has First of at least 1, so level First - 1 exists.
            const float A = Levels[Entry.First - 1];
            Row[Column] = A + (Levels[Entry.First] - A) * Entry.Fraction;
        }
        else
            Row[Column] = NoLevel;
    }
}
