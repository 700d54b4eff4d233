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
    {"FreeCamera", &CharacterFactories::CreateFreeCamera},
    {"AnimatedObject", &PropFactories::CreateAnimatedObject},
    {"PatrolTarget", &CharacterFactories::CreatePatrolTarget},
    {"Waypoint", &CharacterFactories::CreateWaypoint},
    {"ParticleSystem", &PropFactories::CreateParticleSystem},
    {"EventTrigger", &TriggerFactories::CreateEventTrigger},
    {"AudioSource", &TriggerFactories::CreateAudioSource},
    {"CheckpointTrigger", &TriggerFactories::CreateCheckpointTrigger},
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
