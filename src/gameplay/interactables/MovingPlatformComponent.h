#pragma once
// A kinematic platform that moves at its speed towards its start or its end position.

#include "foundation/Vector.h"
#include "scene/Component.h"

class RigidDynamicComponent;

class MovingPlatformComponent : public Component
{
public:
    MovingPlatformComponent();
    ~MovingPlatformComponent() override = default;

    void OnAttach(GameObject* aOwner) override;
    void OnStart() override;
    void Update(float aDeltaTime) override;

    void SetEndPosition(const CommonUtilities::Vector3f& aPosition) { myEndPosition = aPosition; }
    void SetSpeed(float aSpeed) { mySpeed = aSpeed; }
    void SetMoveToStart(bool aMoveToStart) { myMoveToStart = aMoveToStart; }

    const CommonUtilities::Vector3f& GetStartPosition() const { return myStartPosition; }
    const CommonUtilities::Vector3f& GetEndPosition() const { return myEndPosition; }

private:
    CommonUtilities::Vector3f myStartPosition; // world, cm
    CommonUtilities::Vector3f myEndPosition;   // world, cm
    RigidDynamicComponent* myRigidBody = nullptr;
    float mySpeed = 100.0f; // cm/s
    bool myMoveToStart = true;
};
