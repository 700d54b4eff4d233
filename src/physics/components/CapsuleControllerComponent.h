#pragma once
// The player's character controller. The player's movement code owns the velocity; this component
// adds gravity, moves the controller by the gathered displacement once per fixed step, takes out
// the part of the velocity that runs into what the capsule touched, keeps a ground normal for
// slopes and moves the owner smoothly between steps.

#include "foundation/Event.h"
#include "foundation/Vector.h"
#include "physics/components/PhysicsActorComponent.h"

namespace physics
{
class CapsuleController;
} // namespace physics

class CapsuleControllerComponent : public PhysicsActorComponent
{
public:
    CapsuleControllerComponent() { SetPasses(GetPasses() | PassUpdate); }
    ~CapsuleControllerComponent() override;

    void OnAttach(GameObject* aOwner) override;
    void Update(float aDeltaTime) override;
    void FixedUpdate() override;
    void PostPhysicsUpdate() override;

    CommonUtilities::Vector3f& GetVelocity() { return myVelocity; }
    void SetVelocity(const CommonUtilities::Vector3f& aVelocity) { myVelocity = aVelocity; }
    void AddVelocity(const CommonUtilities::Vector3f& aVelocity) { myVelocity += aVelocity; }
    // x and z of the velocity; its y stays.
    void SetHorizontalVelocity(const CommonUtilities::Vector2f& aVelocity);
    void SetGravityScale(float aScale) { myGravityScale = aScale; }
    float GetGravityScale() const { return myGravityScale; }
    bool IsGrounded() const;
    CommonUtilities::Vector3f& GetGroundNormal() { return myGroundNormal; }
    // The vector turned by the rotation that carries the up direction onto the ground normal.
    CommonUtilities::Vector3f RotateToGroundNormal(const CommonUtilities::Vector3f& aVector) const;
    CommonUtilities::Vector3f GetUpDirection() const;
    float GetHeight() const;
    float GetRadius() const;
    void SetHeight(float aHeight);
    void SetRadius(float aRadius);
    void SetStepOffset(float aStepOffset);
    void SetLayer(int aLayer);
    // Anchor 0 keeps the capsule's bottom (and the owner's origin on it), 1 keeps its centre.
    void Resize(float aHeight, float aRadius, float aAnchor);

    physics::CapsuleController* GetController() const { return myController; }
    const CommonUtilities::Vector3f& GetStepDisplacement() const { return myStepDisplacement; }
    // The movement gathered since the last fixed step, which the next step moves the controller by.
    const CommonUtilities::Vector3f& GetDisplacement() const { return myDisplacement; }
    // For an owner placed anew (a respawn): the last step's movement and the one gathered for the
    // next belong to the old place, and carried on they would walk the owner off the new one.
    void ForgetMovement()
    {
        myStepDisplacement = {};
        myDisplacement = {};
    }

private:
    void FindGroundNormal();
    void CorrectVelocity();

    physics::CapsuleController* myController = nullptr;
    CommonUtilities::TEventListener myContactListener;
    CommonUtilities::TEventListener myGroundedListener;
    float myGravityScale = 1.0f;
    CommonUtilities::Vector3f myVelocity;
    CommonUtilities::Vector3f myDisplacement;
    CommonUtilities::Vector3f myPositionBeforeMove;
    CommonUtilities::Vector3f myStepDisplacement;
    CommonUtilities::Vector3f myGroundNormal;
};
