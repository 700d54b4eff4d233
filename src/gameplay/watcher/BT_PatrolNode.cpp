/*
 * Walks one leg per run, then stores the reached point's index on the watcher. ChooseLeg reads
 * that index at the next run, so the route survives the Reset that clears myStarted. Loop legs run
 * between route points; back and forth legs start where the watcher stands and reverse at either
 * end.
 */
#include "gameplay/watcher/BT_PatrolNode.h"

#include "gameplay/watcher/BT_ActionSupport.h"
#include "gameplay/watcher/WatcherAgent.h"
#include "gameplay/watcher/WatcherSightTest.h"

void BT_PatrolNode::Reset()
{
    myStarted = false;
}

BT_Status BT_PatrolNode::Enter(WatcherAgent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    return SightTest(anEnemy);
}

bool BT_PatrolNode::ChooseLeg(WatcherAgent& anEnemy, int aCount)
{
    const auto& points = anEnemy.GetPatrolPoints();
    myIndex = anEnemy.GetPatrolIndex();
    if (myMode == Mode::Loop)
    {
        // A negative index, or one at the last point, restarts at point 0; a single point makes a
        // leg of zero length.
        if (myIndex < 0 || myIndex + 1 >= aCount)
            myIndex = 0;
        myStart = points[static_cast<std::size_t>(myIndex)];
        myTarget = points[static_cast<std::size_t>(aCount > 1 ? myIndex + 1 : myIndex)];
        return true;
    }
    // At an end the direction turns: with 3 points, index 2 walks back to 1.
    if (myIndex == 0)
        myForward = true;
    else if (myIndex == aCount - 1)
        myForward = false;
    // Back and forth starts where the watcher stands, which after a chase is off the route.
    myStart = anEnemy.GetPosition();
    const int next = myForward ? myIndex + 1 : myIndex - 1;
    // A neighbour past either end, as with a single point, fails the run.
    if (next < 0 || next >= aCount)
        return false;
    myTarget = points[static_cast<std::size_t>(next)];
    return true;
}

void BT_PatrolNode::Advance(int aCount)
{
    if (myMode == Mode::Loop)
    {
        myIndex = myIndex < aCount - 1 ? myIndex + 1 : 0;
        return;
    }
    if (myForward)
    {
        // The turn is decided before stepping: with 3 points, going forward from 1 reaches 2 and
        // heads back.
        if (myIndex >= aCount - 2)
            myForward = false;
        ++myIndex;
    }
    else
    {
        if (myIndex <= 1)
            myForward = true;
        --myIndex;
    }
}

BT_Status BT_PatrolNode::Execute(WatcherAgent& anEnemy)
{
    anEnemy.SetAggressive(false);
    const int count = static_cast<int>(anEnemy.GetPatrolPoints().size());
    if (count == 0)
        return BT_Status::Failure;
    if (!myStarted)
    {
        if (!ChooseLeg(anEnemy, count))
            return BT_Status::Failure;
        myElapsed = 0.0f;
        myDuration = BT_ActionSupport::StartPatrolLeg(anEnemy, myStart, myTarget);
        myStarted = true;
    }
    // A zero duration skips walking and finishes the leg on this tick.
    if (myElapsed < myDuration)
    {
        BT_ActionSupport::StepPatrolLeg(anEnemy, myStart, myTarget, myElapsed, myDuration);
        return BT_Status::Running;
    }
    // A loop lands on its point exactly; back and forth keeps where its last step put it.
    if (myMode == Mode::Loop)
        anEnemy.SetPosition(myTarget);
    Advance(count);
    anEnemy.SetPatrolIndex(myIndex);
    myStarted = false;
    return BT_Status::Success;
}
