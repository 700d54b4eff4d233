#pragma once
// Factories of the level's decorations and hazards: animated objects, particle effects and the
// electrified floors, the levers, the moving platforms and the swinging axes. See GameObjectFactories.h.

class GameObject;
struct FactoryInfo;

namespace PropFactories
{
void CreateAnimatedObject(GameObject* aObject, FactoryInfo* aInfo);
void CreateParticleSystem(GameObject* aObject, FactoryInfo* aInfo);
void CreateLever(GameObject* aObject, FactoryInfo* aInfo);
void CreateMovingPlatform(GameObject* aObject, FactoryInfo* aInfo);
void CreateSwingingAxe(GameObject* aObject, FactoryInfo* aInfo);
void CreateHazardFloor(GameObject* aObject, FactoryInfo* aInfo);
void CreateHazardFloorNoGlow(GameObject* aObject, FactoryInfo* aInfo);
} // namespace PropFactories
