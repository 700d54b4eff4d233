#pragma once
// An immovable body (level geometry).

#include "physics/components/PhysicsActorComponent.h"

class RigidStaticComponent : public PhysicsActorComponent
{
public:
    void OnAttach(GameObject* aOwner) override;
    bool AddCollider(ColliderComponent* aCollider) override;
    bool RemoveCollider(ColliderComponent* aCollider) override;
};
