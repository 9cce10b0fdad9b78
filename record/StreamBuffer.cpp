/*
 * Moves samples between two threads through a fixed set of blocks whose indexes circulate in two
 * lock-free rings: free blocks go to the producer, filled ones to the consumer, and Take and
 * GiveBack close the loop. The producer keeps one block of its own and hands it over only with a
 * free replacement in hand; lacking one it refills the same block and records the loss in its
 * DroppedFrames.
 */
#include "record/StreamBuffer.h"

#include <algorithm>
#include <cmath>

void TStreamBuffer::TRing::Reset(uint32_t Capacity)
{
    // One slot stays empty, so head equal to tail means empty and tail just behind head means
    // full: Capacity + 1 slots hold Capacity indexes.
    m_slots.assign(Capacity + 1, 0);
    m_head.store(0, std::memory_order_relaxed);
    m_tail.store(0, std::memory_order_relaxed);
}

bool TStreamBuffer::TRing::Push(uint32_t Index)
{
    const uint32_t Tail = m_tail.load(std::memory_order_relaxed);
    const uint32_t Next = (Tail + 1) % m_slots.size();
    // This acquire pairs with Pop's release of head, so the consumer has finished with the slot
    // about to be reused.
    if (Next == m_head.load(std::memory_order_acquire))
        return false;
    m_slots[Tail] = Index;
    m_tail.store(Next, std::memory_order_release);
    return true;
}

bool TStreamBuffer::TRing::Pop(uint32_t* Index)
{
    const uint32_t Head = m_head.load(std::memory_order_relaxed);
    // This acquire pairs with Push's release of tail, so the index in the slot is visible before
    // it is read.
    if (Head == m_tail.load(std::memory_order_acquire))
        return false;
    *Index = m_slots[Head];
    m_head.store((Head + 1) % m_slots.size(), std::memory_order_release);
    return true;
}

void TStreamBuffer::Allocate(uint32_t BlockFrames, uint32_t FrameValues, uint32_t BlockCount)
{
    m_frameValues = FrameValues;
    m_blockValues = BlockFrames * FrameValues;
    m_blocks.clear();
    m_blocks.resize(BlockCount);
    m_free.Reset(BlockCount);
    m_full.Reset(BlockCount);
    for (uint32_t i = 0; i < BlockCount; i++)
    {
        m_blocks[i].Data = std::make_unique<int16_t[]>(m_blockValues);
        // Each ring has room for every block, so these pushes succeed.
        m_free.Push(i);
    }
    m_current = nullptr;
    m_pendingDropped = 0;
    m_droppedBlocks.store(0, std::memory_order_relaxed);
}

TStreamBuffer::TBlock* TStreamBuffer::GetCurrent()
{
    if (!m_current && m_free.Pop(&m_currentIndex))
    {
        m_current = &m_blocks[m_currentIndex];
        m_current->Values = 0;
        // Frames dropped while no block was free go into the first block taken afterwards.
        m_current->DroppedFrames = m_pendingDropped;
        m_pendingDropped = 0;
    }
    return m_current;
}

void TStreamBuffer::Publish()
{
    m_full.Push(m_currentIndex); // cannot fail: the ring holds every block
    m_current = nullptr;
}

template <typename TSample, typename TConvert>
void TStreamBuffer::AppendValues(const TSample* Values, size_t Count, TConvert Convert)
{
    while (Count > 0)
    {
        TBlock* Block = GetCurrent();
        if (!Block)
        {
            // Only before the first block is taken: every block is with the writer.
            m_pendingDropped += Count / m_frameValues;
            return;
        }
        const size_t Take = std::min<size_t>(Count, m_blockValues - Block->Values);
        int16_t* Target = Block->Data.get() + Block->Values;
        for (size_t i = 0; i < Take; i++)
            Target[i] = Convert(Values[i]);
        Block->Values += static_cast<uint32_t>(Take);
        Values += Take;
        Count -= Take;
        if (Block->Values == m_blockValues)
        {
            uint32_t Next;
            // The next block is taken before the full one is published, so a filled block is
            // handed over only with a replacement in hand.
            if (m_free.Pop(&Next))
            {
                Publish();
                m_current = &m_blocks[Next];
                m_currentIndex = Next;
                m_current->Values = 0;
                m_current->DroppedFrames = 0;
            }
            else
            {
                // The writer is behind: this block's samples are lost.
                m_droppedBlocks.fetch_add(1, std::memory_order_relaxed);
                // Each lost fill adds a block of frames, e.g. 4096 frames per block lost twice
                // gives 8192 before the samples that follow.
                Block->DroppedFrames += m_blockValues / m_frameValues;
                Block->Values = 0;
            }
        }
    }
}

void TStreamBuffer::Append(const int16_t* Values, size_t Count)
{
    AppendValues(Values, Count, [](int16_t Value) { return Value; });
}

void TStreamBuffer::Append(const int32_t* Values, size_t Count)
{
    AppendValues(Values, Count, [](int32_t Value) {
        // Adding half of 65536 rounds to nearest, so 0x00018000 becomes 2; only the top needs a
        // limit, as 0x7FFF8000 rounds to 32768.
        const int64_t Rounded = (static_cast<int64_t>(Value) + 0x8000) >> 16;
        return static_cast<int16_t>(std::min<int64_t>(Rounded, 32767));
    });
}

void TStreamBuffer::Append(const float* Values, size_t Count)
{
    AppendValues(Values, Count, [](float Value) {
        // 0.5 gives 16384; 1.0 gives 32768 and is held at 32767.
        const float Scaled = std::clamp(Value * 32768.0f, -32768.0f, 32767.0f);
        // NaN compares false both ways above and would pass: it becomes 0.
        return static_cast<int16_t>(Scaled == Scaled ? std::lrint(Scaled) : 0);
    });
}

void TStreamBuffer::Flush()
{
    if (m_current && m_current->Values > 0)
        Publish();
}

TStreamBuffer::TBlock* TStreamBuffer::Take()
{
    uint32_t Index;
    return m_full.Pop(&Index) ? &m_blocks[Index] : nullptr;
}

void TStreamBuffer::GiveBack(TBlock* Block)
{
    // The index is the pointer's offset in m_blocks, so only a block from Take may come back.
    m_free.Push(static_cast<uint32_t>(Block - m_blocks.data()));
}
