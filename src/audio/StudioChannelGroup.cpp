/*
 * Master volume, checked like a bus volume and stored under the system's mutex, then pushed to the
 * output through ApplyMasterVolumeLocked.
 */
#include "audio/StudioChannelGroup.h"

#include "audio/StudioSystem.h"

#include <cmath>

namespace Studio
{
Result ChannelGroup::SetVolume(float aVolume)
{
    // Rejects negative, NaN and infinite volumes.
    if (!(aVolume >= 0.0f) || std::isinf(aVolume))
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    myVolume = aVolume;
    mySystem.ApplyMasterVolumeLocked(aVolume);
    return Result::Ok;
}

Result ChannelGroup::GetVolume(float* aOutVolume) const
{
    if (!aOutVolume)
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    *aOutVolume = myVolume;
    return Result::Ok;
}
} // namespace Studio
