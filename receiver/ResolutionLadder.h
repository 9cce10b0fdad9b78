#pragma once

#include <cstdint>

// The resolutions a spectrum offers: an index from 0 to Count - 1 chooses the
// transform size, which doubles with each step from the ladder's first size;
// a resolution bandwidth (RBW) is the stream's sample rate divided by it.
struct TResolutionLadder
{
    static constexpr uint32_t Count = 6;
    static constexpr uint32_t Last = Count - 1;

    uint32_t FirstSize;

    constexpr uint32_t GetSize(uint32_t Index) const { return FirstSize << Index; }
    constexpr uint32_t GetLargestSize() const { return GetSize(Last); }
    // An index beyond the ladder takes its last step.
    static constexpr uint32_t Clamp(uint32_t Index) { return Index > Last ? Last : Index; }
    // Fills RBWs (Count of them, index order) for a stream of SampleRate.
    void GetRBWs(double SampleRate, double* RBWs) const
    {
        for (uint32_t Index = 0; Index < Count; Index++)
            RBWs[Index] = SampleRate / GetSize(Index);
    }
};

// The IF spectrum spans the whole 0-50 MHz band and starts one step finer
// than the spectra of the other streams.
constexpr TResolutionLadder IFLadder{2048};
constexpr TResolutionLadder StreamLadder{1024};
