#pragma once
// What the player's two test rigs share, the small fixture of the gameplay suite and the player
// world: the level scene that respawns the player as the checkpoint manager does, the boxes a
// course is built of, and the player settings a script may change by name.

#include "foundation/Vector.h"
#include "gameplay/player/CheckpointHost.h"
#include "scene/Scene.h"

#include <string_view>

class GameObject;
struct PlayerSettings;

namespace PlayerRig
{
using Vector3f = CommonUtilities::Vector3f;

// A level scene as the checkpoint manager makes it: at a respawn the watchers are reset first,
// then the player is put at spawnpoint 0 and respawned.
class CheckpointScene : public Scene, public CheckpointHost
{
public:
    void RegisterSpawnpoint(int anIndex, const Vector3f& aPosition, const Quaternion& aRotation) override;
    void RespawnPlayer() override;

    Vector3f mySpawn;
    int myRespawns = 0;
};

// A static box of the course: centre, half extents, collider layer, turned about z (radians).
GameObject* Block(Scene& aScene, const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents,
                  int aLayer = 1, float aTurnAboutZ = 0.0f);
// The same as a trigger.
GameObject* Trigger(Scene& aScene, const char* aName, const Vector3f& aCentre, const Vector3f& aHalfExtents,
                    int aLayer);

// The setting of that name ("JumpForce", "MinAirHeight", ...) in someSettings, or null when it is
// not one a script may change.
float* FindSetting(PlayerSettings& someSettings, std::string_view aName);
} // namespace PlayerRig
