#pragma once
// Turns its object's physics contacts into a named game event: every time something enters the
// object's trigger volume or collides with it, the configured event (name hashed to its id, with
// the configured payload) is posted on the global event manager.

#include <any>
#include <cstddef>
#include <string>

#include "foundation/Event.h"
#include "scene/Component.h"

class EventTriggerComponent : public Component
{
public:
    EventTriggerComponent() { SetPasses(PassUpdate); }
    ~EventTriggerComponent() override;

    // Binds to the first physics actor component of the object; without one, warns and stays
    // silent for good.
    void OnStart() override;
    // Posts once per contact reported since the last update.
    void Update(float aDeltaTime) override;

    // The id is hashed from the name each time an event is posted.
    void SetEventName(const char* aText, std::size_t aLength);
    const std::string& GetEventName() const { return myEventName; }
    // Takes the payload; the argument is left empty.
    void SetPayload(std::any&& aPayload);
    const std::any& GetPayload() const { return myPayload; }

private:
    // Destroyed last: the name and payload go first, then the link to the actor's events.
    CommonUtilities::TEventListener myListener;
    std::string myEventName = "Unset";
    std::any myPayload;
};
