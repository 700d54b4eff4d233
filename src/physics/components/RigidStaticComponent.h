#pragma once
// An immovable body (level geometry).

#include "physics/components/PhysicsActorComponent.h"

class RigidStaticComponent : public PhysicsActorComponent
{
public:
    void OnAttach(GameObject* aOwner) override;
    // Level geometry rests between moves and events: thousands of bodies cost the steps nothing.
    void PostPhysicsUpdate() override;
    bool AddCollider(ColliderComponent* aCollider) override;
    bool RemoveCollider(ColliderComponent* aCollider) override;
};
