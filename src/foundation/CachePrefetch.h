#pragma once
// Asks for an object's cache lines before a walk reads it, where the hardware cannot guess the
// next address (pointers followed, arrays visited out of order). Changes nothing but timing.

#include <cstddef>

inline void PrefetchBytes(const void* aFirst, std::size_t aSize)
{
    constexpr std::size_t Line = 64;
    const char* bytes = static_cast<const char*>(aFirst);
    for (std::size_t offset = 0; offset < aSize; offset += Line)
        __builtin_prefetch(bytes + offset);
    __builtin_prefetch(bytes + aSize - 1);
}
