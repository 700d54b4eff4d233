/*
 * Tracks checkpoint progress for the level scene that owns it. The constructor subscribes to
 * checkpoint-trigger events, Update drains them each frame into the active index, and
 * RegisterSpawnpoint fills an index-keyed map of poses. FindPlayer must run after population so
 * the player object and its start position are cached. RespawnPlayer then resets each patrolling
 * watcher's enemy controller and moves the player to the active checkpoint's pose, or to a
 * fallback.
 */
#include "game/CheckpointManager.h"

#include "foundation/Assert.h"
#include "foundation/GameLogCategories.h"
#include "game/LevelScene.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/watcher/EnemyControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <any>
#include <vector>

CheckpointManager::CheckpointManager(LevelScene* anOwner) : myScene(anOwner)
{
    VIMO_ASSERT(anOwner != nullptr, "A checkpoint manager is made by the level scene it serves.");
    // Bound explicitly: the level may be built on a worker before anything else subscribed.
    myEventListener.SetEventManager(CommonUtilities::TGlobalEventManager::Get());
    // This is the only subscription, and the destructor's UnsubscribeAll undoes it.
    myEventListener.Subscribe(CheckpointManager::EventCheckpointTrigger);
}

CheckpointManager::~CheckpointManager()
{
    myEventListener.UnsubscribeAll();
}

void CheckpointManager::FindPlayer()
{
    // A repeated call replaces the cached player. On failure the pointer becomes null while the
    // previous start position is kept.
    myPlayerObject = myScene->GetGameObjectManager()->FindGameObjectWithTag(OneObjectTags::Player);
    if (myPlayerObject == nullptr)
    {
        LogGame.Log(Logger::LogLevel::Error, "CheckpointManager couldn't find Player! The game may crash.");
        return;
    }
    myStartPosition = myPlayerObject->GetTransform().GetPosition();
}

const std::uint32_t* CheckpointManager::ReadCheckpointIndex(const CommonUtilities::Event& anEvent)
{
    // any_cast on a pointer returns null instead of throwing when the payload holds another type,
    // e.g. a signed int 3 is rejected.
    const std::uint32_t* index = std::any_cast<std::uint32_t>(&anEvent.myPayload);
    if (index == nullptr)
        LogGame.Log(Logger::LogLevel::Error,
                    "CheckpointManager received 'CHECKPOINT_TRIGGER' but its data was not an unsigned int");
    return index;
}

void CheckpointManager::Update()
{
    CommonUtilities::Event event;
    while (myEventListener.PollEvent(event))
    {
        if (event.myId != CheckpointManager::EventCheckpointTrigger)
            continue;
        const std::uint32_t* index = ReadCheckpointIndex(event);
        if (index == nullptr)
            return; // the rest waits for the next frame
        // Later triggers in the same frame overwrite earlier ones, so the last index posted wins.
        myActiveCheckpointIndex = *index;
    }
}

void CheckpointManager::RegisterSpawnpoint(std::uint32_t anIndex, const CommonUtilities::Vector3f& aPosition,
                                           const Quaternion& aRotation)
{
    // insert_or_assign lets a re-registered index replace its pose rather than being ignored.
    mySpawnpoints.insert_or_assign(anIndex, Spawnpoint{aPosition, aRotation});
}

void CheckpointManager::RespawnPlayer()
{
    // A copy: a reset may tag or untag objects.
    const std::vector<GameObject*> watchers =
        myScene->GetGameObjectManager()->FindGameObjectsWithTag("PatrollingWatcher");
    // Watchers are reset before the player check, so they reset even when no player was found.
    for (GameObject* watcher : watchers)
    {
        if (auto* enemy = watcher->GetComponent<EnemyControllerComponent>())
            enemy->Reset();
    }

    if (myPlayerObject == nullptr)
    {
        LogGame.Log(Logger::LogLevel::Error,
                    "[CheckpointManager::RespawnPlayer] tried to respawn Player but myPlayerObject was nullptr!");
        return;
    }

    // Default-constructed, with the struct's {1, 0, 0, 0} rotation; the empty-map branch keeps
    // that rotation.
    Spawnpoint pose;
    if (mySpawnpoints.empty())
    {
        LogGame.Log(Logger::LogLevel::Error, "No registred spawnpoints! Respawning player at '0, 0, 0'");
        // With no spawnpoints the player returns to the position FindPlayer cached, with the
        // default rotation.
        pose.myPosition = myStartPosition;
    }
    else
    {
        if (myActiveCheckpointIndex == NoCheckpoint)
        {
            // std::map orders its keys, so the lowest registered index is chosen, e.g. spawnpoints
            // 2 and 5 give 2. Because the index is stored, later respawns use it without this log
            // line.
            myActiveCheckpointIndex = mySpawnpoints.begin()->first;
            LogGame.Log(Logger::LogLevel::Error, "No active checkpoint index! Has the player never touched a "
                                                 "checkpoint? Attempting to spawn at first spawnpoint...");
        }
        // An active index with no registered spawnpoint leaves pose default-constructed.
        if (auto it = mySpawnpoints.find(myActiveCheckpointIndex); it != mySpawnpoints.end())
            pose = it->second;
    }
    // The transform is moved first, and the controller's Respawn then runs on the moved object.
    myPlayerObject->GetTransform().SetPosition(pose.myPosition);
    myPlayerObject->GetTransform().SetRotation(pose.myRotation);
    if (auto* player = myPlayerObject->GetComponent<PlayerControllerComponent>())
        player->Respawn();
}
