// The states in the air: Airborne (the fall, with its buffered presses), Jump, AirKick and
// KickedWall.

#include "gameplay/player/PlayerControllerComponent.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/props/AirKickVisualComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "scene/GameObject.h"

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

// ---- Airborne ----

void PlayerControllerComponent::EnterAirborne(EntityStateType, EntityStateType)
{
    // The "Airborne" sound is stopped in ExitAirborne and also by EnterKickedWall and
    // EnterBubbleEnter.
    PlaySound("Airborne");
}

void PlayerControllerComponent::UpdateAirborne(const PlayerInput& anInput, float aDeltaTime)
{
    FrameAirborneCamera();
    // Landing is tested only after myMinimumAirTime in this state; LandEndsAirStep runs Land and
    // returns true only if that changed the state, and then the rest of the step is skipped.
    if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
        return;
    if (IsFalling())
        TryLedgeGrab();
    // Land treats a buffer above zero as a stored press; with PlayerBufferTime at 1 s, a jump
    // buffered 0.4 s before touchdown reaches Land at 0.6 and jumps again.
    myJumpBuffer -= aDeltaTime;
    mySlideBuffer -= aDeltaTime;
    HandleAirInput(anInput);
}

void PlayerControllerComponent::ExitAirborne(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
    // Any exit drops both buffers, so a stored press cannot fire from another state.
    myJumpBuffer = -1.0f;
    mySlideBuffer = -1.0f;
}

bool PlayerControllerComponent::HandleAirInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return false;
    return HandleAirButtons(anInput, false);
}

// ---- Jump ----

void PlayerControllerComponent::EnterJump(EntityStateType, EntityStateType)
{
    PlaySound("Jump");
    PlaySound("Huh");
    myGroundReferenceHeight = PlayerHeight();
}

void PlayerControllerComponent::UpdateJump(const PlayerInput& anInput, float)
{
    FrameAirborneCamera();
    if (IsFalling() && IsClipFinished())
        SetState(State::Airborne, "falling after the jump clip");
    if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
        return;
    if (IsFalling())
        TryLedgeGrab();
    HandleJumpInput(anInput);
}

bool PlayerControllerComponent::HandleJumpInput(const PlayerInput& anInput)
{
    bool acted = false;
    if (anInput.myJump.myReleased)
    {
        const Vector3f velocity = GetVelocity();
        // A release while rising keeps 15% of the upward speed, so 800 up becomes 120; a release
        // while falling only ends the jump state.
        if (velocity.y > 0.0f)
            SetVelocity(Vector3f(velocity.x, velocity.y * 0.15f, velocity.z));
        SetState(State::Airborne, "jump released");
        acted = true;
    }
    if (anInput.mySlide.myPressed && myPlungeUnlocked)
    {
        SetState(State::PlungeChannel, "slide pressed in the jump");
        return true;
    }
    // myInputLock is compared with the time in state: steering and air kicks wait that long, then
    // the lock is zeroed so later frames pass at once.
    if (myInputLock <= myStateTime)
    {
        myInputLock = 0.0f;
        acted = Steer(anInput.myPlanar) || acted;
        if (anInput.myJump.myPressed && myAirKickUnlocked && myAirKickCharges > 0)
        {
            AirKick();
            acted = true;
        }
    }
    return acted;
}

// ---- AirKick ----

void PlayerControllerComponent::EnterAirKick(EntityStateType, EntityStateType)
{
    // Each kick spends one charge; Land and EnterBubbleEnter refill them to 3.
    myAirKickCharges -= 1;
    if (AirKickVisualComponent* visual = GetOwner()->GetComponent<AirKickVisualComponent>())
    {
        // The animator moves the mesh to the kick's clip only after this change: the clip playing
        // now is the one the kick interrupts (the fall's, 1 s), not the kick's.
        const std::shared_ptr<AnimationAsset> kick = myAnimator ? myAnimator->GetClip(State::AirKick) : nullptr;
        AnimatedMeshComponent* mesh = GetOwner()->GetComponent<AnimatedMeshComponent>();
        // The kick clip's own duration is preferred, then the duration of the mesh's current clip,
        // then 0.
        const float duration = kick && kick->myResource ? kick->myResource->myDuration
                               : mesh                   ? mesh->GetAnimationPlayer().GetDuration()
                                                        : 0.0f;
        visual->Show(duration);
    }
    PlaySound("Huh");
    PlaySound("AirKick");
}

void PlayerControllerComponent::UpdateAirKick(const PlayerInput& anInput, float)
{
    FrameAirborneCamera();
    // A wall ahead turns the kick into a wall kick before any landing test.
    if (TryWallKick())
        return;
    // Unlike Airborne and Jump, no minimum air time guards this landing test.
    if (IsGrounded() && LandEndsAirStep())
        return;
    HandleAirKickInput(anInput);
    if (IsClipFinished())
    {
        // A kick that runs its whole clip empties the charges, so no further air kick follows
        // before a refill.
        myAirKickCharges = 0;
        SetState(State::Airborne, "air-kick clip over");
    }
}

bool PlayerControllerComponent::HandleAirKickInput(const PlayerInput& anInput)
{
    const bool steered = Steer(anInput.myPlanar);
    if (anInput.mySlide.myPressed && myPlungeUnlocked)
    {
        SetState(State::PlungeChannel, "slide pressed in the air kick");
        return true;
    }
    return steered;
}

// ---- KickedWall ----

void PlayerControllerComponent::EnterKickedWall(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
    StartTrail();
    PlaySound("WallKick");
    PlaySound("Gasp");
}

void PlayerControllerComponent::UpdateKickedWall(const PlayerInput& anInput, float)
{
    FrameAirborneCamera();
    if (IsGrounded() && LandEndsAirStep())
        return;
    if (HandleKickedWallInput(anInput))
        return;
    // Without a press or a landing, the wall kick falls back to Airborne after
    // myPostWallKickDuration.
    if (myStateTime > mySettings.myPostWallKickDuration)
        SetState(State::Airborne, "wall kick over");
}

void PlayerControllerComponent::ExitKickedWall(EntityStateType, EntityStateType)
{
    StopTrail();
}

bool PlayerControllerComponent::HandleKickedWallInput(const PlayerInput& anInput)
{
    if (anInput.mySlide.myPressed && myPlungeUnlocked)
    {
        SetState(State::PlungeChannel, "slide pressed after the wall kick");
        return true;
    }
    // A repeat kick also needs myKickAgainDelay in this state; the plunge check above wins when
    // both are pressed.
    if (myAirKickUnlocked && myStateTime >= mySettings.myKickAgainDelay && anInput.myJump.myPressed &&
        myAirKickCharges > 0)
    {
        AirKick();
        return true;
    }
    return false;
}
