// The slide and the plunge: Sliding and its SlideJump; PlungeChannel (held in the air), Plunge (the
// drop), PlungeFinish (the slam) and PlungeJump (the jump out of the slam).

#include "gameplay/player/PlayerControllerComponent.h"

#include "foundation/GameLogCategories.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "physics/components/CapsuleControllerComponent.h"

#include <algorithm>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

// ---- Sliding ----

void PlayerControllerComponent::EnterSliding(EntityStateType, EntityStateType)
{
    // The step offset and capsule size set here are restored in ExitSliding (myStepHeight,
    // ResizeCapsule(2.0f)).
    StartTrail();
    PlaySound("Slide");
    if (myCapsule)
        myCapsule->SetStepOffset(0.0f);
    ResizeCapsule(0.5f);
}

void PlayerControllerComponent::UpdateSliding(const PlayerInput& anInput, float)
{
    // Input runs first and may already have started a slide jump, which is why the state is
    // checked again before ending the slide.
    const bool hadInput = HandleSlideInput(anInput);
    if (myCurrentState == State::Sliding && myStateTime >= mySettings.mySlideDuration)
    {
        // While standing is blocked, the slide runs past its duration and the test repeats each
        // frame.
        if (IsStandUpBlocked())
            LogGame.Log(Logger::LogLevel::Log, "Failed to stand up, continue sliding!");
        else if (IsGrounded())
            SetState(hadInput ? State::Walking : State::Idle, "slide over on the ground");
        else
            SetState(State::Airborne, "slide over without ground");
    }
}

void PlayerControllerComponent::ExitSliding(EntityStateType, EntityStateType aNew)
{
    // The trail carries on into SlideJump and is stopped in ExitSlideJump.
    if (aNew != State::SlideJump)
        StopTrail();
    if (myCapsule)
        myCapsule->SetStepOffset(mySettings.myStepHeight);
    ResizeCapsule(2.0f);
}

bool PlayerControllerComponent::HandleSlideInput(const PlayerInput& anInput)
{
    // A jump takes priority over steering. The return value tells callers whether any input was
    // used.
    if (anInput.myJump.myPressed)
    {
        SlideJump();
        return true;
    }
    return Steer(anInput.myPlanar);
}

// ---- SlideJump ----

void PlayerControllerComponent::SlideJump()
{
    if (myCameraController)
    {
        myCameraController->HoldVertical();
        myCameraController->LiftPivot(myCameraLift);
    }
    // Zeroing only the vertical part makes the jump height the same however fast the slide was
    // falling. For example, a velocity of (3, -2, 5) becomes (3, 0, 5) before the force is added.
    myInputLock = mySettings.mySlideJumpInputDelay;
    const Vector3f velocity = GetVelocity();
    SetVelocity(Vector3f(velocity.x, 0.0f, velocity.z));
    AddVelocity(Vector3f(0.0f, mySettings.mySlideJumpForce, 0.0f));
    Launched();
    // The state changes last, so EnterSlideJump sees the launch velocity already set.
    SetState(State::SlideJump, "slide jump");
}

void PlayerControllerComponent::EnterSlideJump(EntityStateType, EntityStateType)
{
    PlaySound("SlideJump");
    PlaySound("Airborne");
    PlaySound("Launch");
    myGroundReferenceHeight = PlayerHeight();
}

void PlayerControllerComponent::UpdateSlideJump(const PlayerInput& anInput, float)
{
    FrameAirborneCamera();
    if (IsFalling())
        TryLedgeGrab();
    // LandEndsAirStep returning true ends this frame's update. Landing is only tested once
    // myMinimumAirTime has passed.
    if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
        return;
    HandleSlideJumpInput(anInput);
    if (myStateTime >= mySettings.mySlideJumpDuration)
        SetState(State::Airborne, "slide jump over");
}

void PlayerControllerComponent::ExitSlideJump(EntityStateType, EntityStateType aNew)
{
    StopTrail();
    ForgetAirBuffers(aNew);
}

bool PlayerControllerComponent::HandleSlideJumpInput(const PlayerInput& anInput)
{
    return HandleAirButtons(anInput, true);
}

// ---- PlungeChannel ----

void PlayerControllerComponent::EnterPlungeChannel(EntityStateType, EntityStateType)
{
    // This lock carries through Plunge and is undone in ExitPlunge, unless the plunge ends in a
    // bubble.
    if (myCameraController)
        myCameraController->LockLookAhead();
}

void PlayerControllerComponent::UpdatePlungeChannel(const PlayerInput&, float)
{
    // The player is held still in the air each frame until the channel clip finishes.
    if (myCapsule)
        myCapsule->SetGravityScale(0.0f);
    SetVelocity(Vector3f());
    if (IsClipFinished())
        SetState(State::Plunge, "channel clip over");
}

// ---- Plunge ----

void PlayerControllerComponent::EnterPlunge(EntityStateType, EntityStateType)
{
    PlaySound("Airborne");
    // Velocity enters the drop at zero after the channel, so the drop starts at exactly
    // myPlungeForce downward.
    AddVelocity(Vector3f(0.0f, -mySettings.myPlungeForce, 0.0f));
    Launched();
}

void PlayerControllerComponent::UpdatePlunge(const PlayerInput&, float)
{
    FrameAirborneCamera();
    if (IsGrounded())
        Land();
}

void PlayerControllerComponent::ExitPlunge(EntityStateType, EntityStateType aNew)
{
    if (myCameraController && aNew != State::BubbleEnter)
        myCameraController->UnlockLookAhead();
}

// ---- PlungeFinish ----

void PlayerControllerComponent::EnterPlungeFinish(EntityStateType, EntityStateType)
{
    // Stops the sound started in EnterPlunge.
    StopSound("Airborne");
    PlaySound("GroundPoundLand");
    PlaySound("Gasp");
}

void PlayerControllerComponent::UpdatePlungeFinish(const PlayerInput& anInput, float)
{
    // Slide and jump can cut the slam short before its clip finishes.
    if (HandlePlungeFinishInput(anInput))
        return;
    if (IsClipFinished())
    {
        // Once the slam is over the player steers off as a walk does.
        if (HandleInputOf(State::Walking, anInput) && !(myAnimator && myAnimator->IsBlending()))
            SetState(State::Walking, "plunge landing over, steering");
        else
            SetState(State::Idle, "plunge landing over");
    }
}

bool PlayerControllerComponent::HandlePlungeFinishInput(const PlayerInput& anInput)
{
    const Vector2f p = anInput.myPlanar;
    // A slide needs the ability unlocked and a non-zero stick; otherwise a jump press is checked
    // next.
    if (anInput.mySlide.myPressed && mySlideUnlocked && (p.x != 0.0f || p.y != 0.0f))
    {
        StartSlide(CameraRelative(p));
        return true;
    }
    if (anInput.myJump.myPressed)
    {
        PlungeJump();
        return true;
    }
    return false;
}

// ---- PlungeJump ----

void PlayerControllerComponent::PlungeJump()
{
    // The slam holds the player still, so the only fall its velocity holds is this frame's
    // gravity, which the jump would start with: a frame's fall, more the lower the frame rate.
    const Vector3f velocity = GetVelocity();
    // For example, y = -0.3 becomes 0, while an upward y is kept.
    SetVelocity(Vector3f(velocity.x, std::max(velocity.y, 0.0f), velocity.z));
    AddVelocity(Vector3f(0.0f, mySettings.myPlungeJumpForce, 0.0f));
    Launched();
    if (myCameraController)
    {
        myCameraController->HoldVertical();
        myCameraController->LiftPivot(myCameraLift);
    }
    myInputLock = mySettings.myPlungeJumpInputDelay;
    SetState(State::PlungeJump, "plunge jump");
    // The height cap is armed after the state change, so it applies to the PlungeJump state.
    ArmJumpCap(mySettings.myMaxPlungeJumpHeight);
}

void PlayerControllerComponent::EnterPlungeJump(EntityStateType, EntityStateType)
{
    if (myCameraController)
        myCameraController->Shake(0.2f, 20.0f);
    StartTrail();
    PlaySound("GroundPoundJump");
    PlaySound("Launch");
    myGroundReferenceHeight = PlayerHeight();
}

void PlayerControllerComponent::UpdatePlungeJump(const PlayerInput& anInput, float)
{
    FrameAirborneCamera();
    // The rest of this update still runs after this switch, with myStateTime reset to 0 by
    // SetState.
    if (IsClipFinished())
        SetState(State::Airborne, "plunge jump clip over");
    if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
        return;
    if (IsFalling())
        TryLedgeGrab();
    // The jump steers and buffers as the fall does.
    HandleInputOf(State::Airborne, anInput);
}

void PlayerControllerComponent::ExitPlungeJump(EntityStateType, EntityStateType aNew)
{
    StopTrail();
    // The new state is passed on so the air buffers can be forgotten according to where the jump
    // ends.
    ForgetAirBuffers(aNew);
}
