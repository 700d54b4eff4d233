#pragma once
// Factories of what the player collects or uses in the air: the three ability crystals, the final
// chest and the dash bubbles. See
// GameObjectFactories.h.

#include <string_view>

#include "gameplay/population/GameObjectFactories.h"

class GameObject;
struct FactoryInfo;

namespace PickupFactories
{
// The skills a "Skill:" tag of a crystal may name, for the pickup indices 1, 2 and 3.
inline constexpr std::string_view ChrystalSkills[] = {"AirKick", "Slide", "Plunge"};

void CreateChrystal(GameObject* aObject, FactoryInfo* aInfo);
void CreateFinalPickup(GameObject* aObject, FactoryInfo* aInfo);
void CreateDashBubble(GameObject* aObject, FactoryInfo* aInfo);

// What each gives its object (FactoryLevelFacts::myGives).
FactoryGiven ChrystalGives(std::span<const std::string_view> someActorTags);
FactoryGiven FinalPickupGives(std::span<const std::string_view> someActorTags);
FactoryGiven DashBubbleGives(std::span<const std::string_view> someActorTags);
} // namespace PickupFactories
