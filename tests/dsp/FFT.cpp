#include "tests/dsp/FFT.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <bit>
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

// The same permutation as BitReverse, with each index reversed through a byte
// table instead of the carry loop: pure data movement, so the results match.
class TBitReverser
{
public:
    TBitReverser()
    {
        for (uint32_t i = 0; i < 256; i++)
        {
            uint8_t Reversed = 0;
            for (uint32_t Bit = 0; Bit < 8; Bit++)
                if (i & (1u << Bit))
                    Reversed |= static_cast<uint8_t>(0x80u >> Bit);
            m_bytes[i] = Reversed;
        }
    }

    void Permute(float* Data, uint32_t Size) const
    {
        const uint32_t Shift = 32 - std::countr_zero(Size);
        for (uint32_t i = 0; i < Size; i++)
        {
            const uint32_t Reversed = static_cast<uint32_t>(m_bytes[i & 0xff]) << 24 |
                                      static_cast<uint32_t>(m_bytes[(i >> 8) & 0xff]) << 16 |
                                      static_cast<uint32_t>(m_bytes[(i >> 16) & 0xff]) << 8;
            const uint32_t j = Reversed >> Shift;
            if (j > i)
            {
                std::swap(Data[2 * i], Data[2 * j]);
                std::swap(Data[2 * i + 1], Data[2 * j + 1]);
            }
        }
    }

private:
    uint8_t m_bytes[256];
};

const TBitReverser BitReverser;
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

namespace
{
// One butterfly of FFT, written out as ReferenceFFT computes it.
inline void Butterfly(float* A, float* B, const TTwiddle& W)
{
    const float Tre = static_cast<float>(W.Re * B[0] - W.Im * B[1]);
    const float Tim = static_cast<float>(W.Re * B[1] + W.Im * B[0]);
    B[0] = A[0] - Tre;
    B[1] = A[1] - Tim;
    A[0] += Tre;
    A[1] += Tim;
}

#if defined(__SSE2__)
// The products of one butterfly as a pair of doubles: (re, im) of W * B.
// wr*bre - wi*bim is computed as wr*bre + (-(wi*bim)), which IEEE arithmetic
// makes the very same number, signed zeros included.
inline __m128d TwiddleProduct(__m128d B, const TTwiddle& W)
{
    const __m128d Flip = _mm_set_pd(0.0, -0.0);
    const __m128d Wr = _mm_set1_pd(W.Re);
    const __m128d Wi = _mm_set1_pd(W.Im);
    const __m128d Swapped = _mm_shuffle_pd(B, B, 1);
    return _mm_add_pd(_mm_mul_pd(Wr, B), _mm_xor_pd(_mm_mul_pd(Wi, Swapped), Flip));
}

// Two neighbouring butterflies of a stage at once.
inline void ButterflyPair(float* A, float* B, const TTwiddle* W)
{
    const __m128 Bs = _mm_loadu_ps(B);
    const __m128d T0 = TwiddleProduct(_mm_cvtps_pd(Bs), W[0]);
    const __m128d T1 = TwiddleProduct(_mm_cvtps_pd(_mm_movehl_ps(Bs, Bs)), W[1]);
    const __m128 T = _mm_movelh_ps(_mm_cvtpd_ps(T0), _mm_cvtpd_ps(T1));
    const __m128 As = _mm_loadu_ps(A);
    _mm_storeu_ps(B, _mm_sub_ps(As, T));
    _mm_storeu_ps(A, _mm_add_ps(As, T));
}
#endif
} // namespace

void FFT(float* Data, uint32_t Size)
{
    BitReverser.Permute(Data, Size);
    for (uint32_t Half = 1; Half < Size; Half *= 2)
    {
        const TTwiddle* W = TwiddleTable.GetStage(Half);
        for (uint32_t Group = 0; Group < Size; Group += 2 * Half)
        {
            float* A = Data + 2 * Group;
            float* B = A + 2 * Half;
            uint32_t k = 0;
#if defined(__SSE2__)
            for (; k + 2 <= Half; k += 2)
                ButterflyPair(A + 2 * k, B + 2 * k, W + k);
#endif
            for (; k < Half; k++)
                Butterfly(A + 2 * k, B + 2 * k, W[k]);
        }
    }
}
