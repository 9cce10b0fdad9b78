#include "vesmerapi/channel/SidebandSelector.h"

#include "contract/VesmerAPI.h"

TSidebandSelector::TSidebandSelector(float SingleGain)
    : m_hilbert(firhilbf_create(32, 70.0f)), m_singleGain(SingleGain)
{
}

TSidebandSelector::~TSidebandSelector()
{
    firhilbf_destroy(m_hilbert);
}

void TSidebandSelector::Reset()
{
    firhilbf_reset(m_hilbert);
}

float TSidebandSelector::Step(std::complex<float> Input)
{
    // Both sides together are simply the real part; the Hilbert transformer, the
    // expensive step, runs only when one side is wanted.
    if (m_sideband != VESMER_SIDEBAND_LOWER && m_sideband != VESMER_SIDEBAND_UPPER)
        return Input.real();
    // Lower is the real output with only negative frequencies kept, upper with only
    // positive ones; each is twice the real part of its side.
    float Lower = 0.0f;
    float Upper = 0.0f;
    firhilbf_c2r_execute(m_hilbert, Input, &Lower, &Upper);
    return (m_sideband == VESMER_SIDEBAND_LOWER ? Lower : Upper) * m_singleGain;
}
