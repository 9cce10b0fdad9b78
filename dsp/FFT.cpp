#include "dsp/FFT.h"

#include <cmath>
#include <numbers>
#include <utility>

namespace
{
struct TTwiddle
{
    double Re;
    double Im;
};

// The twiddles of a stage depend only on the stage's butterfly span, not on
// the transform size, so one table serves every size. The stage whose
// butterflies span Half complex values keeps its Half twiddles from entry
// Half - 1 on.
class TTwiddleTable
{
public:
    TTwiddleTable()
    {
        for (uint32_t Half = 1; Half < MaxFFTSize; Half *= 2)
        {
            // Exactly the recurrence ReferenceFFT runs, so the values match
            // to the last bit.
            const double Theta = -2.0 * std::numbers::pi / (2.0 * Half);
            const double Wtemp = std::sin(0.5 * Theta);
            const double Wpr = -2.0 * Wtemp * Wtemp;
            const double Wpi = std::sin(Theta);
            double Wr = 1.0;
            double Wi = 0.0;
            TTwiddle* Stage = m_table + Half - 1;
            for (uint32_t k = 0; k < Half; k++)
            {
                Stage[k] = {Wr, Wi};
                const double Next = Wr;
                Wr = Next * Wpr - Wi * Wpi + Next;
                Wi = Wi * Wpr + Next * Wpi + Wi;
            }
        }
    }

    const TTwiddle* GetStage(uint32_t Half) const { return m_table + Half - 1; }

private:
    TTwiddle m_table[MaxFFTSize - 1];
};

// Built during static initialisation, so no stream thread ever fills it.
const TTwiddleTable TwiddleTable;

// Swaps every complex value with the one at its bit-reversed index.
void BitReverse(float* Data, uint32_t Size)
{
    // One-based float indexes, as in the classic formulation.
    float* x = Data - 1;
    const uint32_t Floats = 2 * Size;
    uint32_t j = 1;
    for (uint32_t i = 1; i < Floats; i += 2)
    {
        if (j > i)
        {
            std::swap(x[j], x[i]);
            std::swap(x[j + 1], x[i + 1]);
        }
        uint32_t m = Size;
        while (m >= 2 && j > m)
        {
            j -= m;
            m /= 2;
        }
        j += m;
    }
}
} // namespace

void ReferenceFFT(float* Data, uint32_t Size)
{
    BitReverse(Data, Size);
    float* x = Data - 1;
    const uint32_t Floats = 2 * Size;
    for (uint32_t mmax = 2; mmax < Floats; mmax *= 2)
    {
        const double Theta = -2.0 * std::numbers::pi / mmax;
        const double Wtemp = std::sin(0.5 * Theta);
        const double Wpr = -2.0 * Wtemp * Wtemp;
        const double Wpi = std::sin(Theta);
        double Wr = 1.0;
        double Wi = 0.0;
        for (uint32_t m = 1; m < mmax; m += 2)
        {
            for (uint32_t i = m; i <= Floats; i += 2 * mmax)
            {
                const uint32_t j = i + mmax;
                const float Tre = static_cast<float>(Wr * x[j] - Wi * x[j + 1]);
                const float Tim = static_cast<float>(Wr * x[j + 1] + Wi * x[j]);
                x[j] = x[i] - Tre;
                x[j + 1] = x[i + 1] - Tim;
                x[i] += Tre;
                x[i + 1] += Tim;
            }
            const double Next = Wr;
            Wr = Next * Wpr - Wi * Wpi + Next;
            Wi = Wi * Wpr + Next * Wpi + Wi;
        }
    }
}

void FFT(float* Data, uint32_t Size)
{
    BitReverse(Data, Size);
    for (uint32_t Half = 1; Half < Size; Half *= 2)
    {
        const TTwiddle* W = TwiddleTable.GetStage(Half);
        for (uint32_t Group = 0; Group < Size; Group += 2 * Half)
        {
            float* A = Data + 2 * Group;
            float* B = A + 2 * Half;
            for (uint32_t k = 0; k < Half; k++)
            {
                const float Tre = static_cast<float>(W[k].Re * B[2 * k] - W[k].Im * B[2 * k + 1]);
                const float Tim = static_cast<float>(W[k].Re * B[2 * k + 1] + W[k].Im * B[2 * k]);
                B[2 * k] = A[2 * k] - Tre;
                B[2 * k + 1] = A[2 * k + 1] - Tim;
                A[2 * k] += Tre;
                A[2 * k + 1] += Tim;
            }
        }
    }
}
