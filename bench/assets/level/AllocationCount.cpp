// The benchmark program's operator new: malloc, as the library's, plus a count per thread (a plain
// thread-local increment, so the count costs next to nothing and needs no lock). Every form of
// operator new that is not replaced here ends in this one.

#include "AllocationCount.h"

#include <cstdlib>
#include <new>

namespace
{
thread_local std::uint64_t theAllocations = 0;
} // namespace

std::uint64_t AllocationCount::OnThisThread()
{
    return theAllocations;
}

void* operator new(std::size_t aSize)
{
    ++theAllocations;
    if (void* block = std::malloc(aSize > 0 ? aSize : 1))
        return block;
    throw std::bad_alloc();
}
