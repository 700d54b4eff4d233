/*
 * Hands out fixed-size, aligned slots carved in order from slabs of one raw allocation each, and
 * takes them back onto a free list that is reused last-in first-out before any new slot is carved.
 * The slab list, the free list, the carving index and the live count together describe every slot.
 * Under AddressSanitizer each slot is poisoned while not held. Create and Destroy in the header
 * wrap Allocate and Release with construction and destruction.
 */
#include "physics/CollisionObjectPool.h"

#include "foundation/Assert.h"

#include <algorithm>
#include <functional>

#if defined(__SANITIZE_ADDRESS__)
#define VIMO_POOL_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VIMO_POOL_ASAN 1
#endif
#endif

#if defined(VIMO_POOL_ASAN)
#include <sanitizer/asan_interface.h>
#endif

namespace physics
{
namespace
{
// Under AddressSanitizer a slot not in use is poisoned, so a use after release is still reported.
void Poison([[maybe_unused]] void* aAddress, [[maybe_unused]] std::size_t aSize)
{
#if defined(VIMO_POOL_ASAN)
    ASAN_POISON_MEMORY_REGION(aAddress, aSize);
#endif
}

void Unpoison([[maybe_unused]] void* aAddress, [[maybe_unused]] std::size_t aSize)
{
#if defined(VIMO_POOL_ASAN)
    ASAN_UNPOISON_MEMORY_REGION(aAddress, aSize);
#endif
}
} // namespace

CollisionObjectPool::CollisionObjectPool(std::size_t aSlotSize, std::size_t aAlignment, std::size_t aSlotsPerSlab)
    : myAlignment(aAlignment), mySlotsPerSlab(aSlotsPerSlab)
{
    // A power of two has a single set bit, so clearing its lowest set bit with a & (a - 1) must
    // leave zero.
    VIMO_ASSERT(aAlignment >= alignof(std::max_align_t) && (aAlignment & (aAlignment - 1)) == 0,
                "The alignment must be a power of two of at least alignof(std::max_align_t).");
    VIMO_ASSERT(aSlotSize > 0 && aSlotsPerSlab > 0, "A pool needs slots of some size and slabs of some slots.");
    // Rounds up to the alignment so every slot in a slab stays aligned: size 72 with alignment 16
    // gives (72 + 15) & ~15 = 80.
    mySlotSize = (aSlotSize + aAlignment - 1) & ~(aAlignment - 1);
}

CollisionObjectPool::~CollisionObjectPool()
{
    VIMO_ASSERT(myLiveCount == 0, "A collision object outlived its scene's pool.");
    for (std::byte* slab : mySlabs)
    {
        // The whole slab is unpoisoned before it goes back to the allocator, so the freed memory
        // is not left poisoned.
        Unpoison(slab, mySlotSize * mySlotsPerSlab);
        ::operator delete(slab, std::align_val_t(myAlignment));
    }
}

void* CollisionObjectPool::Allocate()
{
    void* slot = nullptr;
    if (!myFree.empty())
    {
        slot = myFree.back();
        myFree.pop_back();
    }
    else
    {
        // A new slab is needed only when there is none yet or the newest one has carved all its
        // slots.
        if (mySlabs.empty() || myNextInSlab == mySlotsPerSlab)
        {
            // Room first, so that nothing can throw once the slab is held.
            myFree.reserve((mySlabs.size() + 1) * mySlotsPerSlab);
            mySlabs.reserve(mySlabs.size() + 1);
            auto* slab =
                static_cast<std::byte*>(::operator new(mySlotSize* mySlotsPerSlab, std::align_val_t(myAlignment)));
            // The fresh slab starts fully poisoned, and each slot is unpoisoned only as it is
            // handed out.
            Poison(slab, mySlotSize * mySlotsPerSlab);
            mySlabs.push_back(slab);
            myNextInSlab = 0;
        }
        // With 80-byte slots and an index of 3, the slot starts 240 bytes into the newest slab.
        slot = mySlabs.back() + myNextInSlab * mySlotSize;
        ++myNextInSlab;
    }
    Unpoison(slot, mySlotSize);
    ++myLiveCount;
    return slot;
}

void CollisionObjectPool::Release(void* aSlot)
{
    if (!aSlot)
        return;
    VIMO_ASSERT(Owns(aSlot), "The slot was not handed out by this pool.");
    // The double-release check searches the whole free list, one step per released slot.
    VIMO_ASSERT(myLiveCount > 0 && std::find(myFree.begin(), myFree.end(), aSlot) == myFree.end(),
                "The slot was released twice.");
    Poison(aSlot, mySlotSize);
    myFree.push_back(aSlot);
    --myLiveCount;
}

bool CollisionObjectPool::Owns(const void* aAddress) const
{
    const auto* address = static_cast<const std::byte*>(aAddress);
    const std::size_t slabBytes = mySlotSize * mySlotsPerSlab;
    // Tests only whether the address falls in a slab's byte range, so any address inside a slot
    // counts, not just its start.
    return std::any_of(mySlabs.begin(), mySlabs.end(), [&](const std::byte* aSlab) {
        // Pointer order across allocations is only defined through std::less.
        return !std::less<const std::byte*>()(address, aSlab) &&
               std::less<const std::byte*>()(address, aSlab + slabBytes);
    });
}
} // namespace physics
