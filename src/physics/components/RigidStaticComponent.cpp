/*
 * Gives the owner an immovable physics body. OnAttach creates it at the start pose and hands it to
 * the base; the collider methods register with the base, then attach or detach the collider's
 * shape. After each physics step the component rests its fixed-step slots.
 */
#include "physics/components/RigidStaticComponent.h"

#include "physics/RigidStatic.h"
#include "physics/Scene.h"
#include "physics/components/ColliderComponent.h"
#include "scene/GameObject.h"

#include <cstdint>
#include <string>

void RigidStaticComponent::OnAttach(GameObject* /*aOwner*/)
{
    physics::Scene* world = GetPhysicsSceneOrWarn();
    if (world == nullptr)
        return;
    physics::RigidStaticDesc desc;
    // The name is shared with dynamic bodies; level data and tools know it so.
    desc.name = "RigidDynamic - " + std::to_string(reinterpret_cast<std::uint64_t>(this));
    desc.rigidBodyFlags = 0;
    desc.actorFlags = 5;
    GetStartPose(desc.position, desc.rotation);
    physics::RigidStatic* actor = nullptr;
    // On failure no actor is bound, and the collider methods return false.
    if (!world->CreateRigidStatic(actor, desc))
        return;
    SetActor(actor);
    physics::Object::Release(&actor);
}

void RigidStaticComponent::PostPhysicsUpdate()
{
    PhysicsActorComponent::PostPhysicsUpdate();
    // Runs after the base's post-physics work, so that work still happens in the step in which the
    // component goes to rest.
    RestWhenIdle();
}

bool RigidStaticComponent::AddCollider(ColliderComponent* aCollider)
{
    if (!PhysicsActorComponent::AddCollider(aCollider))
        return false;
    // Shape attachment only needs the rigid-actor interface.
    auto* actor = static_cast<physics::RigidActor*>(GetActor());
    return actor != nullptr && actor->AttachShape(aCollider->GetShape());
}

bool RigidStaticComponent::RemoveCollider(ColliderComponent* aCollider)
{
    if (!PhysicsActorComponent::RemoveCollider(aCollider))
        return false;
    auto* actor = static_cast<physics::RigidActor*>(GetActor());
    return actor != nullptr && actor->DetachShape(aCollider->GetShape());
}
