#pragma once
// A volume in which the player's "Interact" starts "BeginEvent" on every script graph of the
// trigger's object, once.

#include "foundation/Event.h"
#include "scene/Component.h"

class ActivatableTriggerComponent : public Component
{
public:
    ActivatableTriggerComponent();
    ~ActivatableTriggerComponent() override = default;

    void OnStart() override;
    void Update(float aDeltaTime) override;

    bool IsActive() const { return myActive; }
    bool IsPlayerInside() const { return myPlayerInside; }

private:
    CommonUtilities::TEventListener myListener;
    bool myActive = true;
    bool myPlayerInside = false;
    bool myOneShot = true;
};
