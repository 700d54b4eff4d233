/*
 * Walks the watcher along one leg of its patrol route per run. The first Execute after Reset or
 * after a finished leg reads the stored patrol index and starts the leg from that point to the
 * next. Later calls step along the leg until its duration is used up, then put the watcher on the
 * target, store the next index (wrapping after the last) and succeed. Enter registers the node as
 * the current action and returns the sight test's result.
 */
#include "gameplay/BT_CyclicPatrolNode.h"

#include "gameplay/BT_ActionSupport.h"
#include "gameplay/EnemyControllerComponent.h"
#include "gameplay/WatcherSightTest.h"

void BT_CyclicPatrolNode::Reset()
{
    myStarted = false;
}

BT_Status BT_CyclicPatrolNode::Enter(EnemyControllerComponent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    return SightTest(anEnemy);
}

BT_Status BT_CyclicPatrolNode::Execute(EnemyControllerComponent& anEnemy)
{
    anEnemy.SetAggressive(false);
    const auto& points = anEnemy.GetPatrolPoints();
    const int count = static_cast<int>(points.size());
    if (count == 0)
        return BT_Status::Failure;
    if (!myStarted)
    {
        myIndex = anEnemy.GetPatrolIndex();
        // An index that is negative or has no following point is taken as 0, so the leg always has
        // a valid target. With three points, a stored 2 restarts at leg 0→1 from points[0]. With
        // one point, start and target are the same point.
        if (myIndex < 0 || myIndex + 1 >= count)
            myIndex = 0;
        myStart = points[static_cast<std::size_t>(myIndex)];
        myTarget = points[static_cast<std::size_t>(count > 1 ? myIndex + 1 : myIndex)];
        myElapsed = 0.0f;
        myDuration = BT_ActionSupport::StartPatrolLeg(anEnemy, myStart, myTarget);
        myStarted = true;
    }
    if (myElapsed < myDuration)
    {
        BT_ActionSupport::StepPatrolLeg(anEnemy, myStart, myTarget, myElapsed, myDuration);
        return BT_Status::Running;
    }
    anEnemy.SetPosition(myTarget);
    // With three points, finishing leg 1→2 stores 2. With one point the index stays 0.
    myIndex = myIndex < count - 1 ? myIndex + 1 : 0;
    anEnemy.SetPatrolIndex(myIndex);
    myStarted = false;
    return BT_Status::Success;
}
