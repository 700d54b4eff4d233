#pragma once
// Fixed-size slots for the Bullet objects a scene makes per actor (bodies and trigger objects).
// Bullet walks every object of its world each step; slots handed out back to back from slabs keep
// those objects together in memory, whatever else is allocated between two actor creations.
// A slot never moves while it is held, a released slot is the next one handed out, and the slabs
// are freed with the pool. Not thread safe: a scene is used by one thread at a time.

#include "foundation/Assert.h"

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace physics
{
class CollisionObjectPool
{
public:
    // aSlotSize is rounded up to a multiple of aAlignment, a power of two of at least
    // alignof(std::max_align_t).
    CollisionObjectPool(std::size_t aSlotSize, std::size_t aAlignment, std::size_t aSlotsPerSlab);
    // Every slot must have been released: an object still in a slot would dangle.
    ~CollisionObjectPool();
    CollisionObjectPool(const CollisionObjectPool&) = delete;
    CollisionObjectPool& operator=(const CollisionObjectPool&) = delete;

    // Uninitialised memory of GetSlotSize() bytes, aligned to GetAlignment(); std::bad_alloc when
    // a new slab cannot be had.
    void* Allocate();
    // Hands back a slot from Allocate whose object is already destroyed; null does nothing.
    void Release(void* aSlot);

    // Builds a T in a slot; T must be the object's own type when it is destroyed.
    template <typename T, typename... Args>
    T* Create(Args&&... aArguments)
    {
        VIMO_ASSERT(sizeof(T) <= mySlotSize && alignof(T) <= myAlignment, "The type does not fit this pool's slots.");
        void* slot = Allocate();
        try
        {
            return ::new (slot) T(std::forward<Args>(aArguments)...);
        }
        catch (...)
        {
            Release(slot);
            throw;
        }
    }
    template <typename T>
    void Destroy(T* aObject)
    {
        if (!aObject)
            return;
        aObject->~T();
        Release(aObject);
    }

    // True when the address lies in one of this pool's slots (held or not).
    bool Owns(const void* aAddress) const;
    std::size_t GetSlotSize() const { return mySlotSize; }
    std::size_t GetAlignment() const { return myAlignment; }
    std::size_t GetSlotsPerSlab() const { return mySlotsPerSlab; }
    std::size_t GetSlabCount() const { return mySlabs.size(); }
    std::size_t GetLiveCount() const { return myLiveCount; }

private:
    std::size_t mySlotSize = 0;
    std::size_t myAlignment = 0;
    std::size_t mySlotsPerSlab = 0;
    std::vector<std::byte*> mySlabs;
    // Released slots, the latest last; its capacity covers every slot, so a release never allocates.
    std::vector<void*> myFree;
    // Slots of the newest slab not handed out yet start here.
    std::size_t myNextInSlab = 0;
    std::size_t myLiveCount = 0;
};
} // namespace physics
