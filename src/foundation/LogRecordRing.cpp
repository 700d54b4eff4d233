/*
 * Implements the single-producer, single-consumer byte ring. The producer reserves a record at its
 * tail, padding to the buffer's start when the record would cross the end, fills it, then
 * publishes it by advancing myTail. The consumer peeks and pops from its own position, skipping
 * padding, and gives room back only on Release. Positions are 64-bit counters that only grow,
 * masked by Capacity − 1, so Capacity must stay a power of two. Each Reserve needs its Publish
 * before the next Reserve, which starts again from the published tail.
 */
#include "foundation/LogRecordRing.h"

#include <new>

namespace Logger
{
LogRecordRing::LogRecordRing() : myBuffer(new std::byte[Capacity])
{
}

LogRecordHeader* LogRecordRing::Reserve(std::size_t aSize)
{
    const std::uint64_t tail = myTail.load(std::memory_order_relaxed);
    const std::size_t offset = static_cast<std::size_t>(tail & (Capacity - 1));
    const std::size_t contiguous = Capacity - offset;
    // When the record crosses the end, the bytes left before the end are spent as well. For
    // example, with 8 bytes left and aSize 64, needed is 72: 8 of padding plus the record at
    // offset 0.
    const std::size_t needed = aSize <= contiguous ? aSize : contiguous + aSize;
    // Looked at again once past half, so IsFilling sees what the consumer has taken meanwhile.
    if (tail + needed - myCachedHead > Capacity / 2)
    {
        myCachedHead = myHead.load(std::memory_order_acquire);
        if (tail + needed - myCachedHead > Capacity)
            return nullptr;
    }
    std::byte* start = myBuffer.get() + offset;
    if (aSize > contiguous)
    {
        // Only the size and kind: as few as 8 bytes may be left before the end.
        auto* padding = reinterpret_cast<LogRecordHeader*>(start);
        // The size makes the consumer's myConsumed += mySize land on a multiple of Capacity, which
        // is offset 0.
        padding->mySize = static_cast<std::uint32_t>(contiguous);
        padding->myKind = LogRecordKind::Padding;
        start = myBuffer.get();
    }
    myReservedEnd = tail + needed;
    // The new header's kind is Padding by default, so the caller must set a real kind before
    // Publish, or Peek skips it.
    auto* header = new (start) LogRecordHeader();
    header->mySize = static_cast<std::uint32_t>(aSize);
    return header;
}

void LogRecordRing::Publish()
{
    // The release store makes every byte written into the record visible to the consumer's acquire
    // load in Peek.
    myTail.store(myReservedEnd, std::memory_order_release);
}

const LogRecordHeader* LogRecordRing::Peek()
{
    for (;;)
    {
        if (myConsumed == myCachedTail)
        {
            myCachedTail = myTail.load(std::memory_order_acquire);
            if (myConsumed == myCachedTail)
                return nullptr;
        }
        const auto* header = reinterpret_cast<const LogRecordHeader*>(
            myBuffer.get() + static_cast<std::size_t>(myConsumed & (Capacity - 1)));
        if (header->myKind != LogRecordKind::Padding)
            return header;
        myConsumed += header->mySize;
    }
}

// Valid only after Peek returned a record: it re-reads that header at myConsumed, and myHead stays
// behind until Release.
void LogRecordRing::Pop()
{
    const auto* header = reinterpret_cast<const LogRecordHeader*>(
        myBuffer.get() + static_cast<std::size_t>(myConsumed & (Capacity - 1)));
    myConsumed += header->mySize;
}
} // namespace Logger
