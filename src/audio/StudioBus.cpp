/*
 * Bus volume calls run under the system's mutex; setting a volume reapplies gains to every active
 * instance, and ChainGain multiplies volumes up the parent chain.
 */
#include "audio/StudioBus.h"

#include "audio/StudioSystem.h"

#include <cmath>

namespace Studio
{
Result Bus::SetVolume(float aVolume)
{
    // The negated comparison also rejects NaN, since NaN >= 0 is false.
    if (!(aVolume >= 0.0f) || std::isinf(aVolume))
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    myVolume = aVolume;
    const double now = mySystem.Now();
    for (EventInstance* instance : mySystem.myActive)
        mySystem.ApplyGains(*instance, now);
    return Result::Ok;
}

Result Bus::GetVolume(float* aOutVolume) const
{
    if (!aOutVolume)
        return Result::ErrInvalidParam;
    std::lock_guard lock(mySystem.myMutex);
    *aOutVolume = myVolume;
    return Result::Ok;
}

float Bus::ChainGain() const
{
    float gain = 1.0f;
    for (const Bus* bus = this; bus; bus = bus->myParent)
        gain *= bus->myVolume;
    return gain;
}
} // namespace Studio
