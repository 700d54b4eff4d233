#pragma once
// A body the simulation moves (falls, is pushed) or, when kinematic, one the game moves and that
// pushes and carries others.

#include "physics/components/PhysicsActorComponent.h"

class RigidDynamicComponent : public PhysicsActorComponent
{
public:
    RigidDynamicComponent() { SetPasses(GetPasses() | PassUpdate); }
    ~RigidDynamicComponent() override;

    void OnAttach(GameObject* aOwner) override;
    void Update(float aDeltaTime) override;
    void FixedUpdate() override;
    void PostPhysicsUpdate() override;
    bool AddCollider(ColliderComponent* aCollider) override;
    bool RemoveCollider(ColliderComponent* aCollider) override;

    // Kinematic: the body travels there during the next step; simulated: it jumps there.
    void SetPosition(const CommonUtilities::Vector3f& aPosition);
    // The platform's start (true) or stop (false) sounds on the owner's SoundComponent; a lever
    // platform also says its voice line when it first starts, so each lever is announced once.
    void SetMoving(bool aIsMoving);
    void SetIncrementLever() { myIncrementLever = true; }
    bool IsIncrementLever() const { return myIncrementLever; }
    bool IsKinematic() const;

private:
    void OnKinematicChanged() override;

    CommonUtilities::TEventListener myPoseListener;
    CommonUtilities::Vector3f myVelocity;
    CommonUtilities::Vector3f myAngularVelocity;
    bool myIncrementLever = false;
    bool myLeverAnnounced = false;
};
