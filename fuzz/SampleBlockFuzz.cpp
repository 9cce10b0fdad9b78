// TSampleBlock against a plain model of "the newest N samples": random block
// sizes, resets and appends of all four kinds with random counts.
#include "dsp/SampleBlock.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <vector>

namespace
{

// Reads the fuzzer's bytes as a stream of small numbers.
class TInput
{
public:
    TInput(const uint8_t* Data, size_t Size) : m_data(Data), m_size(Size) {}
    bool IsEmpty() const { return m_size == 0; }
    uint32_t Take(uint32_t Limit)
    {
        uint32_t Value = 0;
        for (int i = 0; i < 2 && m_size > 0; i++, m_data++, m_size--)
            Value = Value << 8 | *m_data;
        return Limit == 0 ? 0 : Value % Limit;
    }

private:
    const uint8_t* m_data;
    size_t m_size;
};

void Check(bool Condition)
{
    if (!Condition)
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* Data, size_t Size)
{
    TInput Input(Data, Size);
    const uint32_t Capacity = 1 + Input.Take(64);
    TSampleBlock Block(Capacity);
    // The model keeps every value (I and Q interleaved for complex samples)
    // of the newest samples, as floats.
    std::deque<float> Model;
    uint32_t BlockSize = std::min<uint32_t>(1024, Capacity);
    uint32_t Width = 2;
    uint32_t Serial = 0;

    while (!Input.IsEmpty())
    {
        const uint32_t Action = Input.Take(7);
        if (Action == 0)
        {
            BlockSize = Input.Take(80);
            Block.SetBlockSize(BlockSize);
            BlockSize = std::min(BlockSize, Capacity);
            Model.clear();
            continue;
        }
        if (Action == 1)
        {
            Block.Reset();
            Model.clear();
            continue;
        }

        const uint32_t Count = Input.Take(200);
        // One stream feeds one kind of sample; a new kind starts afresh.
        const uint32_t NewWidth = Action == 5 ? 1 : 2;
        if (NewWidth != Width)
        {
            Block.Reset();
            Model.clear();
            Width = NewWidth;
        }
        std::vector<int16_t> Shorts(size_t(Count) * 2);
        std::vector<int32_t> Longs(size_t(Count) * 2);
        std::vector<float> Floats(size_t(Count) * 2);
        for (size_t i = 0; i < size_t(Count) * Width; i++, Serial++)
        {
            Shorts[i] = int16_t(Serial * 7919u);
            Longs[i] = int32_t(Serial * 2654435761u);
            Floats[i] = float(Serial % 100000) - 50000.0f;
        }

        bool Full;
        switch (Action)
        {
        case 2:
            Full = Block.Append(Shorts.data(), Count);
            for (size_t i = 0; i < size_t(Count) * 2; i++)
                Model.push_back(float(Shorts[i]) * (1.0f / 32768.0f));
            break;
        case 3:
            Full = Block.Append(Longs.data(), Count);
            for (size_t i = 0; i < size_t(Count) * 2; i++)
                Model.push_back(float(Longs[i]) * (1.0f / 2147483648.0f));
            break;
        case 4:
        case 6:
            Full = Block.Append(Floats.data(), Count);
            Model.insert(Model.end(), Floats.begin(), Floats.begin() + size_t(Count) * 2);
            break;
        default:
            Full = Block.AppendReal(Floats.data(), Count);
            Model.insert(Model.end(), Floats.begin(), Floats.begin() + Count);
            break;
        }
        while (Model.size() > size_t(BlockSize) * Width)
            Model.pop_front();

        const bool ModelFull = Model.size() == size_t(BlockSize) * Width;
        Check(Block.GetSize() == BlockSize);
        Check(Block.GetFill() * Width == Model.size());
        Check((Block.GetBlock() != nullptr) == ModelFull);
        // Every append says whether a full block is ready.
        Check(Full == ModelFull);
        if (ModelFull && BlockSize > 0)
            Check(std::equal(Model.begin(), Model.end(), Block.GetBlock()));
    }
    return 0;
}
