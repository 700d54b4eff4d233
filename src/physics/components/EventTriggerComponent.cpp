/*
 * Listens to the physics events of the physics actor component on its own object, and posts the
 * configured global event for each entry reported.
 */
#include "physics/components/EventTriggerComponent.h"

#include "foundation/EngineLogCategories.h"
#include "foundation/StringHash.h"
#include "physics/EventIds.h"
#include "physics/components/PhysicsActorComponent.h"
#include "scene/GameObject.h"

EventTriggerComponent::~EventTriggerComponent() = default;

void EventTriggerComponent::OnStart()
{
    // Only the owner itself is searched, not its ancestors.
    PhysicsActorComponent* actor = GetOwner()->GetComponent<PhysicsActorComponent>();
    if (actor == nullptr)
    {
        LogEngine.Log(Logger::LogLevel::Warning, "[EventTriggerComponent]: Failed to find PhysicsActorComponent!");
        return;
    }
    myListener.SetEventManager(&actor->GetEventManager());
    myListener.Subscribe(physics::EventIds::TriggerEnter);
    myListener.Subscribe(physics::EventIds::CollisionEnter);
}

void EventTriggerComponent::Update(float)
{
    CommonUtilities::Event event;
    // Drains every event queued since the last update. Ids other than the two entry events are
    // skipped.
    while (myListener.PollEvent(event))
    {
        if (event.myId != physics::EventIds::CollisionEnter && event.myId != physics::EventIds::TriggerEnter)
            continue;
        // No debounce: every entry posts again.
        CommonUtilities::TGlobalEventManager::Get()->QueueEvent(CommonUtilities::TStringHash<char>(myEventName),
                                                                myPayload);
    }
}

void EventTriggerComponent::SetEventName(const char* aText, std::size_t aLength)
{
    // A null text gives an empty name whatever the length. Otherwise aLength characters are
    // copied, so aLength must not exceed the text.
    myEventName.assign(aText != nullptr ? aText : "", aText != nullptr ? aLength : 0);
}

void EventTriggerComponent::SetPayload(std::any&& aPayload)
{
    myPayload = std::move(aPayload);
    // A moved-from std::any is left in an unspecified state; reset makes it empty.
    aPayload.reset();
}
