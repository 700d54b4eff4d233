/*
 * Reads the engine's frame time and clock, and moves the watcher along a patrol leg by
 * interpolating from start to target over the time its walk speed gives.
 */
#include "gameplay/watcher/BT_ActionSupport.h"

#include "engine/Engine.h"
#include "gameplay/watcher/WatcherAgent.h"

namespace BT_ActionSupport
{
float GetDeltaTime()
{
    // Without an engine both times read 0, and timers built on them stand still.
    return Engine::Get() ? Engine::Get()->GetDeltaTime() : 0.0f;
}

float GetTotalTime()
{
    return Engine::Get() ? Engine::Get()->GetTotalTime() : 0.0f;
}

float StartPatrolLeg(WatcherAgent& anEnemy, const CommonUtilities::Vector3f& aStart,
                     const CommonUtilities::Vector3f& aTarget)
{
    anEnemy.SetGoal(CommonUtilities::Vector2f(aTarget.x, aTarget.z));
    anEnemy.ComputePath();
    const float speed = anEnemy.GetWalkSpeed();
    anEnemy.SetState(EntityStateType::Walking);
    // For example, 600 cm at 300 cm/s gives 2 s.
    return speed > 0.0f ? (aTarget - aStart).Length() / speed : 0.0f;
}

void StepPatrolLeg(WatcherAgent& anEnemy, const CommonUtilities::Vector3f& aStart,
                   const CommonUtilities::Vector3f& aTarget, float& anElapsed, float aDuration)
{
    // The point comes from the time before this frame's is added, so each step lags one frame
    // behind.
    const CommonUtilities::Vector3f q = Lerp(aStart, aTarget, Progress(anElapsed, aDuration));
    const float deltaTime = GetDeltaTime();
    anElapsed += deltaTime;
    const EntityStateType state = anEnemy.GetCurrentState();
    if (state == EntityStateType::TurnLeft || state == EntityStateType::TurnRight)
    {
        anEnemy.SetFacingTarget(aTarget - anEnemy.GetPosition());
        // Taking the frame back makes the leg wait, so the watcher turns in place.
        anElapsed -= deltaTime;
        return;
    }
    anEnemy.SetFacingTarget(q - anEnemy.GetPosition());
    anEnemy.SetPosition(q);
}
} // namespace BT_ActionSupport
