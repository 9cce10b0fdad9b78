#pragma once

#include <cstdint>
#include <memory>

// Turns a level block into one value per pixel column of a plot, placing the
// levels as the spectrum trace does: level i lies at column
// trunc(trunc(-Offset * PixelsPerHz) + i * Width / (Count + 1) * PixelsPerHz).
// A column with several levels takes their maximum, so a narrow signal is
// never lost between pixels; a column between two levels (fewer levels than
// columns) takes the straight line between them, as the trace draws it; a
// column beyond the levels gets NoLevel.
class TWaterfallRow
{
public:
    static constexpr float NoLevel = -1.0e30f;

    // Recomputes the columns' levels only when something differs.
    void SetLayout(uint32_t Count, double Width, double Offset, double PixelsPerHz, int Columns);
    bool Matches(uint32_t Count, double Width, double Offset, double PixelsPerHz,
                 int Columns) const;
    int GetColumns() const { return m_columns; }

    // Levels holds the Count levels of the layout; Row receives one value per
    // column.
    void Reduce(const float* Levels, float* Row) const;

private:
    struct TColumn
    {
        int32_t First; // levels First ... Last lie in the column; Last < First: none
        int32_t Last;
        float Fraction; // with none: the line from level First - 1 to First at this fraction
    };

    uint32_t m_count = 0;
    double m_width = 0;
    double m_offset = 0;
    double m_pixelsPerHz = 0;
    int m_columns = 0;
    std::unique_ptr<TColumn[]> m_map;
};
