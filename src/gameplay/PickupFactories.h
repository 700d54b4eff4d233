#pragma once
// Factories of what the player collects: the three ability crystals and the final chest. See
// GameObjectFactories.h.

class GameObject;
struct FactoryInfo;

namespace PickupFactories
{
void CreateChrystal(GameObject* aObject, FactoryInfo* aInfo);
void CreateFinalPickup(GameObject* aObject, FactoryInfo* aInfo);
} // namespace PickupFactories
