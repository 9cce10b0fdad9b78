/*
 * Supplies the demo's fixed scene: the station table, each station's modulation as one 10 ms
 * table, the same modulation as a list of spectral lines, and a CW keying envelope.
 * BuildModulation and GetLines use one scaling, amplitude 1 for the component the level refers to,
 * so a time table and a line list describe the same signal. The keying envelope is computed on the
 * first call to GetKeyingEnvelope and kept in a function-local static, so every later call returns
 * the same storage.
 */
#include "vesmerapi/sources/demo/Scene.h"

#include <cctype>
#include <cmath>
#include <numbers>
#include <string_view>
#include <vector>

namespace
{

using enum TModulation;

// Fields follow TStation's order: frequency, level, mode, ToneA, ToneB, ToneC, depth, deviation. A
// zero ISB tone is absent, so the 14,230,000 row carries only a 1200 Hz lower tone. FM rows need a
// nonzero ToneA because the modulation index divides by it.
constexpr TStation Stations[] = {
    // The default band.
    {15000000, -50.0, AM, 1000, 0, 0, 0.5, 0},
    {15120000, -63.0, ISB, 700, 1900, 1200, 0.0, 0},
    {15200000, -70.0, CW, 0, 0, 0, 0.0, 0},
    {14850000, -60.0, FM, 1000, 0, 0, 0.0, 3000},
    {15300000, -60.0, DSB, 600, 0, 0, 0.0, 0},
    {15400000, -45.0, AM, 400, 0, 0, 0.3, 0},
    {14600000, -65.0, AM, 1500, 0, 0, 0.7, 0},
    {15650000, -58.0, AM, 800, 0, 0, 0.4, 0},
    // Medium wave.
    {603000, -38.0, AM, 500, 0, 0, 0.5, 0},
    {909000, -42.0, AM, 700, 0, 0, 0.4, 0},
    {1215000, -47.0, AM, 1000, 0, 0, 0.6, 0},
    {1503000, -52.0, AM, 300, 0, 0, 0.5, 0},
    // Short-wave broadcast bands.
    {5950000, -55.0, AM, 900, 0, 0, 0.5, 0},
    {6070000, -49.0, AM, 600, 0, 0, 0.4, 0},
    {7250000, -52.0, AM, 1100, 0, 0, 0.5, 0},
    {7350000, -60.0, AM, 500, 0, 0, 0.3, 0},
    {9500000, -51.0, AM, 800, 0, 0, 0.5, 0},
    {9650000, -57.0, AM, 1200, 0, 0, 0.4, 0},
    {11800000, -54.0, AM, 700, 0, 0, 0.5, 0},
    {11900000, -62.0, AM, 1000, 0, 0, 0.6, 0},
    {13700000, -56.0, AM, 600, 0, 0, 0.5, 0},
    {17700000, -58.0, AM, 900, 0, 0, 0.4, 0},
    {21600000, -64.0, AM, 1000, 0, 0, 0.5, 0},
    {25800000, -70.0, AM, 500, 0, 0, 0.5, 0},
    // Amateur, utility and citizens band.
    {7090000, -66.0, ISB, 700, 1900, 0, 0.0, 0},
    {10130000, -72.0, CW, 0, 0, 0, 0.0, 0},
    {14230000, -68.0, ISB, 0, 0, 1200, 0.0, 0},
    {27185000, -62.0, FM, 1000, 0, 0, 0.0, 2000},
    {28200000, -78.0, CW, 0, 0, 0, 0.0, 0},
    {29600000, -66.0, FM, 800, 0, 0, 0.0, 2500},
};

constexpr std::string_view KeyedMessage = "VVV DE VSM DEMO";
constexpr double DotSeconds = 0.06;   // 20 words per minute
constexpr double EdgeSeconds = 0.005; // raised-cosine key edges
constexpr double PauseSeconds = 2.0;

std::string_view MorseOf(char Letter)
{
    static constexpr std::string_view Codes[26] = {
        ".-",   "-...", "-.-.", "-..",  ".",   "..-.", "--.",  "....", "..",
        ".---", "-.-",  ".-..", "--",   "-.",  "---",  ".--.", "--.-", ".-.",
        "...",  "-",    "..-",  "...-", ".--", "-..-", "-.--", "--.."};
    // A character that is not a letter maps to no elements, so it keys nothing but still adds the
    // letter gap.
    if (!std::isalpha(static_cast<unsigned char>(Letter)))
        return {};
    return Codes[std::toupper(static_cast<unsigned char>(Letter)) - 'A'];
}

// Key-down intervals in dot units, then the envelope with soft edges.
std::vector<float> MakeKeyingEnvelope()
{
    // Each pair is one key-down interval in dot units, [start, end).
    std::vector<std::pair<int, int>> Marks;
    int Position = 0;
    for (char Letter : KeyedMessage)
    {
        if (Letter == ' ')
        {
            Position += 4; // word gap of 7 = 3 after the letter + 4
            continue;
        }
        for (char Element : MorseOf(Letter))
        {
            const int Length = Element == '-' ? 3 : 1;
            Marks.emplace_back(Position, Position + Length);
            // The extra 1 is the one-dot gap after each element; it also makes the first dot of
            // the letter gap. For "V" ("...-"), marks fall at 0-1, 2-3, 4-5 and 6-9, and Position
            // then ends at 10 and, after the letter gap, at 12.
            Position += Length + 1;
        }
        Position += 2; // letter gap of 3
    }
    // The message's dot units at 60 ms each, plus the 2 s pause, give one period of the repeating
    // envelope.
    const double Period = Position * DotSeconds + PauseSeconds;
    std::vector<float> Envelope(static_cast<size_t>(std::lround(Period * Scene::KeyingRate)));
    for (size_t Index = 0; Index < Envelope.size(); ++Index)
    {
        const double Time = static_cast<double>(Index) / Scene::KeyingRate;
        double Value = 0.0;
        for (auto [Start, End] : Marks)
        {
            const double On = Start * DotSeconds, Off = End * DotSeconds;
            // A mark affects samples from key-down to 5 ms after key-up. Gaps of at least one dot
            // (60 ms) keep marks from overlapping, so at most one mark sets Value.
            if (Time < On || Time > Off + EdgeSeconds)
                continue;
            const double Rise = std::min(1.0, (Time - On) / EdgeSeconds);
            const double Fall = Time > Off ? 1.0 - (Time - Off) / EdgeSeconds : 1.0;
            const double Ramp = std::min(Rise, Fall);
            // Raised cosine of the linear ramp: 2.5 ms after key-down, Rise is 0.5 and Value is
            // 0.5. At key-up plus 5 ms, Fall is 0 and Value is 0.
            Value = 0.5 - 0.5 * std::cos(std::numbers::pi * Ramp);
        }
        Envelope[Index] = static_cast<float>(Value);
    }
    return Envelope;
}

} // namespace

namespace Scene
{

std::span<const TStation> GetStations()
{
    return Stations;
}

double LevelToVolts(double Level)
{
    // Power is 10^((dBm - 30) / 10) W, and the peak of a sine is sqrt(2 * R * P). For -50 dBm that
    // is 1e-8 W, giving sqrt(100 * 1e-8) = 1 mV peak.
    return std::sqrt(2.0 * 50.0 * std::pow(10.0, (Level - 30.0) / 10.0));
}

void BuildModulation(const TStation& Station, uint32_t SampleRate, std::complex<float>* Table)
{
    // With 2,000,000 samples per second this is 20,000 samples. A rate that is not a multiple of
    // 100 truncates the period.
    const uint32_t Length = SampleRate / ModulationRate;
    const double TwoPi = 2.0 * std::numbers::pi;
    for (uint32_t Index = 0; Index < Length; ++Index)
    {
        const double Time = static_cast<double>(Index) / SampleRate;
        auto Tone = [&](uint32_t Frequency)
        { return Frequency ? std::polar(1.0, TwoPi * Frequency * Time) : 0.0; };
        std::complex<double> Value;
        switch (Station.Modulation)
        {
        case AM:
            Value = 1.0 + Station.Depth * std::cos(TwoPi * Station.ToneA * Time);
            break;
        case ISB:
            // The lower sideband is the conjugate, a tone at negative frequency.
            Value = Tone(Station.ToneA) + Tone(Station.ToneB) + std::conj(Tone(Station.ToneC));
            break;
        case CW:
            Value = 1.0;
            break;
        case FM:
            // The phase swings by the index Deviation / ToneA, for example 3000 / 1000 = 3 rad.
            Value = std::polar(1.0, static_cast<double>(Station.Deviation) / Station.ToneA *
                                        std::sin(TwoPi * Station.ToneA * Time));
            break;
        case DSB:
            // 2 cos splits into two unit exponentials, so each sideband has the level's amplitude.
            Value = 2.0 * std::cos(TwoPi * Station.ToneA * Time);
            break;
        }
        Table[Index] = std::complex<float>(Value);
    }
}

uint32_t GetLines(const TStation& Station, int32_t* Offsets, std::complex<double>* Amplitudes)
{
    uint32_t Count = 0;
    auto Add = [&](int64_t Offset, std::complex<double> Amplitude)
    {
        // Lines beyond MaxLines are dropped without notice.
        if (Count < MaxLines)
        {
            Offsets[Count] = static_cast<int32_t>(Offset);
            Amplitudes[Count++] = Amplitude;
        }
    };
    const int64_t Tone = Station.ToneA;
    switch (Station.Modulation)
    {
    case AM:
        Add(0, 1.0);
        // 1 + d cos is 1 + d/2 at each sideband; 50 % depth gives 0.25 per sideband.
        Add(-Tone, Station.Depth / 2);
        Add(Tone, Station.Depth / 2);
        break;
    case ISB:
        if (Station.ToneA)
            Add(Station.ToneA, 1.0);
        if (Station.ToneB)
            Add(Station.ToneB, 1.0);
        if (Station.ToneC)
            Add(-static_cast<int64_t>(Station.ToneC), 1.0);
        break;
    case CW:
        Add(0, 1.0);
        break;
    case FM:
    {
        // Bessel lines out to where they fall below -60 dB.
        const double Index = static_cast<double>(Station.Deviation) / Station.ToneA;
        // An index of 3 gives 8 lines on each side, 17 in all, within MaxLines.
        const int Sides = static_cast<int>(Index) + 5;
        for (int Line = -Sides; Line <= Sides; ++Line)
        {
            double Amplitude = std::cyl_bessel_j(std::abs(Line), Index);
            // Bessel functions of negative order follow J(-n) = (-1)^n J(n), so odd lower lines
            // change sign.
            if (Line < 0 && (-Line) % 2 == 1)
                Amplitude = -Amplitude;
            Add(Line * Tone, Amplitude);
        }
        break;
    }
    case DSB:
        Add(-Tone, 1.0);
        Add(Tone, 1.0);
        break;
    }
    return Count;
}

std::span<const float> GetKeyingEnvelope()
{
    // Function-local static initialisation is thread-safe in C++11 and later, so concurrent first
    // calls build the envelope once.
    static const std::vector<float> Envelope = MakeKeyingEnvelope();
    return Envelope;
}

} // namespace Scene
