#pragma once
// Factories of what the player collects or uses in the air: the three ability crystals, the final
// chest and the dash bubbles. See
// GameObjectFactories.h.

class GameObject;
struct FactoryInfo;

namespace PickupFactories
{
void CreateChrystal(GameObject* aObject, FactoryInfo* aInfo);
void CreateFinalPickup(GameObject* aObject, FactoryInfo* aInfo);
void CreateDashBubble(GameObject* aObject, FactoryInfo* aInfo);
} // namespace PickupFactories
