/*
 * Instance creation locks the system and hands the work to it; GetPath copies the event's path
 * without taking the lock.
 */
#include "audio/StudioEventDescription.h"

#include "audio/StudioSystem.h"

namespace Studio
{
Result EventDescription::CreateInstance(EventInstance** aOutInstance)
{
    if (!aOutInstance)
        return Result::ErrInvalidParam;
    *aOutInstance = nullptr;
    std::lock_guard lock(mySystem.myMutex);
    // The out pointer is already null, so a failure leaves no stale handle.
    return mySystem.CreateInstanceLocked(*this, aOutInstance);
}

Result EventDescription::GetPath(std::string* aOutPath) const
{
    if (!aOutPath)
        return Result::ErrInvalidParam;
    *aOutPath = myData.myPath;
    return Result::Ok;
}
} // namespace Studio
