#include "gameplay/population/GameObjectFactories.h"

#include <iterator>

#include "gameplay/population/CharacterFactories.h"
#include "gameplay/population/PickupFactories.h"
#include "gameplay/population/PropFactories.h"
#include "gameplay/population/TriggerFactories.h"
#include "scene/GameObjectFactoryRegistry.h"

namespace
{
// In the order of the FactoryID list.
constexpr GameObjectFactoryEntry ourFactories[] = {
    {"Camera", &CharacterFactories::CreateCamera},
    {"FreeCamera", &CharacterFactories::CreateFreeCamera},
    {"AnimatedObject", &PropFactories::CreateAnimatedObject},
    {"Player", &CharacterFactories::CreatePlayer},
    {"PatrollingWatcher", &CharacterFactories::CreatePatrollingWatcher},
    {"PatrolTarget", &CharacterFactories::CreatePatrolTarget},
    {"Waypoint", &CharacterFactories::CreateWaypoint},
    {"Lever", &PropFactories::CreateLever},
    {"ParticleSystem", &PropFactories::CreateParticleSystem},
    {"LevelExit", &TriggerFactories::CreateLevelExit},
    {"EventTrigger", &TriggerFactories::CreateEventTrigger},
    {"AudioTrigger", &TriggerFactories::CreateAudioTrigger},
    {"ActivatableTrigger", &TriggerFactories::CreateActivatableTrigger},
    {"AudioSource", &TriggerFactories::CreateAudioSource},
    {"CheckpointTrigger", &TriggerFactories::CreateCheckpointTrigger},
    {"Spawnpoint", &TriggerFactories::CreateSpawnpoint},
    {"DashBubble", &PickupFactories::CreateDashBubble},
    {"MovingPlatform", &PropFactories::CreateMovingPlatform},
    {"SwingingAxe", &PropFactories::CreateSwingingAxe},
    {"HazardFloor", &PropFactories::CreateHazardFloor},
    {"HazardFloorNoGlow", &PropFactories::CreateHazardFloorNoGlow},
    {"Chrystal", &PickupFactories::CreateChrystal},
    {"FinalPickup", &PickupFactories::CreateFinalPickup},
};
} // namespace

const GameObjectFactoryEntry* GetGameObjectFactoryTable(int& aOutCount)
{
    aOutCount = static_cast<int>(std::size(ourFactories));
    return ourFactories;
}

void RegisterGameObjectFactories(GameObjectFactoryRegistry& aRegistry)
{
    for (const GameObjectFactoryEntry& entry : ourFactories)
        aRegistry.Register(entry.myFactoryID, entry.myFunction);
}
