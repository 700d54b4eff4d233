/*
 * Makes the watcher stand in its Idle state for its idle time. Enter sets the state and runs the
 * sight test, Execute waits on the game clock until the end time passes, and Reset clears that end
 * time.
 */
#include "gameplay/BT_IdleActionNode.h"

#include "gameplay/BT_ActionSupport.h"
#include "gameplay/WatcherAgent.h"
#include "gameplay/WatcherSightTest.h"

void BT_IdleActionNode::Reset()
{
    myEndTime = -1.0f;
}

BT_Status BT_IdleActionNode::Enter(WatcherAgent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    anEnemy.SetState(EntityStateType::Idle);
    return SightTest(anEnemy);
}

BT_Status BT_IdleActionNode::Execute(WatcherAgent& anEnemy)
{
    anEnemy.SetAggressive(false);
    const float now = BT_ActionSupport::GetTotalTime();
    // -1 marks "not set". The end time is fixed on the first Execute after Reset and kept until
    // the next Reset.
    if (myEndTime == -1.0f)
        myEndTime = now + anEnemy.GetIdleTime();
    return now >= myEndTime ? BT_Status::Success : BT_Status::Running;
}
