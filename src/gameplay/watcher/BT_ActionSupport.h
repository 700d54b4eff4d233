#pragma once
// What the watcher's actions share: the engine's frame time and clock and the patrol legs.

#include "foundation/Vector.h"

#include <algorithm>

class WatcherAgent;

namespace BT_ActionSupport
{
float GetDeltaTime(); // s
float GetTotalTime(); // s

inline CommonUtilities::Vector3f Lerp(const CommonUtilities::Vector3f& aFrom, const CommonUtilities::Vector3f& aTo,
                                      float aT)
{
    return aFrom + (aTo - aFrom) * aT;
}

// Starts a patrol leg from aStart to aTarget: the watcher's goal and path, its walk; returns the
// leg's duration at the walk speed (s), 0 when it cannot walk.
float StartPatrolLeg(WatcherAgent& anEnemy, const CommonUtilities::Vector3f& aStart,
                     const CommonUtilities::Vector3f& aTarget);

// One frame of a patrol leg from aStart to aTarget: the watcher moves along it, or, while it
// turns, only faces the target and the leg waits.
void StepPatrolLeg(WatcherAgent& anEnemy, const CommonUtilities::Vector3f& aStart,
                   const CommonUtilities::Vector3f& aTarget, float& anElapsed, float aDuration);

inline float Progress(float anElapsed, float aDuration)
{
    return aDuration > 0.0f ? std::clamp(anElapsed / aDuration, 0.0f, 1.0f) : 1.0f;
}
} // namespace BT_ActionSupport
