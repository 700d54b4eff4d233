#pragma once
// Shared behaviour of the components that own one actor of the scene's physics world: keeps the
// actor's pose and the owner's transform in step around each fixed step, records the colliders
// whose shapes make up the actor, and re-posts the actor's simulation events on a manager of its
// own where gameplay components listen.

#include "foundation/Event.h"
#include "foundation/Matrix4x4.h"
#include "foundation/Quaternion.h"
#include "foundation/Vector.h"
#include "scene/Component.h"

#include <vector>

class ColliderComponent;

namespace physics
{
class Actor;
class Scene;
} // namespace physics

class PhysicsActorComponent : public Component
{
public:
    struct EventCollisionEnter
    {
        ColliderComponent* collider = nullptr;
        ColliderComponent* otherCollider = nullptr;
        PhysicsActorComponent* otherActor = nullptr;
    };
    struct EventCollisionExit : EventCollisionEnter
    {
    };
    struct EventTriggerEnter : EventCollisionEnter
    {
    };
    struct EventTriggerExit : EventCollisionEnter
    {
    };
    struct EventContactPoint
    {
        ColliderComponent* collider = nullptr;
        ColliderComponent* otherCollider = nullptr;
        PhysicsActorComponent* otherActor = nullptr;
        CommonUtilities::Vector3f position;
        CommonUtilities::Vector3f normal; // towards the receiving actor
        CommonUtilities::Vector3f impulse;
    };

    PhysicsActorComponent() { SetPasses(FixedStepPasses); }
    ~PhysicsActorComponent() override;

    void OnStart() override;
    void FixedUpdate() override;
    void PostPhysicsUpdate() override;

    virtual bool AddCollider(ColliderComponent* aCollider);
    virtual bool RemoveCollider(ColliderComponent* aCollider);

    CommonUtilities::TEventManager& GetEventManager() { return myEventManager; }
    physics::Actor* GetActor() const { return myActor; }
    // Takes a counted reference to the new actor and names this component its user.
    void SetActor(physics::Actor* aActor);
    const CommonUtilities::Vector3f& GetOffset() const { return myOffset; }
    void SetOffset(const CommonUtilities::Vector3f& aOffset) { myOffset = aOffset; }
    void SetKinematic(bool aIsKinematic);
    const std::vector<ColliderComponent*>& GetColliders() const { return myColliders; }

    bool HasTransformChanged() const;
    void UpdateTransformSnapshot();

    // Colliders that keep a pointer to this component are told when it goes, so that a collider
    // outliving its actor component never reaches a freed one.
    void AddDependentCollider(ColliderComponent* aCollider);
    // The collider goes: it is forgotten without touching the actor.
    void ForgetCollider(ColliderComponent* aCollider);

protected:
    // Null (with a warning naming the owner) when the owner's scene has no physics world.
    physics::Scene* GetPhysicsSceneOrWarn() const;
    // Places the actor at the owner's pose when the owner moved since the snapshot.
    void PushPose();
    // Where a new actor starts: the owner's pose when it is finite, else the origin. Bodies made
    // all at one spot would cost the broadphase a test of every pair when their shapes arrive.
    void GetStartPose(CommonUtilities::Vector3f& aOutPosition, Quaternion& aOutRotation) const;
    // Copies the actor's events into this component's manager and dispatches it.
    void RepostEvents();
    // Kinematic state changed: the subclass drops what no longer fits.
    virtual void OnKinematicChanged() {}
    // Rests when the owner has not moved since the last push and no event waits: an event posted to
    // the actor wakes the component again.
    void RestWhenIdle();

    // The fields every fixed step reads come first, to share cache lines: thousands of actors are
    // visited per step.
    physics::Actor* myActor = nullptr;
    CommonUtilities::Matrix4x4<float> myTransformSnapshot;
    CommonUtilities::Vector3f myOffset;
    Quaternion myRotationOffset;
    CommonUtilities::TEventManager myEventManager;
    CommonUtilities::TEventListener myListener;
    std::vector<ColliderComponent*> myColliders;
    std::vector<ColliderComponent*> myDependentColliders;
};
