#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

// The fuzzer's bytes read as a stream of numbers; zeros once they run out.
class TFuzzInput
{
public:
    TFuzzInput(const uint8_t* Data, size_t Size) : m_data(Data), m_size(Size) {}

    bool IsEmpty() const { return m_size == 0; }

    // A whole number below Limit (Limit > 0).
    uint32_t Take(uint32_t Limit)
    {
        uint32_t Value = 0;
        for (uint32_t Span = Limit - 1; Span != 0 && m_size > 0; Span >>= 8, m_data++, m_size--)
            Value = Value << 8 | *m_data;
        return Value % Limit;
    }

    // Any 32-bit pattern, often a small or an edge value.
    uint32_t TakeAny()
    {
        switch (Take(4))
        {
        case 0:
            return Take(16);
        case 1:
            return uint32_t(-int32_t(Take(16)));
        case 2:
            return 1u << Take(32);
        default:
        {
            uint32_t Value = 0;
            for (int i = 0; i < 4; i++)
                Value = Value << 8 | Take(256);
            return Value;
        }
        }
    }

    // Any double, NaN and infinities included.
    double TakeDouble()
    {
        switch (Take(4))
        {
        case 0:
            return double(int32_t(TakeAny()));
        case 1:
            return double(int32_t(TakeAny())) / 1000.0;
        default:
        {
            uint64_t Bits = uint64_t(TakeAny()) << 32 | TakeAny();
            double Value;
            std::memcpy(&Value, &Bits, sizeof(Value));
            return Value;
        }
        }
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};
