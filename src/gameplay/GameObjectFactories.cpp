/*
 * Holds the game's table of factory ids and the functions that build each kind of object, and
 * hands it out in two ways: as the raw array with its row count, or by registering every row into
 * a registry. Both read the same constant array, so a row added or removed here shows up in both
 * at once.
 */
#include "gameplay/GameObjectFactories.h"

#include <iterator>

#include "gameplay/CharacterFactories.h"
#include "gameplay/PickupFactories.h"
#include "gameplay/PropFactories.h"
#include "gameplay/TriggerFactories.h"
#include "scene/GameObjectFactoryRegistry.h"

namespace
{
// In the order of the FactoryID list; an id whose components do not exist yet has no row.
constexpr GameObjectFactoryEntry ourFactories[] = {
    {"Camera", &CharacterFactories::CreateCamera},
    {"FreeCamera", &CharacterFactories::CreateFreeCamera},
    {"AnimatedObject", &PropFactories::CreateAnimatedObject},
    {"Player", &CharacterFactories::CreatePlayer},
    {"PatrolTarget", &CharacterFactories::CreatePatrolTarget},
    {"Waypoint", &CharacterFactories::CreateWaypoint},
    {"ParticleSystem", &PropFactories::CreateParticleSystem},
    {"LevelExit", &TriggerFactories::CreateLevelExit},
    {"EventTrigger", &TriggerFactories::CreateEventTrigger},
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

// Returns the array itself, not a copy, with aOutCount set to its row count (19 rows as the table
// stands). The array has static storage, so the pointer stays usable for as long as the program
// runs.
const GameObjectFactoryEntry* GetGameObjectFactoryTable(int& aOutCount)
{
    aOutCount = static_cast<int>(std::size(ourFactories));
    return ourFactories;
}

void RegisterGameObjectFactories(GameObjectFactoryRegistry& aRegistry)
{
    // One Register call per row, in the table's order, passing the id string and the function
    // pointer unchanged.
    for (const GameObjectFactoryEntry& entry : ourFactories)
        aRegistry.Register(entry.myFactoryID, entry.myFunction);
}
