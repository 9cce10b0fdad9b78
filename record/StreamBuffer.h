#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

// Carries one stream's samples from the library thread that delivers them to
// the writer thread, as 16-bit values in blocks allocated before recording
// starts. The producer only converts and copies; when it has filled a block
// and the writer has none to give back, the block's samples are dropped and
// counted and the block is filled again.
//
// One producer thread and one consumer thread at a time; Allocate and Flush
// only while the producer is away.
class TStreamBuffer
{
public:
    struct TBlock
    {
        std::unique_ptr<int16_t[]> Data;
        uint32_t Values = 0;        // 16-bit values held
        uint64_t DroppedFrames = 0; // frames lost just before this block
    };

    // Blocks of BlockFrames frames of FrameValues values each.
    void Allocate(uint32_t BlockFrames, uint32_t FrameValues, uint32_t BlockCount);

    // Producer. Full scale is 1.0 for floats; 32-bit values keep their top 16
    // bits, rounded.
    void Append(const int16_t* Values, size_t Count);
    void Append(const int32_t* Values, size_t Count);
    void Append(const float* Values, size_t Count);
    // Hands over the block being filled, if it holds anything.
    void Flush();

    // Consumer: the next filled block, or null; then give it back.
    TBlock* Take();
    void GiveBack(TBlock* Block);

    uint64_t GetDroppedBlocks() const { return m_droppedBlocks.load(std::memory_order_relaxed); }
    uint32_t GetBlockBytes() const { return m_blockValues * 2; }

private:
    // A ring of block indexes for one producer and one consumer.
    class TRing
    {
    public:
        void Reset(uint32_t Capacity);
        bool Push(uint32_t Index);
        bool Pop(uint32_t* Index);

    private:
        std::vector<uint32_t> m_slots;
        std::atomic<uint32_t> m_head{0}; // next to pop
        std::atomic<uint32_t> m_tail{0}; // next to push
    };

    template <typename TSample, typename TConvert>
    void AppendValues(const TSample* Values, size_t Count, TConvert Convert);
    TBlock* GetCurrent();
    void Publish();

    std::vector<TBlock> m_blocks;
    TRing m_free;
    TRing m_full;
    uint32_t m_blockValues = 0;
    uint32_t m_frameValues = 1;
    // Producer state.
    TBlock* m_current = nullptr;
    uint32_t m_currentIndex = 0;
    uint64_t m_pendingDropped = 0;
    std::atomic<uint64_t> m_droppedBlocks{0};
};
