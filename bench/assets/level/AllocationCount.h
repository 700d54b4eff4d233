#pragma once
// Heap blocks asked for on the calling thread through operator new, counted by the benchmark's
// own replacement of it (AllocationCount.cpp).

#include <cstdint>

namespace AllocationCount
{
std::uint64_t OnThisThread();
} // namespace AllocationCount
