/*
 * Exercises TSampleBlock, which gathers interleaved complex samples, or real ones at one float
 * each, into a block of fixed size. Append returns true once a full block of the newest samples is
 * ready. Each test feeds numbered samples with I = n and Q = -n, so ExpectHolds can confirm
 * exactly which run of samples the block holds after each append. The tests also pin down the size
 * limit given at construction, the scaling of 16- and 32-bit integer input, and what calls with no
 * samples do.
 */
#include "dsp/SampleBlock.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace
{
// Complex samples numbered from Start: I = n, Q = -n.
std::vector<float> Numbered(uint32_t Start, uint32_t Count)
{
    std::vector<float> Samples(2 * Count);
    for (uint32_t n = 0; n < Count; n++)
    {
        Samples[2 * n] = static_cast<float>(Start + n);
        Samples[2 * n + 1] = -static_cast<float>(Start + n);
    }
    return Samples;
}

// The block must hold the numbered samples First .. First + size - 1.
void ExpectHolds(const TSampleBlock& Block, uint32_t First)
{
    // GetBlock stays null until a block is complete, so this assertion ends the test before the
    // loop dereferences it.
    const float* Data = Block.GetBlock();
    ASSERT_NE(Data, nullptr);
    for (uint32_t n = 0; n < Block.GetSize(); n++)
    {
        ASSERT_EQ(Data[2 * n], static_cast<float>(First + n)) << "sample " << n;
        ASSERT_EQ(Data[2 * n + 1], -static_cast<float>(First + n)) << "sample " << n;
    }
}

TEST(SampleBlockTest, SmallBlocksKeepTheNewestSamples)
{
    // The constructor argument caps the block size, and the size itself starts at 1024.
    TSampleBlock Block(32768);
    EXPECT_EQ(Block.GetSize(), 1024u);

    EXPECT_FALSE(Block.Append(Numbered(0, 600).data(), 600));
    EXPECT_EQ(Block.GetBlock(), nullptr);
    // The last 424 of the first block, then all 600 of the second.
    EXPECT_TRUE(Block.Append(Numbered(600, 600).data(), 600));
    // After 1200 samples the newest 1024 are 176 to 1199, and 1200 - 1024 = 176 is the first.
    ExpectHolds(Block, 1200 - 1024);
    EXPECT_TRUE(Block.Append(Numbered(1200, 600).data(), 600));
    ExpectHolds(Block, 1800 - 1024);
    // Even a tiny block yields a full, shifted block once filled.
    EXPECT_TRUE(Block.Append(Numbered(1800, 1).data(), 1));
    // One more sample shifts the window by one, so it now starts at 1801 - 1024 = 777.
    ExpectHolds(Block, 1801 - 1024);
}

TEST(SampleBlockTest, LargeBlockUsesItsLastSamples)
{
    TSampleBlock Block(32768);
    EXPECT_FALSE(Block.Append(Numbered(0, 10).data(), 10));
    EXPECT_TRUE(Block.Append(Numbered(10, 5000).data(), 5000));
    // Of 5010 samples only the last 1024 are kept, starting at 3986.
    ExpectHolds(Block, 5010 - 1024);
    // A block of exactly 1024 samples replaces all earlier content, so the block holds samples 0
    // to 1023.
    EXPECT_TRUE(Block.Append(Numbered(0, 1024).data(), 1024));
    ExpectHolds(Block, 0);
}

TEST(SampleBlockTest, SizeIsLimitedAndEmptiesTheBlock)
{
    TSampleBlock Block(4096);
    Block.Append(Numbered(0, 1024).data(), 1024);
    // 65536 is over the limit of 4096, so the size becomes 4096. The size change also drops the
    // 1024 samples already gathered.
    Block.SetBlockSize(65536);
    EXPECT_EQ(Block.GetSize(), 4096u);
    EXPECT_EQ(Block.GetFill(), 0u);
    // 4095 samples leave the block one short, and the single sample at 4095 then completes it.
    EXPECT_FALSE(Block.Append(Numbered(0, 4095).data(), 4095));
    EXPECT_TRUE(Block.Append(Numbered(4095, 1).data(), 1));
    ExpectHolds(Block, 0);
    // Reset empties the block again, so GetBlock returns null.
    Block.Reset();
    EXPECT_EQ(Block.GetBlock(), nullptr);
}

TEST(SampleBlockTest, NoSamplesWithoutABufferChangeNothing)
{
    TSampleBlock Block(4096);
    // With nothing gathered, an empty append of either kind reports no block and leaves the fill
    // at 0.
    EXPECT_FALSE(Block.Append(static_cast<const float*>(nullptr), 0));
    EXPECT_FALSE(Block.AppendReal(nullptr, 0));
    EXPECT_EQ(Block.GetFill(), 0u);
    Block.Append(Numbered(0, 1024).data(), 1024);
    // Once a block is full, an empty append of either integer type still returns true and leaves
    // the contents as they were.
    EXPECT_TRUE(Block.Append(static_cast<const int16_t*>(nullptr), 0));
    EXPECT_TRUE(Block.Append(static_cast<const int32_t*>(nullptr), 0));
    ExpectHolds(Block, 0);
}

TEST(SampleBlockTest, IntegerSamplesAreScaled)
{
    TSampleBlock Block(1024);
    Block.SetBlockSize(2);
    const int16_t Short[4] = {32767, -32768, 1, 0};
    ASSERT_TRUE(Block.Append(Short, 2));
    const float* Data = Block.GetBlock();
    // 0.000030517578125 is 2^-15, so 16-bit values map into [-1, 1): -32768 becomes exactly -1.0f.
    EXPECT_EQ(Data[0], 32767.0f * 0.000030517578125f);
    EXPECT_EQ(Data[1], -1.0f);
    EXPECT_EQ(Data[2], 0.000030517578125f);

    const int32_t Long[4] = {2147483647, -2147483647 - 1, 1 << 16, 0};
    // Data is read again after this append, so the block is expected to keep its buffer at a fixed
    // size. 32-bit values scale by 2^-31, so 1 << 16 gives 2^-15.
    ASSERT_TRUE(Block.Append(Long, 2));
    EXPECT_EQ(Data[0], 1.0f); // 2^31 - 1 rounds to 2^31 in a float
    EXPECT_EQ(Data[1], -1.0f);
    EXPECT_EQ(Data[2], 1.0f / 32768.0f);
}

TEST(SampleBlockTest, RealSamplesTakeOneFloatEach)
{
    TSampleBlock Block(1024);
    Block.SetBlockSize(4);
    const float First[3] = {1, 2, 3};
    const float Second[3] = {4, 5, 6};
    // Three real samples fill three of four places. The next three complete the block, which keeps
    // the newest four: 3, 4, 5, 6.
    EXPECT_FALSE(Block.AppendReal(First, 3));
    ASSERT_TRUE(Block.AppendReal(Second, 3));
    const float* Data = Block.GetBlock();
    EXPECT_EQ(std::vector<float>(Data, Data + 4), (std::vector<float>{3, 4, 5, 6}));
}
} // namespace
