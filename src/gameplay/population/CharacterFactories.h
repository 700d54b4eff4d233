#pragma once
// Factories of the characters, the data objects that guide movers, and the cameras. Each turns a
// freshly populated level actor into its kind of game object; see GameObjectFactories.h.

#include "gameplay/population/GameObjectFactories.h"

class GameObject;
struct FactoryInfo;

namespace CharacterFactories
{
void CreateCamera(GameObject* aObject, FactoryInfo* aInfo);
void CreateFreeCamera(GameObject* aObject, FactoryInfo* aInfo);
void CreatePlayer(GameObject* aObject, FactoryInfo* aInfo);
void CreatePatrollingWatcher(GameObject* aObject, FactoryInfo* aInfo);
void CreatePatrolTarget(GameObject* aObject, FactoryInfo* aInfo);
void CreateWaypoint(GameObject* aObject, FactoryInfo* aInfo);

// What each gives its object (FactoryLevelFacts::myGives).
FactoryGiven CameraGives(std::span<const std::string_view> someActorTags);
FactoryGiven PlayerGives(std::span<const std::string_view> someActorTags);
FactoryGiven PatrollingWatcherGives(std::span<const std::string_view> someActorTags);
FactoryGiven PatrolTargetGives(std::span<const std::string_view> someActorTags);
FactoryGiven WaypointGives(std::span<const std::string_view> someActorTags);
} // namespace CharacterFactories
