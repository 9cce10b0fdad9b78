/*
 * Single-sideband detection: takes the real part of the baseband, or in independent mode the
 * sideband chosen by the selector.
 */
#include "vesmerapi/channel/TDemodulatorSSB.h"

TDemodulatorSSB::TDemodulatorSSB(TChannelProcessor::TMeters& Meters, bool Independent)
    : TDemodulator(Meters), m_independent(Independent)
{
}

bool TDemodulatorSSB::Configure(double)
{
    Reset();
    return true;
}

void TDemodulatorSSB::Reset()
{
    m_selector.Reset();
}

void TDemodulatorSSB::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    if (m_independent)
    {
        for (uint32_t i = 0; i < Count; i++)
            Output[i] = m_selector.Step(Input[i]);
        return;
    }
    for (uint32_t i = 0; i < Count; i++)
        Output[i] = Input[i].real();
}
