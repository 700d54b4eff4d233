#include "gameplay/watcher/WatcherSightTest.h"

#include "gameplay/watcher/WatcherAgent.h"
#include "physics/QueryHit.h"
#include "scene/GameObject.h"
#include "scene/Scene.h"
#include "scene/SceneQueryHit.h"

#include <algorithm>
#include <cmath>

using CommonUtilities::Vector3f;

namespace
{
constexpr float AboveBand = 300.0f;       // cm the watcher may stand above the player
constexpr float BelowBand = 400.0f;       // cm the player may stand above the watcher
const Vector3f Eye(0.0f, 230.0f, 0.0f);   // cm above the watcher's feet
const Vector3f Chest(0.0f, 150.0f, 0.0f); // cm above the player's feet
constexpr int SightMask = 1;
} // namespace

BT_Status SightTest(const WatcherAgent& anEnemy)
{
    const GameObject* player = anEnemy.FindPlayer();
    if (!player)
        return BT_Status::Success;
    const Vector3f p = player->GetTransform().GetPosition();
    const Vector3f e = anEnemy.GetPosition();
    if (e.y - p.y > AboveBand || p.y - e.y > BelowBand)
        return BT_Status::Success;

    const float range = anEnemy.GetSightRange();
    const float distanceSqr = CommonUtilities::DistanceSqr(p, e);
    if (!(distanceSqr < range * range))
        return BT_Status::Success;
    if (distanceSqr < anEnemy.GetCloseRange() * anEnemy.GetCloseRange())
        return BT_Status::Failure;

    const Vector3f toPlayer = p - e;
    const float length = toPlayer.Length();
    const Vector3f direction = length > 0.0f ? toPlayer / length : Vector3f();
    // Clamped: a player dead ahead can give a dot just past 1, whose acos is NaN.
    const float dot = std::clamp(anEnemy.GetForward().Dot(direction), -1.0f, 1.0f);
    if (!(std::acos(dot) <= anEnemy.GetHalfViewAngle()))
        return BT_Status::Success;

    const Vector3f eye = e + Eye;
    const Vector3f ray = p + Chest - eye;
    const float rayLength = ray.Length();
    if (!(rayLength > 0.0f))
        return BT_Status::Success;
    const Scene* scene = anEnemy.GetScene();
    SceneQueryHit hit;
    if (scene && scene->Raycast(eye, ray / rayLength, rayLength, hit, SightMask, &physics::LayerFilter))
        return BT_Status::Success;
    return BT_Status::Failure;
}
