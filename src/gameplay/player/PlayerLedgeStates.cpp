// The states at a ledge: LedgeGrabBegin (the catch), LedgeGrab (hanging, following the ledge) and
// LedgeClimb (the jump up). The catch itself is a move of the air states (PlayerMoves.cpp).

#include "gameplay/player/PlayerControllerComponent.h"

#include "gameplay/GameCameraControllerComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"

#include <algorithm>
#include <cmath>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

// ---- LedgeGrabBegin ----

void PlayerControllerComponent::EnterLedgeGrabBegin(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
    PlaySound("LedgeGrab");
    if (myCameraController)
    {
        myCameraController->CancelPivotLift();
        myCameraController->ReleaseVertical();
        myCameraController->LockLookAhead();
    }
}

void PlayerControllerComponent::UpdateLedgeGrabBegin(const PlayerInput& anInput, float aDeltaTime)
{
    if (HandleLedgeInput(anInput))
        return;
    if (IsClipFinished())
        SetState(State::LedgeGrab, "grab clip over");
    if (myCapsule)
        myCapsule->SetGravityScale(0.0f);
    SetVelocity(Vector3f());
    FollowLedge(aDeltaTime);
}

void PlayerControllerComponent::ExitLedgeGrabBegin(EntityStateType, EntityStateType)
{
    if (myCameraController)
        myCameraController->UnlockLookAhead();
}

bool PlayerControllerComponent::HandleLedgeInput(const PlayerInput& anInput)
{
    Vector3f d;
    if (anInput.myMovement.myPressed)
    {
        // Without a camera object the stick's axes are the world's.
        const Vector2f p = anInput.myPlanar;
        CommonUtilities::Vector4f direction(p.x, 0.0f, p.y, 0.0f);
        if (myCameraObject)
            direction = direction * myCameraObject->GetTransform().GetGlobalMatrix();
        d = Vector3f(direction.x, 0.0f, direction.z).GetNormalized();
    }
    const Vector3f forward = GetOwner()->GetTransform().GetForward();
    if (anInput.myJump.myPressed || (d.Dot(forward) > 0.6f && anInput.myKeyboardMouse))
    {
        SetState(State::LedgeClimb, "climb");
        return true;
    }
    if (d.Dot(forward) < -0.6f)
    {
        // Let go: the ledge test would catch the same ledge again in the next falling frame.
        GameObject* ledge = myLedgeObject;
        SetState(State::Airborne, "let go of the ledge");
        myLetGoLedge = ledge;
        return true;
    }
    return false;
}

// ---- LedgeGrab ----

void PlayerControllerComponent::EnterLedgeGrab(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
}

void PlayerControllerComponent::UpdateLedgeGrab(const PlayerInput& anInput, float aDeltaTime)
{
    if (myCapsule)
        myCapsule->SetGravityScale(0.0f);
    SetVelocity(Vector3f());
    HandleLedgeInput(anInput);
    FollowLedge(aDeltaTime);
}

void PlayerControllerComponent::FollowLedge(float aDeltaTime)
{
    if (!myLedgeObject)
        return;
    const CommonUtilities::Matrix4x4f world = myLedgeObject->GetTransform().GetGlobalMatrix();
    const Vector3f target = world.TransformPoint(myGrabPoint);
    Vector3f d = -world.TransformDirection(myWallDirection);
    d.y = 0.0f;
    d.Normalize();
    const Quaternion targetRotation = QuaternionFromAxisAngle(Vector3f(0.0f, 1.0f, 0.0f), std::atan2(d.x, d.z));
    const float k = std::clamp(std::exp(10.0f * aDeltaTime) - 1.0f, 0.0f, 1.0f);
    Transform& transform = GetOwner()->GetTransform();
    transform.SetPosition(CommonUtilities::Lerp(transform.GetPosition(), target, k));
    transform.SetRotation(Quaternion::Slerp(transform.GetRotation(), targetRotation, k));
}

// ---- LedgeClimb ----

void PlayerControllerComponent::EnterLedgeClimb(EntityStateType, EntityStateType)
{
    myLedgeObject = nullptr;
    PlaySound("Huh");
    PlaySound("LedgeJump");
    AddVelocity(Vector3f(0.0f, mySettings.myLedgeJumpForce, 0.0f));
    Launched();
    myGroundReferenceHeight = PlayerHeight();
    ArmJumpCap(mySettings.myLedgeMaxJumpHeight);
}

void PlayerControllerComponent::UpdateLedgeClimb(const PlayerInput& anInput, float)
{
    // On the way up the capsule's round bottom meets the ledge's rim, which counts as ground: the
    // climb lands once it comes down, on top.
    const bool landing = IsGrounded() && !(GetVelocity().y > 0.0f);
    if (landing && LandEndsAirStep())
        return;
    if (!landing && IsClipFinished())
        SetState(State::Airborne, "climb clip over");
    // The climb steers and buffers as the fall does.
    HandleInputOf(State::Airborne, anInput);
}

void PlayerControllerComponent::ExitLedgeClimb(EntityStateType, EntityStateType aNew)
{
    ForgetAirBuffers(aNew);
}
