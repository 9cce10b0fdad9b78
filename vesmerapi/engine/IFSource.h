// Where a receiver's IF stream comes from: blocks of 16-bit samples at 100,000,000
// samples per second covering 0-50 MHz, as the program's IF spectrum shows them. Each
// call belongs to the device's IF thread except SetFrontEnd, which the device calls from
// that thread too (it hands changes over under its own lock).
#pragma once

#include "vesmerapi/engine/FrontEnd.h"

#include <cstdint>

class TIFSource
{
public:
    static constexpr uint32_t BlockSize = 65536;

    virtual ~TIFSource() = default;
    virtual void SetFrontEnd(const TFrontEnd& FrontEnd) = 0;
    // Writes BlockSize samples and returns the largest absolute sample.
    virtual uint16_t Generate(int16_t* Out) = 0;
};
