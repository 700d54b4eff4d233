// The states on the ground: Idle, Walking, Landing, and the clips played standing (HitLever, Emote).

#include "gameplay/player/PlayerControllerComponent.h"

#include "engine/Engine.h"
#include "foundation/Timer.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"

#include <algorithm>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

// ---- Idle ----

void PlayerControllerComponent::EnterIdle(EntityStateType, EntityStateType anOld)
{
    // Coming from PlungeFinish selects the ground-slam idle instead of the plain idle clip; with
    // myDanceFlag set, UseDanceIdle is called after either one.
    if (myAnimator)
    {
        if (anOld == State::PlungeFinish)
            myAnimator->UseGroundSlamIdle();
        else
            myAnimator->PlayState(State::Idle, -1);
        if (myDanceFlag)
            myAnimator->UseDanceIdle();
    }
}

// Leaving the ground keeps Idle until the airborne delay runs out: with a delay of 0.1 and steps
// of 0.016, the seventh ungrounded frame (0.112) switches to Airborne.
void PlayerControllerComponent::UpdateIdle(const PlayerInput& anInput, float aDeltaTime)
{
    if (IsGrounded())
    {
        myUngroundedTime = 0.0f;
        HandleIdleInput(anInput);
    }
    else
    {
        myUngroundedTime += aDeltaTime;
        if (myUngroundedTime >= mySettings.myAirborneDelay)
            SetState(State::Airborne, "no ground for the airborne delay");
    }
}

// Input is tried in priority order: a running death-screen countdown blocks everything, then jump,
// the emote combo, emotes 2 and 3, a held slide and last steering. It returns true when any of
// them acted.
bool PlayerControllerComponent::HandleIdleInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return false;
    if (anInput.myJump.myPressed)
    {
        Jump();
        return true;
    }
    if (UpdateEmoteCombo(anInput))
        return true;
    if (anInput.myEmote2.myPressed)
    {
        if (myAnimator)
            myAnimator->PlayState(State::Emote, 1);
        SetState(State::Emote, "emote combo");
        return true;
    }
    if (anInput.myEmote3.myPressed)
    {
        if (myAnimator)
            myAnimator->PlayState(State::Emote, 2);
        SetState(State::Emote, "emote combo");
        return true;
    }
    const Vector2f p = anInput.myPlanar;
    if (p.x == 0.0f && p.y == 0.0f)
        return false;
    if (anInput.mySlide.myHeld)
    {
        StartSlide(CameraRelative(p));
        return true;
    }
    // Each axis is steered on its own, x before y, and both may set Walking in the same frame.
    if (p.x != 0.0f)
    {
        Steer(Vector2f(p.x, 0.0f));
        SetState(State::Walking, "steering");
    }
    if (p.y != 0.0f)
    {
        Steer(Vector2f(0.0f, p.y));
        SetState(State::Walking, "steering");
    }
    return true;
}

// The combo alternates buttons: an even count waits for Emote1A and an odd count for Emote1B. For
// example, A at 0.0, B at 0.4, A at 0.8 and B at 1.2 reach 4 and play emote 0.
bool PlayerControllerComponent::UpdateEmoteCombo(const PlayerInput& anInput)
{
    const Timer* timer = Engine::Get() ? Engine::Get()->GetTimer() : nullptr;
    const float now = timer ? timer->GetTotalTime() : 0.0f;
    const PlayerButton& wanted = (myEmotePresses % 2 == 0) ? anInput.myEmote1A : anInput.myEmote1B;
    if (wanted.myPressed)
    {
        ++myEmotePresses;
        myLastEmotePress = now;
    }
    // The count drops to zero in the first frame more than one second after the last counted
    // press.
    if (myLastEmotePress + 1.0f < now)
    {
        myLastEmotePress = now;
        myEmotePresses = 0;
    }
    if (myEmotePresses == 4)
    {
        if (myAnimator)
            myAnimator->PlayState(State::Emote, 0);
        SetState(State::Emote, "emote combo");
        myEmotePresses = 0;
        myLastEmotePress = 0.0f;
        return true;
    }
    return false;
}

// ---- Walking ----

void PlayerControllerComponent::EnterWalking(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
}

void PlayerControllerComponent::UpdateWalking(const PlayerInput& anInput, float aDeltaTime)
{
    // The fear value also drives the walk blend, so the walk clip changes near watchers.
    const float fear = UpdateFear();
    if (myAnimator)
        myAnimator->SetBlendValue(State::Walking, fear);
    if (IsGrounded())
        myUngroundedTime = 0.0f;
    else
    {
        myUngroundedTime += aDeltaTime;
        if (myUngroundedTime >= mySettings.myAirborneDelay)
            SetState(State::Airborne, "no ground for the airborne delay");
    }
    // Walking falls back to Idle whenever HandleWalkingInput returns false, either because there
    // is no steering or because the death-screen countdown is running.
    if (!HandleWalkingInput(anInput))
        SetState(State::Idle, "no steering");
}

// A slide needs a fresh press, the unlock and some planar input, and it is checked before jump, so
// pressing both in one frame starts the slide.
bool PlayerControllerComponent::StartGroundMove(const PlayerInput& anInput)
{
    const Vector2f p = anInput.myPlanar;
    const bool hasInput = p.x != 0.0f || p.y != 0.0f;
    if (anInput.mySlide.myPressed && mySlideUnlocked && hasInput)
    {
        StartSlide(CameraRelative(p));
        return true;
    }
    if (anInput.myJump.myPressed)
    {
        Jump();
        return true;
    }
    return false;
}

bool PlayerControllerComponent::HandleWalkingInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return false;
    if (StartGroundMove(anInput))
        return true;
    return Steer(anInput.myPlanar);
}

// For example, with a minimum of 2 and a maximum of 10, the nearest watcher at 6 gives 1 − (6 − 2)
// / 8 = 0.5. At 10 or more the fear is 0, at 2 or less it is 1, and with no watchers it starts at
// the maximum and stays 0.
float PlayerControllerComponent::UpdateFear()
{
    float distance = mySettings.myMaxFearDistance;
    const Vector3f position = GetOwner()->GetTransform().GetPosition();
    if (GameObjectManager* manager = GetOwner()->GetManager())
        for (GameObject* watcher : manager->FindGameObjectsWithTag("PatrollingWatcher"))
            distance = std::min(distance, CommonUtilities::Distance(position, watcher->GetTransform().GetPosition()));
    float fear;
    const float range = mySettings.myMaxFearDistance - mySettings.myMinFearDistance;
    if (range == 0.0f)
        fear = distance < mySettings.myMinFearDistance ? 1.0f : 0.0f; // no ramp to divide by
    else
        fear = 1.0f - std::clamp((distance - mySettings.myMinFearDistance) / range, 0.0f, 1.0f);
    if (myMovement)
        myMovement->SetFear(fear);
    return fear;
}

// ---- Landing ----

void PlayerControllerComponent::EnterLanding(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
    // After a PlungeFinish the gasp and land sounds are skipped.
    if (myPreviousState != State::PlungeFinish)
    {
        PlaySound("Gasp");
        PlaySound("Land");
    }
}

void PlayerControllerComponent::UpdateLanding(const PlayerInput& anInput, float)
{
    if (IsGrounded())
    {
        // The landing holds until its clip ends, unless input starts a move first; losing the
        // ground at any point goes to Airborne.
        if (!HandleLandingInput(anInput) && IsClipFinished())
            SetState(State::Idle, "landing clip over");
    }
    else
        SetState(State::Airborne, "no ground under the landing");
}

bool PlayerControllerComponent::HandleLandingInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return false;
    if (StartGroundMove(anInput))
        return true;
    if (!Steer(anInput.myPlanar))
        return false;
    // The landing's own frame stays a landing: the animator begins the landing clip's blend only
    // once it has seen the state, and the walk waits for that blend.
    if (myStateTime > 0.0f && !(myAnimator && myAnimator->IsBlending()))
        SetState(State::Walking, "steering after the landing");
    return true;
}

// ---- Clips played standing: HitLever, Emote ----

void PlayerControllerComponent::HitLever(const Vector3f& aLeverPosition)
{
    // Only the horizontal offset is used, so the player turns toward the lever without tilting.
    const Vector3f position = GetOwner()->GetTransform().GetPosition();
    LookAlong(Vector3f(aLeverPosition.x - position.x, 0.0f, aLeverPosition.z - position.z));
    SetState(State::HitLever, "lever hit");
}

void PlayerControllerComponent::EnterHitLever(EntityStateType, EntityStateType)
{
    SetHorizontalVelocity(Vector2f());
    if (myCameraController)
        myCameraController->Shake(0.5f, 15.0f);
    PlaySound("HitLever");
}

// No input is read while the clip plays; the state returns to Idle once IsClipFinished reports
// true.
void PlayerControllerComponent::UpdateClipThenIdle(const PlayerInput&, float)
{
    if (IsClipFinished())
        SetState(State::Idle, "clip over");
}
