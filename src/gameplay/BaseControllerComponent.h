#pragma once
// The controller base of every entity with a state (the player, the enemies): the current and
// previous state and the flag the animator reads and clears once it has shown a change.

#include "foundation/EntityStateType.h"
#include "scene/Component.h"

#include <string>

class BaseControllerComponent : public Component
{
public:
    BaseControllerComponent();
    ~BaseControllerComponent() override = default;

    // After the Component slots, in this order.
    virtual void SetState(EntityStateType aState) = 0;
    virtual void Reset() = 0;

    // Adds a one-off emitter of the named asset to the owner's first particle system; nothing
    // without one.
    void SpawnParticleEffect(const std::string& anEmitterName);

    EntityStateType GetCurrentState() const { return myCurrentState; }
    EntityStateType GetPreviousState() const { return myPreviousState; }
    bool HasStateChanged() const { return myStateChanged; }
    void SetStateChanged(bool aChanged) { myStateChanged = aChanged; }

protected:
    EntityStateType myCurrentState = EntityStateType::EMPTY;
    EntityStateType myPreviousState = EntityStateType::EMPTY;
    bool myStateChanged = false;
};
