/*
 * Builds test courses and the respawn behaviour the player test rigs run against. CheckpointScene
 * is a Scene that also serves as CheckpointHost: it records spawnpoint 0, and on a respawn it
 * resets every tagged watcher before moving the player there and calling Respawn on its
 * controller. Block and Trigger make static box colliders from a centre and half extents, with a
 * trigger being a Block whose shape is flagged as a trigger. FindSetting maps a script's setting
 * name to a float field of a PlayerSettings through a table of member pointers.
 */
#include "PlayerRig.h"

#include "assets/PlayerSettingsAsset.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/RigidStaticComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <iterator>
#include <vector>

namespace PlayerRig
{
void CheckpointScene::RegisterSpawnpoint(int anIndex, const Vector3f& aPosition, const Quaternion&)
{
    // Only index 0 is kept, and the rotation is ignored; other spawnpoints are dropped.
    if (anIndex == 0)
        mySpawn = aPosition;
}

void CheckpointScene::RespawnPlayer()
{
    // The count rises on every call, even when no player is found below.
    ++myRespawns;
    const std::vector<GameObject*> watchers = GetGameObjectManager()->FindGameObjectsWithTag("PatrollingWatcher");
    // Watchers are reset before the player moves. Watchers without an EnemyControllerComponent are
    // skipped.
    for (GameObject* watcher : watchers)
        if (auto* enemy = watcher->GetComponent<EnemyControllerComponent>())
            enemy->Reset();
    GameObject* player = GetGameObjectManager()->FindGameObjectWithTag(OneObjectTags::Player);
    // Without a player only the watcher reset and the count take effect.
    if (!player)
        return;
    player->GetTransform().SetPosition(mySpawn);
    if (auto* controller = player->GetComponent<PlayerControllerComponent>())
        controller->Respawn();
}

GameObject* Block(Scene& aScene, const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents, int aLayer,
                  float aTurnAboutZ)
{
    GameObject* object = aScene.GetGameObjectManager()->CreateGameObject(aName);
    object->GetTransform().SetPosition(aCentre);
    // A zero angle leaves the object's rotation untouched.
    if (aTurnAboutZ != 0.0f)
        object->GetTransform().SetRotation(Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, aTurnAboutZ));
    // The static body is added before the collider, and the collider's size and layer are set
    // after it is added.
    object->AddComponent<RigidStaticComponent>();
    auto* box = object->AddComponent<BoxColliderComponent>();
    box->SetHalfExtents(aHalfExtents);
    box->SetLayer(aLayer);
    return object;
}

GameObject* Trigger(Scene& aScene, const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents, int aLayer)
{
    // A trigger is never turned, as Block's default angle of 0 applies.
    GameObject* object = Block(aScene, aName, aCentre, aHalfExtents, aLayer);
    object->GetComponent<BoxColliderComponent>()->SetTrigger(true);
    return object;
}

namespace
{
struct SettingName
{
    const char* myName;
    // These are pointers to float members, so one table entry can reach the same field in any
    // PlayerSettings. A script name need not match the member's name: "MinAirHeight" reaches
    // myLedgeMinAirHeight.
    float PlayerSettings::*myMember;
};
constexpr SettingName SettingNames[] = {
    {"MaxJumpHeight", &PlayerSettings::myMaxJumpHeight},
    {"StepHeight", &PlayerSettings::myStepHeight},
    {"MinFearDistance", &PlayerSettings::myMinFearDistance},
    {"MaxFearDistance", &PlayerSettings::myMaxFearDistance},
    {"MinAirHeight", &PlayerSettings::myLedgeMinAirHeight},
    {"SlideDuration", &PlayerSettings::mySlideDuration},
    {"BubbleEnterDuration", &PlayerSettings::myBubbleEnterDuration},
    {"WalkMaxVelocity", &PlayerSettings::myWalkMaxVelocity},
    {"SlideMaxVelocity", &PlayerSettings::mySlideMaxVelocity},
    {"AirborneMaxVelocity", &PlayerSettings::myAirborneMaxVelocity},
    {"WalkForce", &PlayerSettings::myWalkForce},
    {"JumpForce", &PlayerSettings::myJumpForce},
    {"PlungeForce", &PlayerSettings::myPlungeForce},
    {"BreakFriction", &PlayerSettings::myBreakFriction},
    {"MaxJumpBreakCoEfficient", &PlayerSettings::myMaxJumpBreakCoEfficient},
};
} // namespace

float* FindSetting(PlayerSettings& someSettings, std::string_view aName)
{
    // Lookup is a linear, case-sensitive exact match on the table. The returned pointer points
    // into someSettings and is valid only while that object lives.
    for (const SettingName& setting : SettingNames)
        if (aName == setting.myName)
            return &(someSettings.*setting.myMember);
    return nullptr;
}
} // namespace PlayerRig
