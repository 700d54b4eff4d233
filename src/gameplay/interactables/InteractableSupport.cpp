/*
 * Small helpers shared by the interactable components. They pull the other object out of a trigger
 * event, test an object for the name "Player", read the Interact press and collect an object's
 * script graph components.
 */
#include "gameplay/interactables/InteractableSupport.h"

#include "engine/InputSystem.h"
#include "gameplay/GameInputNames.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"
#include "scripting/ScriptGraphComponent.h"

namespace InteractableSupport
{
GameObject* OtherObject(const CommonUtilities::Event& anEvent)
{
    const PhysicsActorComponent::EventCollisionEnter* contact = nullptr;
    // Both trigger payload types are read through the EventCollisionEnter pointer they convert to.
    // Any other payload, or a contact without an other actor, yields nullptr.
    if (const auto* enter = std::any_cast<PhysicsActorComponent::EventTriggerEnter>(&anEvent.myPayload))
        contact = enter;
    else if (const auto* exit = std::any_cast<PhysicsActorComponent::EventTriggerExit>(&anEvent.myPayload))
        contact = exit;
    return contact && contact->otherActor ? contact->otherActor->GetOwner() : nullptr;
}

bool IsNamedPlayer(const GameObject* anObject)
{
    // The match is by object name, not by tag, so a player object with any other name does not
    // count.
    return anObject && anObject->GetName() == "Player";
}

bool WasInteractPressed()
{
    const InputSystem* input = InputSystem::Get();
    // Gives false when there is no InputSystem, so a missing input system reads as no press.
    return input && input->IsButtonPressed(GameInput::Interact.Id());
}

std::vector<ScriptGraphComponent*> ScriptComponents(const GameObject& anOwner)
{
    std::vector<ScriptGraphComponent*> scripts;
    // dynamic_cast keeps ScriptGraphComponent and its subclasses, in the owner's component order.
    for (Component* component : anOwner.GetComponents())
    {
        if (auto* script = dynamic_cast<ScriptGraphComponent*>(component))
            scripts.push_back(script);
    }
    return scripts;
}
} // namespace InteractableSupport
