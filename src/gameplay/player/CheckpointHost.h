#pragma once
// What a level scene offers the player for checkpoints: spawnpoints registered by index and the
// respawn that moves the player to the active one and then calls its Respawn.

#include "foundation/Quaternion.h"
#include "foundation/Vector.h"

class CheckpointHost
{
public:
    virtual ~CheckpointHost() = default;
    virtual void RegisterSpawnpoint(int anIndex, const CommonUtilities::Vector3f& aPosition,
                                    const Quaternion& aRotation) = 0;
    virtual void RespawnPlayer() = 0;
};
