/*
 * Chases the player by walking straight at run speed towards the next point of a path planned to
 * the player. The plan is remade whenever the kept player coordinates differ, restarting from
 * where the watcher stands. A lost timer, refilled while the player is on the watcher's island and
 * drained while not, fails the chase when it empties.
 */
#include "gameplay/watcher/BT_MoveToPlayerActionNode.h"

#include "foundation/GameLogCategories.h"
#include "gameplay/watcher/BT_ActionSupport.h"
#include "gameplay/watcher/WatcherAgent.h"
#include "scene/GameObject.h"

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using Logger::LogLevel;

namespace
{
// Refilled each frame the player stands on the island; a fresh run starts from the longer
// LostTimeFresh.
constexpr float LostTimeOnIsland = 2.0f; // s
constexpr float LostTimeFresh = 3.0f;    // s
} // namespace

void BT_MoveToPlayerActionNode::Reset()
{
    myLostTimer = LostTimeFresh;
}

BT_Status BT_MoveToPlayerActionNode::Enter(WatcherAgent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    anEnemy.SetState(EntityStateType::Running);
    const GameObject* player = anEnemy.FindPlayer();
    if (!player)
        return BT_Status::Failure;
    const float range = anEnemy.GetSightRange();
    // A player at or past sight range refuses the chase.
    return CommonUtilities::DistanceSqr(player->GetTransform().GetPosition(), anEnemy.GetPosition()) >= range * range
               ? BT_Status::Failure
               : BT_Status::Success;
}

BT_Status BT_MoveToPlayerActionNode::Execute(WatcherAgent& anEnemy)
{
    const GameObject* player = anEnemy.GetPlayer();
    if (!player)
    {
        LogGame.Log(LogLevel::Warning, "Can't move to target because target is not set to any object");
        return BT_Status::Failure;
    }
    const Vector3f p = player->GetTransform().GetPosition();
    // The kept Z is compared with the player's height, so a chase re-plans on nearly every frame.
    if (myPlannedPlayerX != p.x || myPlannedPlayerZ != p.y)
    {
        myStart = anEnemy.GetPosition();
        anEnemy.SetGoal(Vector2f(p.x, p.z));
        anEnemy.ComputePath();
        const Vector2f next = anEnemy.GetNextPathPoint();
        // The path's points are flat; at height 0 a watcher on a raised floor would spend its run
        // speed on the height between and crawl across its floor.
        myTarget = Vector3f(next.x, myStart.y, next.y);
        myPlannedPlayerX = p.x;
        myPlannedPlayerZ = p.z;
        myElapsed = 0.0f;
        const float runSpeed = anEnemy.GetRunSpeed();
        // A zero run speed, or a next point at the start, gives 0, and the check below succeeds at
        // once.
        myDuration = runSpeed > 0.0f ? (myTarget - myStart).Length() / runSpeed : 0.0f;
    }
    if (!(myElapsed < myDuration))
        return BT_Status::Success;

    // Time is added before interpolating, so the watcher already moves on a plan's first frame.
    myElapsed += BT_ActionSupport::GetDeltaTime();
    const Vector3f q = BT_ActionSupport::Lerp(myStart, myTarget, BT_ActionSupport::Progress(myElapsed, myDuration));
    if (anEnemy.IsOnOwnIsland(p))
    {
        myLostTimer = LostTimeOnIsland;
        anEnemy.SetFacingTarget(myTarget - anEnemy.GetPosition());
    }
    else
    {
        // Off the island, 2 s of frames after the last island frame empties the timer.
        myLostTimer -= BT_ActionSupport::GetDeltaTime();
        anEnemy.SetFacingTarget(p - anEnemy.GetPosition());
        if (myLostTimer <= 0.0f)
            return BT_Status::Failure;
    }
    anEnemy.SetPosition(q);
    // Succeeds once within shooting range of the player, measured in 3D.
    return (q - p).Length() <= anEnemy.GetShootRange() ? BT_Status::Success : BT_Status::Running;
}
