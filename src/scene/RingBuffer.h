#pragma once
// A first-in first-out queue over a vector that doubles (plus two) when full, keeping the
// entries in order across the wrap. Unbounded: 0, 2, 6, 14, 30, ... places.

#include "foundation/Assert.h"

#include <cstdint>
#include <utility>
#include <vector>

template <typename T>
class RingBuffer
{
public:
    void Push(const T& anEntry)
    {
        const std::int32_t size = GetCapacity();
        if (myCount < size)
        {
            myTail = myTail + 1 > size - 1 ? 0 : myTail + 1;
            myStorage[myTail] = anEntry;
            ++myCount;
            return;
        }
        myStorage.resize(static_cast<std::size_t>(2 * size + 2));
        if (myTail > myHead)
        {
            ++myTail;
        }
        else if (myTail < myHead)
        {
            // The entries from 0 to tail follow the ones from head to the old end.
            for (std::int32_t i = 0; i <= myTail; ++i)
                myStorage[size + i] = std::move(myStorage[i]);
            myTail = size + myTail + 1;
        }
        // tail = head: the first entry of an empty queue goes where tail already is.
        myStorage[myTail] = anEntry;
        ++myCount;
    }

    // The oldest entry. Only on a queue that is not empty.
    T Pop()
    {
        VIMO_ASSERT(myCount > 0, "RingBuffer::Pop on an empty queue.");
        T entry = std::move(myStorage[myHead]);
        myHead = myHead == GetCapacity() - 1 ? 0 : myHead + 1;
        --myCount;
        return entry;
    }

    bool IsEmpty() const { return myCount == 0; }
    std::int32_t GetCount() const { return myCount; }
    std::int32_t GetCapacity() const { return static_cast<std::int32_t>(myStorage.size()); }
    std::int32_t GetHead() const { return myHead; }
    std::int32_t GetTail() const { return myTail; }
    // The place at anIndex, whatever it holds.
    const T& At(std::int32_t anIndex) const { return myStorage[static_cast<std::size_t>(anIndex)]; }

private:
    std::vector<T> myStorage;
    std::int32_t myHead = 0; // the oldest entry
    std::int32_t myTail = 0; // the newest entry
    std::int32_t myCount = 0;
};
