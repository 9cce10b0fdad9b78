// Small seeded generator for the scene's noise: the same numbers on every run and every
// machine (the standard distributions are free to differ between libraries).
#pragma once

#include <cmath>
#include <cstdint>
#include <numbers>

class TRandom
{
public:
    explicit TRandom(uint64_t Seed) : m_state(Seed ? Seed : 0x9E3779B97F4A7C15ull) {}

    uint64_t Next()
    {
        // xorshift64*
        m_state ^= m_state >> 12;
        m_state ^= m_state << 25;
        m_state ^= m_state >> 27;
        return m_state * 0x2545F4914F6CDD1Dull;
    }

    // Uniform in (0, 1].
    double Uniform() { return (static_cast<double>(Next() >> 11) + 1.0) * 0x1.0p-53; }

    // Standard normal (Box-Muller, one value of each pair).
    double Gaussian()
    {
        return std::sqrt(-2.0 * std::log(Uniform())) * std::cos(2.0 * std::numbers::pi * Uniform());
    }

private:
    uint64_t m_state;
};
