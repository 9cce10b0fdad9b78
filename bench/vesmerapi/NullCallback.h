// A device callback that takes every block and does nothing with it, as cheaply as a
// callback can: what the benchmarks measure is the library's work alone.
#pragma once

#include "contract/VesmerAPI.h"

class TNullCallback : public IVesmerDeviceCallback
{
public:
    void IFCallback(IVesmerDevice*, const int16_t*, uint32_t, uint16_t, uint32_t) override {}
    void DDC1StreamCallback(IVesmerDevice*, const void*, uint32_t, uint32_t) override {}
    int32_t IgnoredCallbackA(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }
    void DDC2StreamCallback(IVesmerDevice*, uint32_t, const float*, uint32_t) override {}
    void IgnoredCallbackB(IVesmerDevice*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t,
                          uint32_t) override
    {
    }
    void AudioStreamCallback(IVesmerDevice*, uint32_t, const float*, float*, uint32_t) override {}
    int32_t IgnoredCallbackC(IVesmerDevice*, uint32_t, uint32_t, uint32_t) override { return 0; }
};
