// The channel's down-converter: shifts the wanted part of the DDC1 band to zero and
// decimates it to the DDC2 rate with unity passband gain across the DDC2 bandwidth and
// at least 80 dB of rejection of everything that would fold into it.
//
// Where the first stage decimates enough, the mixing is done after it, on its few
// outputs, with its taps shifted to the wanted frequency: the same result as mixing
// every input sample first, at a fraction of the cost.
//
// The decimation is split into two filter stages when that is cheaper: a first stage
// whose transition band may be wide (it only has to keep aliases out of the final
// bandwidth) and a sharp final stage running at the lower rate.
#pragma once

#include <complex>
#include <cstdint>
#include <vector>

#include "vesmerapi/channel/blocks/Decimator.h"

class TDDC2
{
public:
    // Off the streaming path. InputRate is a whole multiple of OutputRate.
    bool Configure(uint32_t InputRate, uint32_t OutputRate, uint32_t Bandwidth, uint32_t MaxInput);
    void Reset();
    void SetFrequency(int32_t Frequency); // Hz, the input frequency moved to zero
    // Count must not exceed MaxInput. Returns the outputs written.
    uint32_t Process(const std::complex<float>* Input, uint32_t Count, std::complex<float>* Output);
    uint32_t GetMaxOutput(uint32_t Count) const;
    uint32_t GetDecimation() const { return m_decimation; }
    // Stage factors chosen by Configure (second is 1 for a single stage).
    uint32_t GetFirstFactor() const { return m_first.GetFactor(); }
    uint32_t GetSecondFactor() const { return m_twoStages ? m_second.GetFactor() : 1; }

private:
    uint32_t m_inputRate = 1;
    uint32_t m_decimation = 1;
    bool m_twoStages = false;
    TDecimator m_first;
    TDecimator m_second;
    std::vector<std::complex<float>> m_between; // first-stage output
    bool m_mixFirst = false;
    std::vector<std::complex<float>> m_mixed; // mixer output when mixing first
    double m_step = 0.0;                      // mixer phase advance per input sample, radians
    double m_angle = 0.0;                     // mixer phase at the next input sample, radians
};
