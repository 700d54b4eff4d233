/*
 * Walks the watcher straight back to its first patrol point at walk speed, succeeding once within
 * the home distance, where it takes its start facing.
 */
#include "gameplay/watcher/BT_MoveToPositionActionNode.h"

#include "gameplay/watcher/BT_ActionSupport.h"
#include "gameplay/watcher/WatcherAgent.h"
#include "gameplay/watcher/WatcherSightTest.h"

using CommonUtilities::Vector3f;

namespace
{
// Within about 32 cm (squared, in XZ) of its start the watcher is home.
constexpr float HomeDistanceSqr = 1000.0f;
} // namespace

void BT_MoveToPositionActionNode::Reset()
{
    myStarted = false;
}

BT_Status BT_MoveToPositionActionNode::Enter(WatcherAgent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    anEnemy.SetState(EntityStateType::Walking);
    anEnemy.SetAggressive(false);
    return SightTest(anEnemy);
}

BT_Status BT_MoveToPositionActionNode::Execute(WatcherAgent& anEnemy)
{
    // Without patrol points there is no home, so the action fails.
    if (anEnemy.GetPatrolPoints().empty())
        return BT_Status::Failure;
    const Vector3f home = anEnemy.GetPatrolPoints().front();
    const Vector3f position = anEnemy.GetPosition();
    const float dx = position.x - home.x;
    const float dz = position.z - home.z;
    if (dx * dx + dz * dz <= HomeDistanceSqr)
    {
        anEnemy.SetFacingTarget(anEnemy.GetStartFacing());
        return BT_Status::Success;
    }
    // Reset clears this, so a fresh run plans from wherever the watcher then stands.
    if (!myStarted)
    {
        myStart = position;
        myTarget = home;
        myElapsed = 0.0f;
        const float speed = anEnemy.GetWalkSpeed();
        myDuration = speed > 0.0f ? (myTarget - myStart).Length() / speed : 0.0f;
        myStarted = true;
    }
    // A finished or zero-length walk succeeds even if the home check above missed.
    if (!(myElapsed < myDuration))
        return BT_Status::Success;
    // Interpolating before adding the frame's time keeps the watcher at its start on the first
    // frame.
    const Vector3f q = BT_ActionSupport::Lerp(myStart, myTarget, BT_ActionSupport::Progress(myElapsed, myDuration));
    myElapsed += BT_ActionSupport::GetDeltaTime();
    anEnemy.SetFacingTarget(q - position);
    anEnemy.SetPosition(q);
    return BT_Status::Running;
}
