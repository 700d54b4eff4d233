/*
 * Answers a bank's event queries while holding the owning system's mutex, so a count or copy of
 * the event list never interleaves with other work that holds that mutex.
 */
#include "audio/StudioBank.h"

#include "audio/StudioSystem.h"

#include <algorithm>

namespace Studio
{
Result Bank::GetEventCount(int* aOutCount) const
{
    if (!aOutCount)
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    *aOutCount = static_cast<int>(myEvents.size());
    return Result::Ok;
}

Result Bank::GetEventList(EventDescription** aOutArray, int aCapacity, int* aOutCount) const
{
    if (!aOutArray || aCapacity < 0)
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    // A negative capacity is refused above, and capacity 0 copies nothing and reports 0. A
    // capacity larger than the list is capped: 10 for a bank of 3 events copies 3.
    const int count = std::min(aCapacity, static_cast<int>(myEvents.size()));
    std::copy_n(myEvents.begin(), count, aOutArray);
    if (aOutCount)
        *aOutCount = count;
    return Result::Ok;
}
} // namespace Studio
