/*
 * Walks the watcher back and forth along its patrol route, one leg per run. Each leg starts from
 * the watcher's own position and heads for the neighbouring point in the current direction. Once
 * the leg's duration is used up, the index moves on, the direction turns at either end, the
 * watcher's patrol index is updated and the node succeeds.
 */
#include "gameplay/BT_NonCyclicPatrolNode.h"

#include "gameplay/BT_ActionSupport.h"
#include "gameplay/EnemyControllerComponent.h"
#include "gameplay/WatcherSightTest.h"

void BT_NonCyclicPatrolNode::Reset()
{
    myStarted = false;
}

BT_Status BT_NonCyclicPatrolNode::Enter(EnemyControllerComponent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    return SightTest(anEnemy);
}

BT_Status BT_NonCyclicPatrolNode::Execute(EnemyControllerComponent& anEnemy)
{
    anEnemy.SetAggressive(false);
    const auto& points = anEnemy.GetPatrolPoints();
    const int count = static_cast<int>(points.size());
    if (count == 0)
        return BT_Status::Failure;
    if (!myStarted)
    {
        myIndex = anEnemy.GetPatrolIndex();
        // At the first point the direction is forced forward and at the last point backward. In
        // between, the node keeps the direction it last walked, which starts forward.
        if (myIndex == 0)
            myForward = true;
        else if (myIndex == count - 1)
            myForward = false;
        myStart = anEnemy.GetPosition();
        const int next = myForward ? myIndex + 1 : myIndex - 1;
        // Fails without moving when the next index leaves the route, as with a single point (index
        // 0, forward, next 1) or a stored index out of range.
        if (next < 0 || next >= count)
            return BT_Status::Failure;
        myTarget = points[static_cast<std::size_t>(next)];
        myElapsed = 0.0f;
        myDuration = BT_ActionSupport::StartPatrolLeg(anEnemy, myStart, myTarget);
        myStarted = true;
    }
    if (myElapsed < myDuration)
    {
        BT_ActionSupport::StepPatrolLeg(anEnemy, myStart, myTarget, myElapsed, myDuration);
        return BT_Status::Running;
    }
    // The direction turns on arrival at an end: with four points the indices run 0, 1, 2, 3, 2, 1,
    // 0. Arriving at 3 from 2 turns backward, because 2 ≥ count − 2.
    if (myForward)
    {
        if (myIndex >= count - 2)
            myForward = false;
        ++myIndex;
    }
    else
    {
        if (myIndex <= 1)
            myForward = true;
        --myIndex;
    }
    anEnemy.SetPatrolIndex(myIndex);
    myStarted = false;
    return BT_Status::Success;
}
