/*
 * Fires a burst of projectiles at the player through a windup and then a shooting state. Execute
 * turns the watcher to the player and spawns one projectile per pending fire, clearing the flag.
 * The burst succeeds once the clip is finished with at least four shots out, resetting for the
 * next burst.
 */
#include "gameplay/watcher/BT_ShootPlayerActionNode.h"

#include "assets/AssetRegistry.h"
#include "gameplay/props/BillboardComponent.h"
#include "gameplay/watcher/ProjectileComponent.h"
#include "gameplay/watcher/WatcherAgent.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/StaticMeshComponent.h"
#include "scene/GameObject.h"

using CommonUtilities::Vector3f;

namespace
{
constexpr int BurstShots = 4;
const Vector3f Muzzle(0.0f, 230.0f, 0.0f);  // cm above the watcher's feet
constexpr float MuzzleForward = 150.0f;     // cm ahead of the watcher
const Vector3f AimAbove(0.0f, 90.0f, 0.0f); // cm above the player's feet
constexpr float ProjectileScale = 0.5f;
} // namespace

BT_ShootPlayerActionNode::BT_ShootPlayerActionNode()
{
    // Without a registry the model and material stay empty.
    if (AssetRegistry* registry = AssetRegistry::Get())
    {
        myProjectileModel = registry->GetAsset<StaticModelAsset>("SM_ElectricBall");
        myProjectileMaterial = registry->GetAsset<MaterialAsset>("M_ElectricBall");
    }
}

void BT_ShootPlayerActionNode::Reset()
{
    myShots = 0;
    myWindupPending = true;
}

BT_Status BT_ShootPlayerActionNode::Enter(WatcherAgent& anEnemy)
{
    anEnemy.SetCurrentAction(this);
    const GameObject* player = anEnemy.FindPlayer();
    if (!player)
        return BT_Status::Failure;
    const float range = anEnemy.GetShootRange();
    // A burst with all its shots out and its clip finished fails here when the player is beyond
    // shooting range, after clearing any pending fire.
    if (myShots >= BurstShots && anEnemy.IsClipFinished() &&
        CommonUtilities::DistanceSqr(player->GetTransform().GetPosition(), anEnemy.GetPosition()) > range * range)
    {
        anEnemy.SetFirePending(false);
        Reset();
        return BT_Status::Failure;
    }
    return BT_Status::Success;
}

BT_Status BT_ShootPlayerActionNode::Execute(WatcherAgent& anEnemy)
{
    const bool fire = anEnemy.IsFirePending();
    bool finished = anEnemy.IsClipFinished();
    if (myWindupPending)
    {
        anEnemy.SetState(EntityStateType::ShootingWindup);
        // Re-read after setting the windup state, so the shooting state follows on the same tick
        // the clip ends.
        finished = anEnemy.IsClipFinished();
        if (finished)
        {
            anEnemy.SetState(EntityStateType::Shooting);
            myWindupPending = false;
        }
    }
    else
    {
        anEnemy.SetState(EntityStateType::Shooting);
    }

    const GameObject* player = anEnemy.FindPlayer();
    const Vector3f playerPosition = player ? player->GetTransform().GetPosition() : anEnemy.GetPosition();
    const Vector3f enemyPosition = anEnemy.GetPosition();
    // Height is dropped so the watcher only turns flat: a player at (300, 50, 400) seen from the
    // origin gives (300, 0, 400).
    anEnemy.SetFacingTarget(Vector3f(playerPosition.x - enemyPosition.x, 0.0f, playerPosition.z - enemyPosition.z));

    if (fire)
    {
        GameObject* projectile = anEnemy.CreateObject("EnemyProjectile");
        Transform& transform = projectile->GetTransform();
        transform.SetPosition(enemyPosition + Muzzle + anEnemy.GetForward() * MuzzleForward);
        projectile->AddTag("EnemyProjectile");
        ProjectileComponent* motion = projectile->AddComponent<ProjectileComponent>();
        motion->SetSpeed(anEnemy.GetProjectileSpeed());
        // The direction runs from the spawn point, not from the watcher, to the aim point.
        motion->SetDirection(playerPosition + AimAbove - transform.GetPosition());
        motion->SetTarget(anEnemy.GetPlayer());
        StaticMeshComponent* mesh = projectile->AddComponent<StaticMeshComponent>();
        mesh->SetModel(myProjectileModel);
        mesh->SetMaterial(0, myProjectileMaterial);
        transform.SetScale(Vector3f(ProjectileScale, ProjectileScale, ProjectileScale));
        // Clearing the flag limits each fire event to one projectile.
        anEnemy.SetFirePending(false);
        projectile->AddComponent<BillboardComponent>()->SetMaterial("M_SparkyBall");
        ++myShots;
    }

    // Uses the clip state read this tick; for example, a fourth shot on a frame whose clip has
    // finished ends the burst at once.
    if (finished && myShots >= BurstShots)
    {
        anEnemy.SetFirePending(false);
        Reset();
        return BT_Status::Success;
    }
    return BT_Status::Running;
}
