#pragma once
// Factories of the invisible volumes and markers: event and checkpoint triggers, spawn points,
// level exits, audio and activatable triggers and the sound sources that audio triggers start. See GameObjectFactories.h.

#include "gameplay/population/GameObjectFactories.h"

class GameObject;
struct FactoryInfo;

namespace TriggerFactories
{
void CreateEventTrigger(GameObject* aObject, FactoryInfo* aInfo);
void CreateCheckpointTrigger(GameObject* aObject, FactoryInfo* aInfo);
void CreateAudioTrigger(GameObject* aObject, FactoryInfo* aInfo);
void CreateActivatableTrigger(GameObject* aObject, FactoryInfo* aInfo);
void CreateAudioSource(GameObject* aObject, FactoryInfo* aInfo);
void CreateLevelExit(GameObject* aObject, FactoryInfo* aInfo);
void CreateSpawnpoint(GameObject* aObject, FactoryInfo* aInfo);

// What each gives its object (FactoryLevelFacts::myGives).
FactoryGiven AudioTriggerGives(std::span<const std::string_view> someActorTags);
FactoryGiven ActivatableTriggerGives(std::span<const std::string_view> someActorTags);
FactoryGiven AudioSourceGives(std::span<const std::string_view> someActorTags);
} // namespace TriggerFactories
