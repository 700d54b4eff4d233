/*
 * Grows the arena's buffer on demand, at least doubling it.
 */
#include "graphics/rhi/ByteArena.h"

#include <algorithm>
#include <cstring>
#include <new>

std::size_t ByteArena::Append(std::size_t aByteCount)
{
    const std::size_t offset = mySize;
    // Written as a subtraction so the test itself cannot overflow; mySize never exceeds
    // myCapacity.
    if (aByteCount > myCapacity - mySize)
    {
        if (aByteCount > static_cast<std::size_t>(-1) - mySize)
            throw std::bad_alloc();
        constexpr std::size_t SmallestCapacity = 4096;
        const std::size_t needed = mySize + aByteCount;
        const std::size_t doubled = myCapacity > static_cast<std::size_t>(-1) / 2 ? needed : myCapacity * 2;
        // For example, 4000 of 4096 bytes used plus 200 more gives needed 4200 and doubled 8192,
        // so 8192 bytes are allocated.
        const std::size_t capacity = std::max({needed, doubled, SmallestCapacity});
        std::unique_ptr<std::byte[]> bytes = std::make_unique_for_overwrite<std::byte[]>(capacity);
        if (mySize > 0)
            std::memcpy(bytes.get(), myBytes.get(), mySize);
        myBytes = std::move(bytes);
        myCapacity = capacity;
    }
    mySize += aByteCount;
    return offset;
}
