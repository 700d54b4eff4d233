#pragma once
// Factories of the level's decorations and hazards: animated objects, particle effects and the
// electrified floors, the levers, the moving platforms and the swinging axes. See GameObjectFactories.h.

#include "gameplay/population/GameObjectFactories.h"

class GameObject;
struct FactoryInfo;

namespace PropFactories
{
// The animated object's tags: "Model: <SK_ model>", "Animation: <A_ animation>", "Material: <M_
// material>" for every slot and "Looping: false" to play the clip once.
inline constexpr FactoryKeyTag AnimatedObjectTags[] = {
    {"Model", FactoryTagValue::AnimatedModel, true},
    {"Animation", FactoryTagValue::Animation, true},
    {"Material", FactoryTagValue::Material, false},
    {"Looping", FactoryTagValue::Boolean, false},
};

void CreateAnimatedObject(GameObject* aObject, FactoryInfo* aInfo);
void CreateParticleSystem(GameObject* aObject, FactoryInfo* aInfo);
void CreateLever(GameObject* aObject, FactoryInfo* aInfo);
void CreateMovingPlatform(GameObject* aObject, FactoryInfo* aInfo);
void CreateSwingingAxe(GameObject* aObject, FactoryInfo* aInfo);
void CreateHazardFloor(GameObject* aObject, FactoryInfo* aInfo);
void CreateHazardFloorNoGlow(GameObject* aObject, FactoryInfo* aInfo);

// What each gives its object (FactoryLevelFacts::myGives).
FactoryGiven ParticleSystemGives(std::span<const std::string_view> someActorTags);
FactoryGiven LeverGives(std::span<const std::string_view> someActorTags);
FactoryGiven MovingPlatformGives(std::span<const std::string_view> someActorTags);
} // namespace PropFactories
