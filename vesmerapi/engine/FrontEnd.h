// A receiver's analogue front end and ADC, as numbers: the settings every source keeps,
// and the model of the converter that the levels of every stream refer to.
//
//   ADC           16 bits at 100,000,000 samples per second; full scale is a sine of
//                 1.0 V peak at the ADC input (+10 dBm into 50 ohms). Louder input clips.
//   ADC noise     -150 dBm/Hz referred to the ADC input (white over 0-50 MHz).
//   Antenna noise -165 dBm/Hz at the antenna (band noise), which passes the front end
//                 like any signal.
//   Attenuator    0-21 dB in 3 dB steps, before the preamplifier.
//   Preamplifier  +20 dB.
//   Preselectors  a band-pass between the low and high edges, sixth-order skirts
//                 (36 dB per octave) down to a 60 dB floor; a low edge of 0 is no high-pass.
//
// With everything off the noise floor referred to the antenna is thus about -150 dBm/Hz;
// the attenuator raises it, the preamplifier lowers it towards the antenna noise, while
// a signal's level referred to the antenna stays where it is.
#pragma once

#include <cstdint>

struct TFrontEnd
{
    uint32_t Attenuation = 0; // dB, 0..21
    bool Preamp = false;
    uint32_t PreselectorLow = 0;         // Hz
    uint32_t PreselectorHigh = 50000000; // Hz

    bool operator==(const TFrontEnd&) const = default;

    static constexpr double FullScaleVolts = 1.0;
    static constexpr double AdcSampleRate = 100000000.0;
    static constexpr double AdcNoiseDensity = -150.0;     // dBm/Hz at the ADC input
    static constexpr double AntennaNoiseDensity = -165.0; // dBm/Hz at the antenna
    static constexpr double PreampGain = 20.0;            // dB
    static constexpr uint32_t MaxAttenuation = 21;        // dB
    static constexpr uint32_t TopFrequency = 50000000;    // Hz

    // Gain from antenna to ADC input in dB and as a voltage ratio.
    double GetGainDB() const;
    double GetGain() const;
    // Voltage ratio of the preselectors at a frequency (Hz), 1 in the passband.
    double GetPreselectorGain(double Frequency) const;
    // Noise density at the ADC input in dBm/Hz at a frequency: antenna noise through the
    // front end plus the ADC's own.
    double GetNoiseDensity(double Frequency) const;
    // Antenna volts of one unit of a stream whose unit is the ADC full scale times
    // StreamGain (so that an antenna sine of peak V is a tone of V / VoltsPerUnit).
    double GetVoltsPerUnit(double StreamGain) const;
};
