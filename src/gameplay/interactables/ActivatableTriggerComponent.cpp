/*
 * Lets the player start a trigger object's script graphs by pressing Interact while standing
 * inside its physics trigger. OnStart hooks a listener to the owner's physics actor events. Each
 * Update drains the trigger enter and exit events to track whether the object named "Player" is
 * inside. On an Interact press it then runs "BeginEvent" on every script graph component of the
 * owner, and a one-shot trigger goes inactive after a successful run.
 */
#include "gameplay/interactables/ActivatableTriggerComponent.h"

#include "foundation/GameLogCategories.h"
#include "gameplay/interactables/InteractableSupport.h"
#include "physics/EventIds.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"

using Logger::LogLevel;

ActivatableTriggerComponent::ActivatableTriggerComponent()
{
    SetPasses(PassUpdate);
}

void ActivatableTriggerComponent::OnStart()
{
    PhysicsActorComponent* actor = GetOwner()->GetComponent<PhysicsActorComponent>();
    // Without an actor the listener gets no event manager, so myPlayerInside stays false and
    // Update never runs any script.
    if (!actor)
    {
        LogGame.Log(LogLevel::Warning, "[ActivatableTriggerComponent]: Failed to find PhysicsActorComponent!");
        return;
    }
    myListener.SetEventManager(&actor->GetEventManager());
    myListener.Subscribe(physics::EventIds::TriggerEnter);
    myListener.Subscribe(physics::EventIds::TriggerExit);
}

void ActivatableTriggerComponent::Update(float)
{
    CommonUtilities::Event event;
    // An exit clears the flag even while inactive, but an entry only counts while the trigger is
    // active.
    while (myListener.PollEvent(event))
    {
        const bool player = InteractableSupport::IsNamedPlayer(InteractableSupport::OtherObject(event));
        if (event.myId == physics::EventIds::TriggerExit && player)
            myPlayerInside = false;
        else if (event.myId == physics::EventIds::TriggerEnter && player && myActive)
            myPlayerInside = true;
    }

    // The press is checked after the whole queue is drained, so an entry and a press in the same
    // frame still fire.
    if (!myPlayerInside || !myActive || !InteractableSupport::WasInteractPressed())
        return;
    const std::vector<ScriptGraphComponent*> scripts = InteractableSupport::ScriptComponents(*GetOwner());
    if (scripts.empty())
    {
        LogGame.Log(LogLevel::Warning, "No scripts were found attached to the ActivatableTrigger!");
        return;
    }
    for (ScriptGraphComponent* script : scripts)
    {
        const std::shared_ptr<ScriptGraph> graph = script->GetMainGraph();
        // Clearing myActive does not stop the loop, so every graph still runs its entry point in
        // this pass.
        if (graph && graph->RunEntryPoint("BeginEvent") && myOneShot)
            myActive = false;
    }
}
