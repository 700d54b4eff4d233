/*
 * Plays an enemy's reaction to seeing the player. The first Execute switches it to PlayerSpotted
 * and makes it aggressive. Later calls keep it facing the player until the state's clip ends or
 * the state changes, and then succeed. Without a player it fails.
 */
#include "gameplay/BT_SpotPlayerActionNode.h"

#include "gameplay/BT_ActionSupport.h"
#include "gameplay/EnemyControllerComponent.h"
#include "scene/GameObject.h"

void BT_SpotPlayerActionNode::Reset() {}

BT_Status BT_SpotPlayerActionNode::Enter(EnemyControllerComponent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    return BT_Status::Running;
}

BT_Status BT_SpotPlayerActionNode::Execute(EnemyControllerComponent& anEnemy)
{
    const GameObject* player = anEnemy.FindPlayer();
    if (!player)
        return BT_Status::Failure;
    // Aggression doubles as the already-spotted flag. An enemy that is aggressive on entry skips
    // straight to the checks below.
    if (!anEnemy.IsAggressive())
    {
        anEnemy.SetState(EntityStateType::PlayerSpotted);
        anEnemy.SetAggressive(true);
        return BT_Status::Running;
    }
    // Another state having replaced PlayerSpotted ends the reaction at once.
    if (anEnemy.GetCurrentState() != EntityStateType::PlayerSpotted)
        return BT_Status::Success;
    anEnemy.SetFacingTarget(player->GetTransform().GetPosition() - anEnemy.GetPosition());
    return BT_ActionSupport::IsClipFinished(anEnemy) ? BT_Status::Success : BT_Status::Running;
}
