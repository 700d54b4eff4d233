#include "graphics/rhi/ByteArena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
// A byte pattern that differs between appends and along each one.
std::byte PatternByte(std::size_t anAppend, std::size_t anIndex)
{
    return static_cast<std::byte>((anAppend * 131 + anIndex * 7 + 1) & 0xff);
}

bool IsAligned(const std::byte* aPointer)
{
    return reinterpret_cast<std::uintptr_t>(aPointer) % alignof(std::max_align_t) == 0;
}
} // namespace

// Appends of a frame's sizes (a constant block, odd sizes, one matrix, a level's batch of
// matrices): each lands right after the last, and growing keeps every byte written before.
TEST(ByteArena, GrowingKeepsEveryByteWrittenAndTheStartAligned)
{
    const std::vector<std::size_t> sizes = {1, 7, 64, 0, 4095, 4096, 5000, 16000 * 64, 3, 2 * 1024 * 1024};
    ByteArena arena;
    std::vector<std::size_t> offsets;
    std::size_t expectedEnd = 0;
    for (std::size_t append = 0; append < sizes.size(); ++append)
    {
        const std::size_t offset = arena.Append(sizes[append]);
        EXPECT_EQ(offset, expectedEnd) << "append " << append;
        expectedEnd += sizes[append];
        ASSERT_EQ(arena.size(), expectedEnd);
        ASSERT_GE(arena.capacity(), arena.size());
        EXPECT_TRUE(IsAligned(arena.data())) << "append " << append;
        for (std::size_t i = 0; i < sizes[append]; ++i)
            arena.data()[offset + i] = PatternByte(append, i);
        offsets.push_back(offset);

        for (std::size_t earlier = 0; earlier <= append; ++earlier)
            for (std::size_t i = 0; i < sizes[earlier]; ++i)
                ASSERT_EQ(arena.data()[offsets[earlier] + i], PatternByte(earlier, i))
                    << "append " << earlier << ", byte " << i << ", after append " << append;
    }
}

// The next recording starts at offset 0 in the memory the last one grew, without allocating;
// only a recording larger than any before grows it again.
TEST(ByteArena, ClearingKeepsTheMemoryAndStartsOver)
{
    ByteArena arena;
    EXPECT_EQ(arena.size(), 0u);
    arena.Append(100);
    arena.Append(70000);
    const std::byte* memory = arena.data();
    const std::size_t capacity = arena.capacity();
    ASSERT_GE(capacity, 70100u);

    arena.clear();
    EXPECT_EQ(arena.size(), 0u);
    EXPECT_EQ(arena.capacity(), capacity);
    EXPECT_EQ(arena.Append(64), 0u);
    EXPECT_EQ(arena.Append(capacity - 64), 64u);
    EXPECT_EQ(arena.data(), memory);
    EXPECT_EQ(arena.size(), capacity);

    std::memset(arena.data(), 0x5a, arena.size());
    EXPECT_EQ(arena.Append(1), capacity);
    EXPECT_GT(arena.capacity(), capacity);
    EXPECT_TRUE(IsAligned(arena.data()));
    for (std::size_t i = 0; i < capacity; ++i)
        ASSERT_EQ(arena.data()[i], std::byte{0x5a}) << "byte " << i;
}
