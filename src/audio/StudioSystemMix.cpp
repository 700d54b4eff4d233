// Studio::System's mix: buses looked up by path, global parameters, listeners and the master volume.
#include "audio/StudioSystem.h"

#include "audio/StudioBus.h"
#include "audio/StudioParameter.h"

#include <AL/al.h>

#include <algorithm>
#include <cmath>

namespace Studio
{
// Looks up by exact path in myBuses and hands back a non-owning pointer to the bus the map keeps,
// or null for an unknown path; the caller must already hold myMutex.
Bus* System::FindBusLocked(const std::string& aPath) const
{
    auto it = myBuses.find(aPath);
    return it == myBuses.end() ? nullptr : it->second.get();
}

Result System::GetBus(const std::string& aPath, Bus** aOutBus)
{
    if (!aOutBus)
        return Result::ErrInvalidParam;
    std::lock_guard lock(myMutex);
    *aOutBus = FindBusLocked(aPath);
    // On a miss *aOutBus is left null, so the caller never keeps a pointer from an earlier call.
    return *aOutBus ? Result::Ok : Result::ErrNotFound;
}

// Parameters

Result System::SetParameterByName(const std::string& aName, float aValue, bool aIgnoreSeekSpeed)
{
    std::lock_guard lock(myMutex);
    auto it = myParameters.find(aName);
    if (it == myParameters.end())
        return Result::ErrNotFound;
    // The name is checked first, so an unknown name reports ErrNotFound even with a NaN value; NaN
    // must be stopped here because std::clamp lets it through.
    if (std::isnan(aValue))
        return Result::ErrInvalidParam;
    Parameter& parameter = *it->second;
    // Out-of-range values are pinned to the parameter's limits: with a range of 0..10, 12 becomes
    // 10.
    const float value = std::clamp(aValue, parameter.myData.myMin, parameter.myData.myMax);
    parameter.myTarget = value;
    // The glide starts from the current value, not the old target, so retargeting in mid-glide
    // continues smoothly from where it is.
    parameter.myGlideFrom = parameter.myValue;
    parameter.myGlideStart = Now();
    parameter.myGlideSeconds = aIgnoreSeekSpeed ? 0.0 : parameter.myData.myGlideSeconds;
    // Without a glide the value jumps at once, and the change count rises only when it really
    // changes; with a glide this call sets only the target and the glide fields.
    if (parameter.myGlideSeconds <= 0.0 && parameter.myValue != value)
    {
        parameter.myValue = value;
        ++parameter.myChangeCount;
    }
    return Result::Ok;
}

// aOutValue receives the target last set, and aOutFinalValue the current value, which lags behind
// during a glide; either pointer may be null.
Result System::GetParameterByName(const std::string& aName, float* aOutValue, float* aOutFinalValue) const
{
    std::lock_guard lock(myMutex);
    auto it = myParameters.find(aName);
    if (it == myParameters.end())
        return Result::ErrNotFound;
    if (aOutValue)
        *aOutValue = it->second->myTarget;
    if (aOutFinalValue)
        *aOutFinalValue = it->second->myValue;
    return Result::Ok;
}

// Listeners

Result System::GetNumListeners(int* aOutCount) const
{
    if (!aOutCount)
        return Result::ErrInvalidParam;
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    *aOutCount = myListenerCount;
    return Result::Ok;
}

Result System::SetNumListeners(int aCount)
{
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    if (aCount < 1 || aCount > MaxListeners)
        return Result::ErrInvalidParam;
    // Only newly opened slots are reset, so shrinking and growing again clears stale data: going
    // from 3 listeners to 1 and then to 2 resets slot 1.
    for (int i = myListenerCount; i < aCount; ++i)
        myListeners[static_cast<std::size_t>(i)] = Listener{};
    myListenerCount = aCount;
    // The heaviest listener can change with the count, so OpenAL is updated again.
    ApplyListenerLocked();
    return Result::Ok;
}

Result System::SetListenerAttributes(int aIndex, const Attributes3D& someAttributes)
{
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    if (aIndex < 0 || aIndex >= myListenerCount)
        return Result::ErrInvalidParam;
    myListeners[static_cast<std::size_t>(aIndex)].myAttributes = someAttributes;
    ApplyListenerLocked();
    return Result::Ok;
}

Result System::GetListenerAttributes(int aIndex, Attributes3D* aOutAttributes) const
{
    std::lock_guard lock(myMutex);
    if (!aOutAttributes || aIndex < 0 || aIndex >= myListenerCount)
        return Result::ErrInvalidParam;
    *aOutAttributes = myListeners[static_cast<std::size_t>(aIndex)].myAttributes;
    return Result::Ok;
}

Result System::SetListenerWeight(int aIndex, float aWeight)
{
    std::lock_guard lock(myMutex);
    if (!myContext)
        return Result::ErrNotInitialized;
    // Written as !(aWeight >= 0) so that NaN is rejected along with negative weights.
    if (aIndex < 0 || aIndex >= myListenerCount || !(aWeight >= 0.0f))
        return Result::ErrInvalidParam;
    myListeners[static_cast<std::size_t>(aIndex)].myWeight = aWeight;
    ApplyListenerLocked();
    return Result::Ok;
}

Result System::GetListenerWeight(int aIndex, float* aOutWeight) const
{
    std::lock_guard lock(myMutex);
    if (!aOutWeight || aIndex < 0 || aIndex >= myListenerCount)
        return Result::ErrInvalidParam;
    *aOutWeight = myListeners[static_cast<std::size_t>(aIndex)].myWeight;
    return Result::Ok;
}

void System::ApplyListenerLocked()
{
    if (!myContext)
        return;
    // OpenAL hears from one place: the heaviest listener (the first of equals).
    int best = 0;
    // Only a strictly greater weight replaces the best, so weights {1, 3, 3} pick listener 1.
    for (int i = 1; i < myListenerCount; ++i)
    {
        if (myListeners[static_cast<std::size_t>(i)].myWeight > myListeners[static_cast<std::size_t>(best)].myWeight)
            best = i;
    }
    const Attributes3D& a = myListeners[static_cast<std::size_t>(best)].myAttributes;
    // The engine is left-handed (+z forward), OpenAL right-handed (-z forward): z flips sign.
    alListener3f(AL_POSITION, a.myPosition.x, a.myPosition.y, -a.myPosition.z);
    alListener3f(AL_VELOCITY, a.myVelocity.x, a.myVelocity.y, -a.myVelocity.z);
    // AL_ORIENTATION takes six floats, the forward vector and then the up vector, both with z
    // flipped like the position.
    const ALfloat orientation[6] = {a.myForward.x, a.myForward.y, -a.myForward.z, a.myUp.x, a.myUp.y, -a.myUp.z};
    alListenerfv(AL_ORIENTATION, orientation);
}

// The master volume is applied as the listener's gain; without a context it is dropped silently.
void System::ApplyMasterVolumeLocked(float aVolume)
{
    if (myContext)
        alListenerf(AL_GAIN, aVolume);
}
} // namespace Studio
