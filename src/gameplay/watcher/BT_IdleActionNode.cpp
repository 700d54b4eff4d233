/*
 * Idles the watcher until its idle time passes on the engine clock, unless Enter's sight test
 * refuses.
 */
#include "gameplay/watcher/BT_IdleActionNode.h"

#include "gameplay/watcher/BT_ActionSupport.h"
#include "gameplay/watcher/WatcherAgent.h"
#include "gameplay/watcher/WatcherSightTest.h"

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
    // Reset's -1 marks a fresh run, so the end is fixed once: an idle time of 3 s from a clock of
    // 10 s ends at 13 s.
    if (myEndTime == -1.0f)
        myEndTime = now + anEnemy.GetIdleTime();
    return now >= myEndTime ? BT_Status::Success : BT_Status::Running;
}
