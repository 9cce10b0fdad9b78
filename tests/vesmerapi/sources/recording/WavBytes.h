// Builds WAV and RF64 files byte by byte, so that a test can state the exact header it
// means, faults included.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class TWavBytes
{
public:
    std::vector<uint8_t> Bytes;

    TWavBytes& Text(const char* Four)
    {
        Bytes.insert(Bytes.end(), Four, Four + 4);
        return *this;
    }
    TWavBytes& U16(uint16_t Value)
    {
        for (int Shift = 0; Shift < 16; Shift += 8)
            Bytes.push_back(static_cast<uint8_t>(Value >> Shift));
        return *this;
    }
    TWavBytes& U32(uint32_t Value)
    {
        for (int Shift = 0; Shift < 32; Shift += 8)
            Bytes.push_back(static_cast<uint8_t>(Value >> Shift));
        return *this;
    }
    TWavBytes& U64(uint64_t Value)
    {
        for (int Shift = 0; Shift < 64; Shift += 8)
            Bytes.push_back(static_cast<uint8_t>(Value >> Shift));
        return *this;
    }
    TWavBytes& Zeros(size_t Count)
    {
        Bytes.insert(Bytes.end(), Count, 0);
        return *this;
    }
    // RIFF header; the size field is not read by the reader.
    TWavBytes& Riff(const char* Magic = "RIFF") { return Text(Magic).U32(0).Text("WAVE"); }
    TWavBytes& Format(uint16_t Tag, uint16_t Channels, uint32_t Rate, uint16_t Bits)
    {
        const uint16_t Align = static_cast<uint16_t>(Channels * Bits / 8);
        return Text("fmt ")
            .U32(16)
            .U16(Tag)
            .U16(Channels)
            .U32(Rate)
            .U32(Rate * Align)
            .U16(Align)
            .U16(Bits);
    }
    // The SDR programs' auxi chunk: start and stop time (SYSTEMTIME), centre frequency,
    // then fields this reader leaves alone.
    TWavBytes& Auxi(uint32_t Frequency)
    {
        Text("auxi").U32(164);
        U16(2026).U16(12).U16(2).U16(15).U16(10).U16(20).U16(30).U16(250); // start
        Zeros(16);                                                         // stop
        U32(Frequency);
        return Zeros(164 - 36);
    }
    TWavBytes& Data(uint32_t Size, uint32_t Present)
    {
        Text("data").U32(Size);
        for (uint32_t Index = 0; Index < Present; ++Index)
            Bytes.push_back(static_cast<uint8_t>(Index));
        return *this;
    }
};
