/*
 * Builds game objects for the player, the patrolling watcher, two kinds of camera, patrol targets
 * and waypoints by adding components to an object the caller passes in. The Gives functions
 * describe, from an actor's tags alone, the tags and name the matching Create function will set.
 * The player and the watcher share AddFigure, which adds the animated mesh and its animator; each
 * then registers its own clip and sound tables from this file. Level-authored numbers and modes
 * arrive as actor tags read through FactoryTags: a later readable tag overrides an earlier one,
 * and an unreadable one logs a warning and keeps the default. CreateWaypoint and WaypointGives
 * compute the same tags and name independently, so a change to one must be made in the other.
 */
#include "gameplay/population/CharacterFactories.h"

#include <string>
#include <string_view>

#include "audio/components/AudioListenerComponent.h"
#include "audio/components/SoundComponent.h"
#include "foundation/EntityStateType.h"
#include "foundation/SceneLogCategories.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/player/ShadowBeneathComponent.h"
#include "gameplay/population/FactoryAssets.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/props/AirKickVisualComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "gameplay/watcher/PatrolTargetDataComponent.h"
#include "graphics/Material.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/CameraComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/CamSequencerComponent.h"
#include "scene/FactoryInfo.h"
#include "scene/GameObject.h"
#include "scene/WaypointComponent.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptNamePins.h"

using Logger::LogLevel;

namespace
{
// One state's clip for the player's animator. A null animation marks the row that CreatePlayer
// turns into the run blend space.
struct PlayerClip
{
    EntityStateType myState;
    const char* myAnimation;
    float myBlendTime; // seconds
};

// Registered in this order; Walking's row is the run/scared-run blend space.
constexpr PlayerClip ourPlayerClips[] = {
    {EntityStateType::Idle, "A_Player_Idle_01", 0.3f},
    {EntityStateType::Emote, "A_Player_Emote_01", 0.3f},
    {EntityStateType::Walking, nullptr, 0.4f},
    {EntityStateType::Airborne, "A_Player_Falling", 0.6f},
    {EntityStateType::Jump, "A_Player_Jump", 0.1f},
    {EntityStateType::Sliding, "A_Player_SlideStart", 0.1f},
    {EntityStateType::Landing, "A_Player_Landing", 0.1f},
    {EntityStateType::SlideJump, "A_Player_DashJump", 0.1f},
    {EntityStateType::PlungeChannel, "A_Player_GroundSlamStart", 0.1f},
    {EntityStateType::PlungeJump, "A_Player_GroundSlamJump", 0.1f},
    {EntityStateType::Plunge, "A_Player_GroundSlamLoop", 0.1f},
    {EntityStateType::PlungeFinish, "A_Player_GroundSlamEnd", 0.1f},
    {EntityStateType::AirKick, "A_Player_AirKick", 0.0f},
    {EntityStateType::KickedWall, "A_Player_WallJump", 0.0f},
    {EntityStateType::LedgeGrabBegin, "A_Player_LedgeGrabStart", 0.0f},
    {EntityStateType::LedgeGrab, "A_Player_LedgeGrabLoop", 0.2f},
    {EntityStateType::LedgeClimb, "A_Player_Jump", 0.0f},
    {EntityStateType::Dead, "A_Player_Electrocuted", 0.1f},
    {EntityStateType::Inactive, "A_Player_Idle_01", 0.0f},
    {EntityStateType::HitLever, "A_Player_LeverKick", 0.1f},
    {EntityStateType::BubbleJump, "A_Player_BubbleJump", 0.1f},
    {EntityStateType::BubbleEnter, "A_Player_BubbleIdle", 0.5f},
    {EntityStateType::AbilitySequenceSlide, "A_Player_Pickup_02", 0.0f},
    {EntityStateType::AbilitySequenceAirKick, "A_Player_Pickup_01", 0.0f},
    {EntityStateType::AbilitySequencePlunge, "A_Player_Pickup_03", 0.0f},
    {EntityStateType::FinalSequence, "A_Player_FinalPickUp", 0.0f},
};

// Added after ourPlayerClips as alternates for states those rows registered. The first variant of
// Idle, Dead and Emote repeats that state's base clip from the table above.
constexpr PlayerClip ourPlayerVariants[] = {
    {EntityStateType::Idle, "A_Player_Idle_01", 0.3f},   {EntityStateType::Idle, "A_Player_Idle_02", 0.3f},
    {EntityStateType::Idle, "A_Player_Idle_03", 0.3f},   {EntityStateType::Dead, "A_Player_Electrocuted", 0.1f},
    {EntityStateType::Dead, "A_Player_Death", 0.1f},     {EntityStateType::Emote, "A_Player_Emote_01", 0.3f},
    {EntityStateType::Emote, "A_Player_Emote_02", 0.3f}, {EntityStateType::Emote, "A_Player_Emote_03", 0.3f},
};

// Sound names registered in this order on the player's SoundComponent, after its event path prefix
// has been set.
constexpr const char* ourPlayerSounds[] = {
    "Footstep",  "Jump",      "Slide",    "SlideJump",       "Land",
    "Airborne",  "AirKick",   "WallKick", "GroundPoundLand", "GroundPoundJump",
    "LedgeGrab", "LedgeJump", "Death",    "DeathSpark",      "Respawn",
    "Launch",    "Huh",       "Gasp",     "HitLever",
};

// A watcher clip. Unlike PlayerClip, it carries an events name that is passed on to AddAnimation.
struct WatcherClip
{
    EntityStateType myState;
    const char* myAnimation;
    const char* myEvents;
    float myBlendTime; // seconds
};
// Registered in this order by CreatePatrollingWatcher. Only the Shooting row gives a non-empty
// events name.
constexpr WatcherClip ourWatcherClips[] = {
    {EntityStateType::Idle, "A_Watcher_Idle", "", 0.3f},
    {EntityStateType::Walking, "A_Watcher_Walk", "", 0.2f},
    {EntityStateType::Running, "A_Watcher_Chase", "", 0.2f},
    {EntityStateType::PlayerSpotted, "A_Watcher_Spotted", "", 0.1f},
    {EntityStateType::ShootingWindup, "A_Watcher_ShootingActivation", "", 0.1f},
    {EntityStateType::Shooting, "A_Watcher_ShootingLoop", "AE_Watcher_ShootingLoop", 0.1f},
    {EntityStateType::TurnLeft, "A_Watcher_TurnLeft", "", 0.0f},
    {EntityStateType::TurnRight, "A_Watcher_TurnRight", "", 0.0f},
};
constexpr const char* ourWatcherSounds[] = {
    "Idle",  "Walk",           "Patrolling",   "PatrollingLines", "Engine",
    "Chase", "PlayerDetected", "AttackWindup", "Attack",          "Reload",
    "Stop",  "StopChase",      "PlayerKilled", "ChasingLines",
};
constexpr float WatcherHalfHeight = 200.0f; // cm
constexpr float WatcherRadius = 100.0f;     // cm
// The watcher's patrol modes.
constexpr int PatrolCyclic = 0;
constexpr int PatrolBackAndForth = 1;

constexpr float PlayerCapsuleHeight = 80.0f; // cm, between the caps
// With the 80 cm height between the caps, the full capsule is 80 + 2 × 25 = 130 cm tall.
constexpr float PlayerCapsuleRadius = 25.0f; // cm

// The result of AddFigure: both pointers are set on success and both are null when the model is
// missing, so callers test only myMesh.
struct Figure
{
    AnimatedMeshComponent* myMesh = nullptr;
    AnimatorComponent* myAnimator = nullptr;
};

// A character's animated mesh of aModelName and the animator that drives it, or neither (and an
// error line) when the model is missing: half a character (no controller, or no mesh for the
// animator) is worse than none. The line names the player's object for the watcher too, as the
// game's log has it.
Figure AddFigure(GameObject& anObject, const char* aModelName)
{
    // FindFactoryAsset also yields null when no registry exists, which takes the same error path
    // as a missing model.
    std::shared_ptr<AnimatedModelAsset> model = FindFactoryAsset<AnimatedModelAsset>(aModelName);
    if (!model)
    {
        LogGameObjectFactories.Log(LogLevel::Error, "PlayerObject -> Failed to find Model '{}'.", aModelName);
        return {};
    }
    Figure figure;
    figure.myMesh = anObject.AddComponent<AnimatedMeshComponent>();
    figure.myMesh->SetModel(model);
    figure.myAnimator = anObject.AddComponent<AnimatorComponent>();
    figure.myAnimator->SetAnimatedMeshComponent(figure.myMesh);
    return figure;
}
} // namespace

namespace CharacterFactories
{
// Unlike CreateFreeCamera, this camera gets the tag, the game camera controller, the sequencer,
// the audio listener and a projection of its own.
void CreateCamera(GameObject* aObject, FactoryInfo*)
{
    aObject->AddTag(OneObjectTags::Camera);
    auto* camera = aObject->AddComponent<CameraComponent>();
    aObject->AddComponent<GameCameraControllerComponent>();
    aObject->AddComponent<CamSequencerComponent>();
    // Field of view 65, near 10 and far 22000, with the back buffer's aspect taken as it is at
    // this call.
    camera->SetPerspective(65.0f, 10.0f, 22000.0f, CameraComponent::BackBufferAspect());
    // The game hears from where it looks; a later camera takes over.
    aObject->AddComponent<AudioListenerComponent>()->SetActive(true);
}

// When SK_Player is missing, stops right after the tag and name. Otherwise it adds animations,
// sounds, the capsule controller, control and movement, materials, effects and the ScriptedEvent
// graph.
void CreatePlayer(GameObject* aObject, FactoryInfo*)
{
    aObject->AddTag(OneObjectTags::Player);
    aObject->SetName("Player");
    const char* modelName = "SK_Player";
    const Figure figure = AddFigure(*aObject, modelName);
    if (figure.myMesh == nullptr)
        return;
    AnimatedMeshComponent* mesh = figure.myMesh;
    AnimatorComponent* animator = figure.myAnimator;
    // The one row with a null animation becomes a blend space between the run cycle and the scared
    // run, using the run cycle's events. Every other row is a single clip with an empty events
    // name.
    for (const PlayerClip& clip : ourPlayerClips)
    {
        if (clip.myAnimation == nullptr)
            animator->AddBlendSpace(clip.myState, "A_Player_RunCycle", "A_Player_ScaredRun", "AE_Player_RunCycle",
                                    clip.myBlendTime, 0.0f);
        else
            animator->AddAnimation(clip.myState, clip.myAnimation, "", clip.myBlendTime);
    }
    for (const PlayerClip& variant : ourPlayerVariants)
        animator->AddAnimationVariant(variant.myState, variant.myAnimation, "", variant.myBlendTime);

    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Player/");
    for (const char* name : ourPlayerSounds)
        sound->AddSound(name);

    // If the controller keeps the sizes as set, the offset below is 25 + 80 × 0.5 = 65 cm, the
    // capsule's centre. Its bottom cap then reaches 65 − 40 − 25 = 0, the object's origin.
    auto* capsule = aObject->AddComponent<CapsuleControllerComponent>();
    capsule->SetLayer(FactoryLayer::Player);
    capsule->SetHeight(PlayerCapsuleHeight);
    capsule->SetRadius(PlayerCapsuleRadius);
    // The capsule's bottom at the object's origin, from the sizes the controller kept.
    capsule->SetOffset({0.0f, capsule->GetRadius() + capsule->GetHeight() * 0.5f, 0.0f});

    aObject->AddComponent<PlayerControllerComponent>();
    aObject->AddComponent<PlayerMovementComponent>();
    aObject->AddComponent<AirKickVisualComponent>();

    std::shared_ptr<Material> body = FindFactoryMaterial("M_Player");
    std::shared_ptr<Material> bag = FindFactoryMaterial("M_PlayerBag");
    // Exactly two slots are required, the body in 0 and the bag in 1. Any other count logs an
    // error and leaves the mesh's materials as they were.
    if (mesh->GetMeshInstance().GetMaterialList().size() == 2)
    {
        mesh->SetMaterial(0, body);
        mesh->SetMaterial(1, bag);
    }
    else
    {
        LogGameObjectFactories.Log(LogLevel::Error, "PlayerObject -> Failed to set materials! Material slot count was "
                                                    "not 2! Should be slot 0 for body and slot 1 for bag!");
    }

    aObject->AddComponent<ParticleSystemComponent>();
    aObject->AddComponent<ShadowBeneathComponent>();
    aObject->AddComponent<AfterImageComponent>()->Initialize(0.24f, 0.08f, modelName);
    // PlayerGives lists this same graph name. The two strings are written separately and need to
    // be kept in step.
    aObject->AddComponent<ScriptGraphComponent>()->SetGraph("ScriptedEvent");
}

// The tags are read last because the lambda writes into the controller added above. The watcher
// stops after its tag and name when SK_Watcher is missing.
void CreatePatrollingWatcher(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("PatrollingWatcher");
    aObject->SetName("PatrollingWatcher");
    const Figure figure = AddFigure(*aObject, "SK_Watcher");
    if (figure.myMesh == nullptr)
        return;
    AnimatedMeshComponent* mesh = figure.myMesh;
    for (const WatcherClip& clip : ourWatcherClips)
        figure.myAnimator->AddAnimation(clip.myState, clip.myAnimation, clip.myEvents, clip.myBlendTime);

    // Made kinematic so the simulation does not move the watcher's body.
    aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    auto* capsule = aObject->AddComponent<CapsuleColliderComponent>();
    capsule->SetHalfHeight(WatcherHalfHeight);
    capsule->SetRadius(WatcherRadius);
    capsule->SetTrigger(false);
    capsule->SetLayer(FactoryLayer::Enemy);

    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/PatrollingEnemy/");
    for (const char* name : ourWatcherSounds)
        sound->AddSound(name);

    auto* controller = aObject->AddComponent<EnemyControllerComponent>();
    aObject->AddComponent<ParticleSystemComponent>();
    controller->SetState(EntityStateType::Idle);

    std::shared_ptr<Material> material = FindFactoryMaterial("M_CH_PatrolingEnemy");
    // The same material goes into every slot the mesh instance reports. With zero slots, nothing
    // is set.
    const std::size_t slots = mesh->GetMeshInstance().GetMaterialList().size();
    for (std::size_t slot = 0; slot < slots; ++slot)
        mesh->SetMaterial(slot, material);

    // Tags are visited in order, so the last readable EnemyIndex_ tag wins, and the later of
    // Cyclic or Noncyclic wins. For "EnemyIndex_3", the text after the first underscore, "3",
    // becomes index 3.
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "EnemyIndex_"))
        {
            // Seeded with the current index. ReadInt overwrites it only on success, and
            // SetEnemyIndex runs only then; a bad tag just logs a warning.
            int index = controller->GetEnemyIndex();
            if (FactoryTags::ReadInt(*aObject, "PatrollingWatcher", aTag, FactoryTags::AfterFirstUnderscore(aTag),
                                     index))
                controller->SetEnemyIndex(index);
        }
        else if (aTag == "Cyclic")
            controller->SetPatrolMode(PatrolCyclic);
        else if (aTag == "Noncyclic")
            controller->SetPatrolMode(PatrolBackAndForth);
    });
}

// Only a camera component with the camera's own defaults: no tag, controller, sequencer or
// listener.
void CreateFreeCamera(GameObject* aObject, FactoryInfo*)
{
    // The camera's own settings: 65 degrees, near 10 cm, far 1,000 m.
    aObject->AddComponent<CameraComponent>();
}

// Adds the patrol data only when both EnemyIndex_ and QueueIndex_ were read. Because -1 marks a
// value as unread, a tag that reads -1 counts as missing too. With EnemyIndex_2 and QueueIndex_0,
// it calls SetIndices(2, 0).
void CreatePatrolTarget(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("PatrolTarget");
    aObject->SetName("PatrolTarget");
    int enemyIndex = -1;
    int queueIndex = -1;
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "EnemyIndex_"))
            FactoryTags::ReadInt(*aObject, "PatrolTarget", aTag, FactoryTags::AfterFirstUnderscore(aTag), enemyIndex);
        else if (FactoryTags::HasPrefix(aTag, "QueueIndex_"))
            FactoryTags::ReadInt(*aObject, "PatrolTarget", aTag, FactoryTags::AfterFirstUnderscore(aTag), queueIndex);
    });
    if (enemyIndex != -1 && queueIndex != -1)
        aObject->AddComponent<PatrolTargetDataComponent>()->SetIndices(enemyIndex, queueIndex);
}

// Tags the waypoint by kind and by kind plus index, and names it from the same suffix. With type
// value Start and tag Index_2, it gets tags Waypoint, Waypoint_Start and Waypoint_Start_2 and the
// name WP_Start_2. With neither, it gets Waypoint_Invalid, Waypoint_Invalid_-1 and WP_Invalid_-1.
void CreateWaypoint(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("Waypoint");
    int index = -1;
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "Index_"))
            FactoryTags::ReadInt(*aObject, "Waypoint", aTag, FactoryTags::AfterFirstUnderscore(aTag), index);
    });
    // Read from the whole tag list with the last type tag winning, exactly as WaypointGives reads
    // it.
    const std::optional<FactoryTags::TagValue> typeTag = FactoryTags::LastType(FactoryTags::List(aInfo));
    const std::string type = typeTag ? std::string(typeTag->myValue) : std::string("Invalid");
    const std::string suffix = type + "_" + std::to_string(index);
    // The route nodes look waypoints up by kind alone, so the kind gets a tag of its own too.
    aObject->AddTag(("Waypoint_" + type).c_str());
    aObject->AddTag(("Waypoint_" + suffix).c_str());
    aObject->SetName(("WP_" + suffix).c_str());
    WaypointComponent* waypoint = aObject->AddComponent<WaypointComponent>();
    waypoint->SetType(type);
    waypoint->SetIndex(index);
}

// The first list holds the tags and the second the name; the camera gets no name, as CreateCamera
// sets none.
FactoryGiven CameraGives(std::span<const std::string_view>)
{
    return {{"Camera"}, std::nullopt, {}};
}

// The name matches CreatePlayer's. The third list carries ScriptedEvent, the graph CreatePlayer
// sets.
FactoryGiven PlayerGives(std::span<const std::string_view>)
{
    return {{"Player"}, "Player", {"ScriptedEvent"}, std::nullopt, ScriptObjectPart::Controller};
}

// The tag and name match what CreatePatrollingWatcher sets.
FactoryGiven PatrollingWatcherGives(std::span<const std::string_view>)
{
    return {{"PatrollingWatcher"},
            "PatrollingWatcher",
            {},
            std::nullopt,
            ScriptObjectPart::MovingBody | ScriptObjectPart::Controller};
}

FactoryGiven PatrolTargetGives(std::span<const std::string_view>)
{
    return {{"PatrolTarget"}, "PatrolTarget", {}};
}

// Recomputes CreateWaypoint's tags and name from the raw tag list: the last parsable Index_ tag
// (or -1) and the last type (or Invalid). The number is also passed out as its own field.
// CreateWaypoint reaches the same index, because its failed reads keep the earlier value.
FactoryGiven WaypointGives(std::span<const std::string_view> someActorTags)
{
    const std::optional<FactoryTags::Number<int>> index = FactoryTags::LastInt(someActorTags, "Index_");
    const std::optional<FactoryTags::TagValue> type = FactoryTags::LastType(someActorTags);
    const std::string kind = type ? std::string(type->myValue) : std::string("Invalid");
    const int number = index ? index->myValue : -1;
    const std::string suffix = kind + "_" + std::to_string(number);
    return {{"Waypoint", "Waypoint_" + kind, "Waypoint_" + suffix}, "WP_" + suffix, {}, number};
}
} // namespace CharacterFactories
