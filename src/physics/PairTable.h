#pragma once
// Private to the physics library's .cpp files. The pair scan's sets of touching pairs: entries
// found by a key of two pointers, in one flat array (open addressing, linear probing). Removed
// entries leave tombstones until a rehash; the array grows when live entries and tombstones pass
// half of it.

#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace physics
{
using PairKey = std::pair<std::uintptr_t, std::uintptr_t>;

// Entry: default-constructible, with a `PairKey key` member.
template <typename Entry>
class PairTable
{
public:
    std::size_t Size() const { return mySize; }

    Entry* Find(const PairKey& aKey)
    {
        if (mySlots.empty())
            return nullptr;
        for (std::size_t i = Home(aKey);; i = (i + 1) & myMask)
        {
            Slot& slot = mySlots[i];
            if (slot.state == Free)
                return nullptr;
            if (slot.state == Live && slot.entry.key == aKey)
                return &slot.entry;
        }
    }

    // The key's entry, and whether it was just made (a default entry with the key). The pointer
    // stays valid until the next insertion.
    std::pair<Entry*, bool> Insert(const PairKey& aKey)
    {
        if ((mySize + myTombstones + 1) * 2 > mySlots.size())
            Rehash(mySize + 1);
        Slot* reuse = nullptr;
        for (std::size_t i = Home(aKey);; i = (i + 1) & myMask)
        {
            Slot& slot = mySlots[i];
            if (slot.state == Live)
            {
                if (slot.entry.key == aKey)
                    return {&slot.entry, false};
                continue;
            }
            if (slot.state == Tombstone)
            {
                if (!reuse)
                    reuse = &slot;
                continue;
            }
            if (reuse)
                --myTombstones;
            else
                reuse = &slot;
            reuse->state = Live;
            reuse->entry = Entry{};
            reuse->entry.key = aKey;
            ++mySize;
            return {&reuse->entry, true};
        }
    }

    // Removes the key's entry, if there is one. Other entries stay where they are.
    void Erase(const PairKey& aKey)
    {
        if (mySlots.empty())
            return;
        for (std::size_t i = Home(aKey);; i = (i + 1) & myMask)
        {
            Slot& slot = mySlots[i];
            if (slot.state == Free)
                return;
            if (slot.state == Live && slot.entry.key == aKey)
            {
                slot.state = Tombstone;
                --mySize;
                ++myTombstones;
                return;
            }
        }
    }

    // Calls aVisit(entry) for every entry; the entries it returns true for are removed. The
    // visit may read and change entries but not insert.
    template <typename Visit>
    void RemoveIf(Visit&& aVisit)
    {
        if (mySize == 0)
            return;
        for (Slot& slot : mySlots)
        {
            if (slot.state != Live || !aVisit(slot.entry))
                continue;
            slot.state = Tombstone;
            --mySize;
            ++myTombstones;
        }
        if (mySize == 0)
        {
            // Nothing to keep: the array is reused as it stands.
            for (Slot& slot : mySlots)
                slot.state = Free;
            myTombstones = 0;
        }
        else if (myTombstones * 4 > mySlots.size())
            Rehash(mySize);
    }

    template <typename Visit>
    void ForEach(Visit&& aVisit)
    {
        for (Slot& slot : mySlots)
            if (slot.state == Live)
                aVisit(slot.entry);
    }

private:
    enum State : std::uint8_t
    {
        Free,
        Live,
        Tombstone,
    };
    struct Slot
    {
        Entry entry;
        State state = Free;
    };

    std::size_t Home(const PairKey& aKey) const
    {
        // Pointers share their low bits (alignment) and high bits (the heap's region): mixed so
        // both words reach the bits the mask keeps.
        std::uint64_t hash = (static_cast<std::uint64_t>(aKey.first) ^
                              (static_cast<std::uint64_t>(aKey.second) * 0x9E3779B97F4A7C15ull)) *
                             0xBF58476D1CE4E5B9ull;
        hash ^= hash >> 31;
        return static_cast<std::size_t>(hash) & myMask;
    }

    // Room for at least aLive entries at a quarter of the array, tombstones dropped.
    void Rehash(std::size_t aLive)
    {
        std::size_t capacity = 16;
        while (capacity < aLive * 4)
            capacity *= 2;
        std::vector<Slot> old;
        old.swap(mySlots);
        mySlots.resize(capacity);
        myMask = capacity - 1;
        myTombstones = 0;
        for (Slot& slot : old)
        {
            if (slot.state != Live)
                continue;
            std::size_t i = Home(slot.entry.key);
            while (mySlots[i].state != Free)
                i = (i + 1) & myMask;
            mySlots[i].state = Live;
            mySlots[i].entry = std::move(slot.entry);
        }
    }

    std::vector<Slot> mySlots;
    std::size_t myMask = 0;
    std::size_t mySize = 0;
    std::size_t myTombstones = 0;
};
} // namespace physics
