// The states of a dash bubble: BubbleEnter (drawn into it), BubbleStasis (held in it) and
// BubbleJump (the dash out of it).

#include "gameplay/player/PlayerControllerComponent.h"

#include "audio/components/SoundComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

// ---- BubbleEnter ----

void PlayerControllerComponent::EnterBubbleEnter(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
    // Look-ahead is locked and vertical following released while in the bubble; ExitBubbleStasis
    // unlocks look-ahead and holds vertical again.
    if (myCameraController)
    {
        myCameraController->LockLookAhead();
        myCameraController->ReleaseVertical();
    }
    SetVelocity(Vector3f());
    if (myMovement)
    {
        // The target handed to EnterBubble is 100 units below the bubble's position; with no
        // bubble it is 100 below the origin.
        myMovement->EnterBubble(GetOwner()->GetTransform().GetPosition(),
                                (myDashBubble ? myDashBubble->GetTransform().GetPosition() : Vector3f()) -
                                    Vector3f(0.0f, 100.0f, 0.0f));
    }
    // Entering a bubble refills the air kicks to 3, as a landing does.
    myAirKickCharges = 3;
    if (SoundComponent* bubbleSound = myDashBubble ? myDashBubble->GetComponent<SoundComponent>() : nullptr)
    {
        bubbleSound->PlaySound("BubbleEnter");
        bubbleSound->PlaySound("BubbleInside");
        bubbleSound->StopSound("BubbleAmbience");
    }
}

void PlayerControllerComponent::UpdateBubbleEnter(const PlayerInput&, float)
{
    // Gravity is zeroed in every frame of the draw-in and of the stasis, not once on entry.
    if (myCapsule)
        myCapsule->SetGravityScale(0.0f);
    // The player counts as arrived within 10 units: the squared distance is compared with 100.
    if (myMovement &&
        CommonUtilities::DistanceSqr(GetOwner()->GetTransform().GetPosition(), myMovement->GetBubbleTarget()) < 100.0f)
        SetState(State::BubbleStasis, "reached the bubble");
}

// ---- BubbleStasis ----

void PlayerControllerComponent::EnterBubbleStasis(EntityStateType, EntityStateType)
{
    SetVelocity(Vector3f());
    // Stasis snaps the player onto the target, closing the last few units of the approach.
    if (myMovement)
        GetOwner()->GetTransform().SetPosition(myMovement->GetBubbleTarget());
}

void PlayerControllerComponent::UpdateBubbleStasis(const PlayerInput& anInput, float)
{
    if (myCapsule)
        myCapsule->SetGravityScale(0.0f);
    HandleBubbleInput(anInput);
}

void PlayerControllerComponent::ExitBubbleStasis(EntityStateType, EntityStateType)
{
    if (myCameraController)
    {
        myCameraController->UnlockLookAhead();
        myCameraController->HoldVertical();
    }
}

bool PlayerControllerComponent::HandleBubbleInput(const PlayerInput& anInput)
{
    // Jump leaves through BubbleJump, which sets the BubbleJump state itself; otherwise the stick
    // only steers.
    if (anInput.myJump.myPressed)
    {
        BubbleJump();
        return true;
    }
    return Steer(anInput.myPlanar);
}

// ---- BubbleJump ----

void PlayerControllerComponent::BubbleJump()
{
    if (myCameraController)
    {
        myCameraController->HoldVertical();
        myCameraController->LiftPivot(myCameraLift);
    }
    const Vector2f p = myInput.myPlanar;
    // With stick input the player turns to the camera-relative stick direction and is pushed along
    // the new facing; without it the dash is purely vertical.
    if (p.x != 0.0f || p.y != 0.0f)
    {
        const Vector2f q = p.GetNormalized();
        LookAlong(CameraRight() * q.x + CameraForward() * q.y);
        AddVelocity(GetOwner()->GetTransform().GetForward() * mySettings.myBubbleDashHorizontalForce);
    }
    AddVelocity(Vector3f(0.0f, mySettings.myBubbleDashVerticalForce, 0.0f));
    Launched();
    if (myDashBubble)
    {
        if (DashBubbleComponent* bubble = myDashBubble->GetComponent<DashBubbleComponent>())
            bubble->Pop();
        if (SoundComponent* sound = myDashBubble->GetComponent<SoundComponent>())
            sound->PlaySound("BubbleJump");
    }
    // The jump cap is armed after the state change, with myMaxJumpHeight as for a normal jump.
    SetState(State::BubbleJump, "bubble jump");
    ArmJumpCap(mySettings.myMaxJumpHeight);
}

void PlayerControllerComponent::EnterBubbleJump(EntityStateType, EntityStateType)
{
    StartTrail();
    PlaySound("Launch");
    if (SoundComponent* bubbleSound = myDashBubble ? myDashBubble->GetComponent<SoundComponent>() : nullptr)
    {
        bubbleSound->StopSound("BubbleEnter");
        bubbleSound->StopSound("BubbleInside");
    }
    // BubbleJump has already popped the bubble; its sounds are stopped first and only then is the
    // pointer cleared.
    myDashBubble = nullptr;
    // The take-off height becomes the ground reference, as in EnterJump.
    myGroundReferenceHeight = PlayerHeight();
}

void PlayerControllerComponent::UpdateBubbleJump(const PlayerInput& anInput, float)
{
    FrameAirborneCamera();
    // As with the air kick, no minimum air time guards this landing test.
    if (IsGrounded() && LandEndsAirStep())
        return;
    HandleBubbleJumpInput(anInput);
    // When the dash clip ends, control passes to the ordinary fall.
    if (IsClipFinished())
        SetState(State::Airborne, "bubble jump clip over");
}

void PlayerControllerComponent::ExitBubbleJump(EntityStateType, EntityStateType)
{
    StopTrail();
}

bool PlayerControllerComponent::HandleBubbleJumpInput(const PlayerInput& anInput)
{
    // Here the plunge needs no unlock check, unlike the other air states.
    if (anInput.mySlide.myPressed)
    {
        SetState(State::PlungeChannel, "slide pressed in the bubble jump");
        return true;
    }
    if (myAirKickUnlocked && anInput.myJump.myPressed && myAirKickCharges > 0)
    {
        AirKick();
        return true;
    }
    return Steer(anInput.myPlanar);
}
