#pragma once
// A level's checkpoints: the index the player touched last, the spawnpoints by index, and the
// respawn that resets the patrolling watchers and puts the player back.

#include "foundation/Event.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

#include <cstdint>
#include <map>

class GameObject;
class LevelScene;

class CheckpointManager
{
public:
    static constexpr std::uint32_t NoCheckpoint = 0xFFFFFFFFu;
    // Posted by a checkpoint trigger with its index (std::uint32_t).
    static constexpr CommonUtilities::StringId EventCheckpointTrigger{"CHECKPOINT_TRIGGER"};

    struct Spawnpoint
    {
        CommonUtilities::Vector3f myPosition;
        Quaternion myRotation{1.0f, 0.0f, 0.0f, 0.0f};
    };

    // The index a "CHECKPOINT_TRIGGER" event carries; null, after the error line, for a payload of
    // another type.
    static const std::uint32_t* ReadCheckpointIndex(const CommonUtilities::Event& anEvent);

    explicit CheckpointManager(LevelScene* anOwner);
    ~CheckpointManager();
    CheckpointManager(const CheckpointManager&) = delete;
    CheckpointManager& operator=(const CheckpointManager&) = delete;

    // After population: the object tagged "Player" and its position as the fallback spawn.
    void FindPlayer();
    // Takes the "CHECKPOINT_TRIGGER" events posted since the last call. Main thread.
    void Update();
    // Insert or overwrite; may run on the worker that builds the level.
    void RegisterSpawnpoint(std::uint32_t anIndex, const CommonUtilities::Vector3f& aPosition,
                            const Quaternion& aRotation);
    void RespawnPlayer();

    GameObject* GetPlayerObject() const { return myPlayerObject; }
    const CommonUtilities::Vector3f& GetStartPosition() const { return myStartPosition; }
    std::uint32_t GetActiveCheckpointIndex() const { return myActiveCheckpointIndex; }
    const std::map<std::uint32_t, Spawnpoint>& GetSpawnpoints() const { return mySpawnpoints; }

private:
    LevelScene* myScene;
    GameObject* myPlayerObject = nullptr;
    CommonUtilities::Vector3f myStartPosition;
    CommonUtilities::TEventListener myEventListener;
    std::uint32_t myActiveCheckpointIndex = NoCheckpoint;
    std::map<std::uint32_t, Spawnpoint> mySpawnpoints;
};
