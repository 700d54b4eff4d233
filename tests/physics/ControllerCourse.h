#pragma once
// The course the character controller is tested on: the scenario fixture's floor and whatever a
// test adds, the player's capsule (radius 25, height 80, step offset 10, contact offset 0.1,
// slope 45°, easy climbing) and a walker that moves it once per 1/30 s step with gravity, as the
// controller component will.

#include "PhysicsTestSupport.h"

#include "physics/CapsuleController.h"

#include <cmath>
#include <numbers>

namespace PhysicsTest
{
class ControllerCourse : public PhysicsScenario
{
protected:
    static constexpr float Dt = 1.0f / 30.0f;
    static constexpr float Gravity = 1964.0f;

    void SetUp() override
    {
        PhysicsScenario::SetUp();
        myFloor = AddFloor();
    }

    void TearDown() override
    {
        for (physics::CapsuleController*& controller : myControllers)
            physics::Object::Release(&controller);
        PhysicsScenario::TearDown();
    }

    physics::CapsuleControllerDesc PlayerDesc() const
    {
        physics::CapsuleControllerDesc desc;
        desc.radius = 25.0f;
        desc.height = 80.0f;
        desc.stepOffset = 10.0f;
        desc.contactOffset = 0.1f;
        desc.slopeAngle = std::numbers::pi_v<float> / 4.0f;
        desc.climbingMode = physics::ClimbingMode::Easy;
        desc.material = myEngine.GetDefaultMaterial();
        return desc;
    }

    // A controller whose foot is at aFoot.
    physics::CapsuleController* AddPlayer(const Vector3f& aFoot, const physics::CapsuleControllerDesc& aDesc)
    {
        physics::CapsuleController* controller = nullptr;
        physics::Shape* capsule = nullptr;
        EXPECT_TRUE(myScene->CreateCapsuleController(controller, capsule, aDesc));
        if (!controller)
            return nullptr;
        myControllers.push_back(controller);
        myShapes.push_back(capsule);
        controller->SetPosition(aFoot + Vector3f(0.0f, aDesc.height * 0.5f + aDesc.radius + aDesc.contactOffset, 0.0f));
        myFallSpeed = 0.0f;
        return controller;
    }
    physics::CapsuleController* AddPlayer(const Vector3f& aFoot) { return AddPlayer(aFoot, PlayerDesc()); }

    // One fixed step: the move at this horizontal velocity (cm/s) with gravity, then the scene step.
    void Walk(physics::CapsuleController* aController, const Vector3f& aVelocity, float aJumpSpeed = 0.0f)
    {
        if (aController->IsGrounded())
            myFallSpeed = aJumpSpeed;
        myFallSpeed -= Gravity * Dt;
        aController->Move(Vector3f(aVelocity.x, aVelocity.y + myFallSpeed, aVelocity.z) * Dt, 0.001f, Dt);
        if (aController->GetCollisionFlags() & physics::ControllerCollisionFlags::Up)
            myFallSpeed = std::min(myFallSpeed, 0.0f);
        ASSERT_TRUE(myScene->Step());
    }
    void WalkFor(physics::CapsuleController* aController, const Vector3f& aVelocity, int aSteps)
    {
        for (int i = 0; i < aSteps; ++i)
            Walk(aController, aVelocity);
    }

    // A static box given by its min and max corners (cm).
    physics::RigidStatic* AddBlock(const Vector3f& aMin, const Vector3f& aMax)
    {
        physics::RigidStatic* block = AddStatic((aMin + aMax) * 0.5f);
        EXPECT_TRUE(block->AttachShape(MakeBox((aMax - aMin) * 0.5f)));
        return block;
    }

    // A ramp rising along +x from (aStartX, 0) at aDegrees, 20 cm thick and 400 cm wide.
    physics::RigidStatic* AddRamp(float aStartX, float aDegrees)
    {
        const float angle = aDegrees * std::numbers::pi_v<float> / 180.0f;
        const float halfLength = 400.0f;
        const float halfThickness = 10.0f;
        physics::RigidStaticDesc desc;
        desc.position = {aStartX + halfLength * std::cos(angle) + halfThickness * std::sin(angle),
                         halfLength * std::sin(angle) - halfThickness * std::cos(angle), 0.0f};
        desc.rotation = Quaternion::CreateFromAxisAngle({0.0f, 0.0f, 1.0f}, angle);
        physics::RigidStatic* ramp = nullptr;
        EXPECT_TRUE(myScene->CreateRigidStatic(ramp, desc));
        myActors.push_back(ramp);
        EXPECT_TRUE(ramp->AttachShape(MakeBox({halfLength, halfThickness, 200.0f})));
        return ramp;
    }

    // A kinematic box platform whose top is at aTop.
    physics::RigidDynamic* AddPlatform(const Vector3f& aTopCentre, const Vector3f& aHalfExtents)
    {
        return DropBox(aTopCentre - Vector3f(0.0f, aHalfExtents.y, 0.0f), aHalfExtents,
                       physics::RigidBodyFlags::Kinematic);
    }

    static float FootHeight(const physics::CapsuleController* aController) { return aController->GetFootPosition().y; }

    physics::RigidStatic* myFloor = nullptr;
    std::vector<physics::CapsuleController*> myControllers;
    float myFallSpeed = 0.0f;
};
} // namespace PhysicsTest
