/*
 * Each public instance call takes the system's mutex and forwards to a Locked counterpart in
 * System, so every playback state change happens in System under one lock.
 */
#include "audio/StudioEventInstance.h"

#include "audio/StudioSystem.h"

#include <cmath>

namespace Studio
{
Result EventInstance::Start()
{
    std::lock_guard lock(mySystem.myMutex);
    return mySystem.StartLocked(*this);
}

Result EventInstance::Stop(StopMode aMode)
{
    std::lock_guard lock(mySystem.myMutex);
    return mySystem.StopLocked(*this, aMode);
}

Result EventInstance::Release()
{
    std::lock_guard lock(mySystem.myMutex);
    return mySystem.ReleaseLocked(*this);
}

Result EventInstance::Set3DAttributes(const Attributes3D& someAttributes)
{
    // Every vector must be finite before anything is stored: one NaN or infinite component rejects
    // the whole call and leaves the previous attributes in place.
    for (const auto* vector :
         {&someAttributes.myPosition, &someAttributes.myVelocity, &someAttributes.myForward, &someAttributes.myUp})
    {
        if (!std::isfinite(vector->x) || !std::isfinite(vector->y) || !std::isfinite(vector->z))
            return Result::ErrInvalidParam;
    }
    std::lock_guard lock(mySystem.myMutex);
    // Stored first so Apply3DLocked reads the new attributes.
    myAttributes = someAttributes;
    mySystem.Apply3DLocked(*this);
    return Result::Ok;
}

Result EventInstance::Get3DAttributes(Attributes3D* aOutAttributes) const
{
    if (!aOutAttributes)
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    *aOutAttributes = myAttributes;
    return Result::Ok;
}

Result EventInstance::GetPlaybackState(PlaybackState* aOutState) const
{
    if (!aOutState)
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    *aOutState = myState;
    return Result::Ok;
}
} // namespace Studio
