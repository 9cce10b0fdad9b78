/*
 * Outputs each sample's real part and keeps no state, so Configure and Reset do nothing.
 */
#include "vesmerapi/channel/demodulators/DemodulatorSSB.h"

bool TDemodulatorSSB::Configure(double)
{
    return true;
}

void TDemodulatorSSB::Reset() {}

void TDemodulatorSSB::Process(const std::complex<float>* Input, uint32_t Count, float* Output)
{
    for (uint32_t i = 0; i < Count; i++)
        Output[i] = Input[i].real();
}
