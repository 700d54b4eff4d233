#pragma once
// One submission list of the frame: items appended during the update (from any thread, under the
// mutex) and read by the render after the update has finished.

#include <cstddef>
#include <mutex>
#include <utility>
#include <vector>

template <typename T>
struct RenderList
{
    // Locks, appends a copy, unlocks.
    void Submit(const T& anItem)
    {
        std::lock_guard lock(myMutex);
        myItems.push_back(anItem);
    }
    void Submit(T&& anItem)
    {
        std::lock_guard lock(myMutex);
        myItems.push_back(std::move(anItem));
    }
    // Destroys every item; the vector keeps its capacity for the next frame.
    void Clear()
    {
        std::lock_guard lock(myMutex);
        myItems.clear();
    }

    std::mutex myMutex;
    std::vector<T> myItems;
};

// A read-only view of one list, valid until the list is cleared.
template <typename T>
struct RenderListView
{
    const T* myData = nullptr;
    std::size_t myCount = 0;

    const T* begin() const { return myData; }
    const T* end() const { return myData + myCount; }
    std::size_t size() const { return myCount; }
    bool empty() const { return myCount == 0; }
    const T& operator[](std::size_t anIndex) const { return myData[anIndex]; }
};
