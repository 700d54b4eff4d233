#pragma once
// What the lever and the triggers share: the other object of a physics trigger event, the
// "Interact" press and the owner's script graphs in component order.

#include "foundation/Event.h"

#include <vector>

class GameObject;
class ScriptGraphComponent;

namespace InteractableSupport
{
// The object whose actor entered or left; null for another payload or no actor.
GameObject* OtherObject(const CommonUtilities::Event& anEvent);
bool IsNamedPlayer(const GameObject* anObject);
bool WasInteractPressed();
std::vector<ScriptGraphComponent*> ScriptComponents(const GameObject& anOwner);
} // namespace InteractableSupport
