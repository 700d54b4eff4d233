/*
 * Runs the watcher's reaction to seeing the player: the first Execute makes it aggressive and puts
 * it in the spotted state, and later ticks keep it facing the player until the clip ends.
 */
#include "gameplay/watcher/BT_SpotPlayerActionNode.h"

#include "gameplay/watcher/WatcherAgent.h"
#include "scene/GameObject.h"

void BT_SpotPlayerActionNode::Reset()
{
}

BT_Status BT_SpotPlayerActionNode::Enter(WatcherAgent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    return BT_Status::Running;
}

BT_Status BT_SpotPlayerActionNode::Execute(WatcherAgent& anEnemy)
{
    const GameObject* player = anEnemy.FindPlayer();
    if (!player)
        return BT_Status::Failure;
    if (!anEnemy.IsAggressive())
    {
        anEnemy.SetState(EntityStateType::PlayerSpotted);
        anEnemy.SetAggressive(true);
        return BT_Status::Running;
    }
    // Another step has already left the spotted state, so the reaction counts as done.
    if (anEnemy.GetCurrentState() != EntityStateType::PlayerSpotted)
        return BT_Status::Success;
    anEnemy.SetFacingTarget(player->GetTransform().GetPosition() - anEnemy.GetPosition());
    return anEnemy.IsClipFinished() ? BT_Status::Success : BT_Status::Running;
}
