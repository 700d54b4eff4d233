// The player's moves and the per-state input handlers.

#include "assets/AssetRegistry.h"
#include "audio/components/SoundComponent.h"
#include "engine/Engine.h"
#include "foundation/Timer.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/props/SelfDestroyTimerComponent.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "physics/Geometry.h"
#include "physics/QueryHit.h"
#include "physics/Scene.h"
#include "physics/Shape.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/ColliderComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
constexpr float PlayerGroundProbeLength = 100.0f; // cm: nearer ground buffers a press instead of acting
constexpr float PlayerBufferTime = 1.0f;          // s a buffered press waits for the landing
constexpr float PlayerLandingHold = 0.2f;         // s the camera keeps its height after a landing
// TryWallKick checks LayerOf's result against this bit: a hit on a collider carrying it gives no
// kick.
constexpr std::uint32_t PlayerHazardBit = 0x10;

// Declared here for TryWallKick; the body sits at the end of the file and returns 0 for a hit with
// no shape.
std::uint32_t LayerOf(const physics::QueryHit& aHit);

Vector3f FlatOf(const Vector3f& aVector)
{
    return Vector3f(aVector.x, 0.0f, aVector.z);
}
} // namespace

// ---- Input ----

// Without a camera object the axes are the world's x and z.
Vector3f PlayerControllerComponent::CameraRight() const
{
    if (!myCameraObject)
        return Vector3f(1.0f, 0.0f, 0.0f);
    const Vector3f right = myCameraObject->GetTransform().GetRight();
    return Vector3f(right.x, 0.0f, right.z).GetNormalized();
}

Vector3f PlayerControllerComponent::CameraForward() const
{
    if (!myCameraObject)
        return Vector3f(0.0f, 0.0f, 1.0f);
    // Flattening drops the camera's pitch, and renormalising keeps a tilted camera from shortening
    // forward: (0, -0.6, 0.8) becomes (0, 0, 1).
    const Vector3f forward = myCameraObject->GetTransform().GetForward();
    return Vector3f(forward.x, 0.0f, forward.z).GetNormalized();
}

// Maps the stick to a flat world direction given as (x, z): aP.x along camera right, aP.y along
// camera forward.
Vector2f PlayerControllerComponent::CameraRelative(const Vector2f& aP) const
{
    const Vector3f direction = CameraRight() * aP.x + CameraForward() * aP.y;
    return Vector2f(direction.x, direction.z);
}

// Adds the camera-relative stick to the movement input and returns true when either axis is
// non-zero, even with no movement component. With aSideFirstOnly, forward is ignored whenever
// there is sideways input, so (1, 1) steers only sideways.
bool PlayerControllerComponent::Steer(const Vector2f& aP, bool aSideFirstOnly)
{
    bool applied = false;
    if (aP.x != 0.0f)
    {
        const Vector3f r = CameraRight() * aP.x;
        if (myMovement)
            myMovement->myInput += Vector2f(r.x, r.z);
        applied = true;
    }
    if (aP.y != 0.0f && !(aSideFirstOnly && aP.x != 0.0f))
    {
        const Vector3f f = CameraForward() * aP.y;
        if (myMovement)
            myMovement->myInput += Vector2f(f.x, f.z);
        applied = true;
    }
    return applied;
}

// Casts a ray straight down from the player for PlayerGroundProbeLength, ignoring triggers; with
// no physics scene it reports no ground.
bool PlayerControllerComponent::ProbeGround() const
{
    physics::Scene* physicsScene = PhysicsScene();
    if (!physicsScene)
        return false;
    const Transform& transform = GetOwner()->GetTransform();
    return physicsScene->Raycast(transform.GetPosition(), transform.GetDown(), PlayerGroundProbeLength, nullptr, 1,
                                 physics::LayerFilterNoTriggers);
}

// ---- Actions ----

void PlayerControllerComponent::Jump()
{
    // The pivot is lifted before the jump and held vertical after the state change; Land lowers it
    // by the same lift while it is still held.
    if (myCameraController)
        myCameraController->LiftPivot(myCameraLift);
    // Stored as a time in state: the jump and air handlers hold off steering until the new state
    // has lasted this long.
    myInputLock = mySettings.myJumpInputDelay;
    const Vector3f velocity = GetVelocity();
    // Vertical speed is zeroed first, so every jump starts from exactly myJumpForce upward whether
    // the player was rising or falling.
    SetVelocity(Vector3f(velocity.x, 0.0f, velocity.z));
    AddVelocity(Vector3f(0.0f, mySettings.myJumpForce, 0.0f));
    SetState(State::Jump, "jump");
    ArmJumpCap(mySettings.myMaxJumpHeight);
    if (myCameraController)
        myCameraController->HoldVertical();
}

// Faces the player along the flat direction given as (x, z) before entering Sliding.
void PlayerControllerComponent::StartSlide(const Vector2f& aDirection)
{
    LookAlong(Vector3f(aDirection.x, 0.0f, aDirection.y));
    SetState(State::Sliding, "slide");
}

void PlayerControllerComponent::AirKick()
{
    // Callers check the charges; they are spent in EnterAirKick.
    if (!myAirKickUnlocked)
        return;
    const Vector2f p = myInput.myPlanar;
    Transform& transform = GetOwner()->GetTransform();
    if (p.x != 0.0f || p.y != 0.0f)
    {
        const Vector3f f0 = FlatOf(transform.GetForward()).GetNormalized();
        const Vector2f direction = CameraRelative(p);
        LookAlong(Vector3f(direction.x, 0.0f, direction.y));
        const Vector3f f1 = FlatOf(transform.GetForward()).GetNormalized();
        const Vector3f velocity = GetVelocity();
        // Existing horizontal speed is kept only if the turn is at most 60 degrees (cosine 0.5),
        // otherwise it starts from zero; either way it is raised to at least
        // myAirKickHorizontalForce.
        float speed = f0.Dot(f1) >= 0.5f ? Vector2f(velocity.x, velocity.z).Length() : 0.0f;
        speed = std::max(speed, mySettings.myAirKickHorizontalForce);
        const Vector3f forward = transform.GetForward();
        SetHorizontalVelocity(Vector2f(forward.x, forward.z) * speed);
    }
    const Vector3f velocity = GetVelocity();
    // A falling player is stopped and lifted by myAirKickJumpForce; a rising one keeps its
    // vertical speed.
    if (velocity.y < 0.0f)
    {
        SetVelocity(Vector3f(velocity.x, 0.0f, velocity.z));
        AddVelocity(Vector3f(0.0f, mySettings.myAirKickJumpForce, 0.0f));
    }
    SetState(State::AirKick, "air kick");
}

void PlayerControllerComponent::BubbleJump()
{
    if (myCameraController)
    {
        myCameraController->HoldVertical();
        myCameraController->LiftPivot(myCameraLift);
    }
    const Vector2f p = myInput.myPlanar;
    if (p.x != 0.0f || p.y != 0.0f)
    {
        const Vector2f q = p.GetNormalized();
        LookAlong(CameraRight() * q.x + CameraForward() * q.y);
        AddVelocity(GetOwner()->GetTransform().GetForward() * mySettings.myBubbleDashHorizontalForce);
    }
    AddVelocity(Vector3f(0.0f, mySettings.myBubbleDashVerticalForce, 0.0f));
    if (myDashBubble)
    {
        if (DashBubbleComponent* bubble = myDashBubble->GetComponent<DashBubbleComponent>())
            bubble->Pop();
        if (SoundComponent* sound = myDashBubble->GetComponent<SoundComponent>())
            sound->PlaySound("BubbleJump");
    }
    SetState(State::BubbleJump, "bubble jump");
    ArmJumpCap(mySettings.myMaxJumpHeight);
}

// Faces the player along the flat line toward the lever before entering HitLever.
void PlayerControllerComponent::HitLever(const Vector3f& aLeverPosition)
{
    const Vector3f position = GetOwner()->GetTransform().GetPosition();
    LookAlong(Vector3f(aLeverPosition.x - position.x, 0.0f, aLeverPosition.z - position.z));
    SetState(State::HitLever, "lever hit");
}

void PlayerControllerComponent::Land()
{
    // A hold already running is not restarted, so back-to-back landings keep the earlier timer.
    if (myLandingHoldTime <= 0.0f)
        myLandingHoldTime = PlayerLandingHold;
    // Undoes a jump's pivot lift, but only while the camera still holds vertical.
    if (myCameraController && myCameraController->IsHoldingVertical())
        myCameraController->LiftPivot(-myCameraLift);
    myAirKickCharges = 3;
    const Vector2f p = myInput.myPlanar;
    // A landing spends the buffers: kept, a jump it makes would carry one into the next landing.
    const float jumpBuffer = myJumpBuffer;
    const float slideBuffer = mySlideBuffer;
    myJumpBuffer = -1.0f;
    mySlideBuffer = -1.0f;
    // During the death screen a landing goes straight to Idle, after the buffers are spent.
    if (myDeathScreenCountdown > 0.0f)
    {
        SetState(State::Idle, "landed");
        return;
    }
    // A plunge landing wins over both buffers; otherwise a buffered jump beats a buffered slide,
    // and the slide also needs the unlock and stick input.
    if (myCurrentState == State::Plunge)
    {
        SpawnGroundEffect("PES_PlungeHit", 10.0f);
        SetState(State::PlungeFinish, "plunge landed");
    }
    else if (jumpBuffer > 0.0f)
    {
        SpawnGroundEffect("PES_LandPuff", 10.0f);
        Jump();
        std::puts("Another Jump!");
    }
    else if (slideBuffer > 0.0f && mySlideUnlocked && (p.x != 0.0f || p.y != 0.0f))
    {
        SpawnGroundEffect("PES_LandPuff", 10.0f);
        StartSlide(CameraRelative(p));
    }
    else
    {
        SpawnGroundEffect("PES_LandPuff", 10.0f);
        SetState(State::Landing, "landed");
    }
}

// Returns true when Land changed the state, telling the air update to stop. Example: Airborne with
// no buffers moves to Landing, so the step ends, and a jump pressed in that same frame then calls
// Jump.
bool PlayerControllerComponent::LandEndsAirStep()
{
    const State before = myCurrentState;
    Land();
    if (myCurrentState == before)
        return false;
    // The rest of the air step would read this frame's buttons as air input (a press stored as a
    // buffer nothing counts down any more, a release taken for an early jump release); a press in
    // the landing frame is the ground's: it jumps.
    if (myCurrentState == State::Landing && myInput.myJump.myPressed)
        Jump();
    return true;
}

// Like Jump but with the slide-jump force and input delay, and no jump cap is armed.
void PlayerControllerComponent::SlideJump()
{
    if (myCameraController)
    {
        myCameraController->HoldVertical();
        myCameraController->LiftPivot(myCameraLift);
    }
    myInputLock = mySettings.mySlideJumpInputDelay;
    const Vector3f velocity = GetVelocity();
    SetVelocity(Vector3f(velocity.x, 0.0f, velocity.z));
    AddVelocity(Vector3f(0.0f, mySettings.mySlideJumpForce, 0.0f));
    SetState(State::SlideJump, "slide jump");
}

// Unlike Jump, vertical speed is not zeroed first: the plunge force adds to it, and the cap uses
// myMaxPlungeJumpHeight.
void PlayerControllerComponent::PlungeJump()
{
    AddVelocity(Vector3f(0.0f, mySettings.myPlungeJumpForce, 0.0f));
    if (myCameraController)
    {
        myCameraController->HoldVertical();
        myCameraController->LiftPivot(myCameraLift);
    }
    myInputLock = mySettings.myPlungeJumpInputDelay;
    SetState(State::PlungeJump, "plunge jump");
    ArmJumpCap(mySettings.myMaxPlungeJumpHeight);
}

// ---- Input handlers ----

bool PlayerControllerComponent::UpdateEmoteCombo(const PlayerInput& anInput)
{
    const Timer* timer = Engine::Get() ? Engine::Get()->GetTimer() : nullptr;
    // Without an engine or timer, now stays 0 and the one-second timeout never runs out.
    const float now = timer ? timer->GetTotalTime() : 0.0f;
    // The combo alternates buttons: an even count wants myEmote1A and an odd one myEmote1B, so A,
    // B, A, B reaches 4.
    const PlayerButton& wanted = (myEmotePresses % 2 == 0) ? anInput.myEmote1A : anInput.myEmote1B;
    if (wanted.myPressed)
    {
        ++myEmotePresses;
        myLastEmotePress = now;
    }
    // More than one second since the last counted press resets the count; a press is counted
    // before this check, so it restarts the clock first.
    if (myLastEmotePress + 1.0f < now)
    {
        myLastEmotePress = now;
        myEmotePresses = 0;
    }
    // Four alternating presses play emote 0; Emote2 and Emote3 below play 1 and 2 directly.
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

void PlayerControllerComponent::HandleIdleInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return;
    // Jump returns before UpdateEmoteCombo runs, so an emote press in the same frame is not
    // counted.
    if (anInput.myJump.myPressed)
    {
        Jump();
        return;
    }
    if (UpdateEmoteCombo(anInput))
        return;
    if (anInput.myEmote2.myPressed)
    {
        if (myAnimator)
            myAnimator->PlayState(State::Emote, 1);
        SetState(State::Emote, "emote combo");
        return;
    }
    if (anInput.myEmote3.myPressed)
    {
        if (myAnimator)
            myAnimator->PlayState(State::Emote, 2);
        SetState(State::Emote, "emote combo");
        return;
    }
    const Vector2f p = anInput.myPlanar;
    if (p.x == 0.0f && p.y == 0.0f)
        return;
    // Holding slide, not a fresh press, with stick input slides straight from idle.
    if (anInput.mySlide.myHeld)
    {
        StartSlide(CameraRelative(p));
        return;
    }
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
}

bool PlayerControllerComponent::HandleWalkingInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return false;
    const Vector2f p = anInput.myPlanar;
    const bool hasInput = p.x != 0.0f || p.y != 0.0f;
    // A slide needs a fresh press, the unlock and stick input; it is checked before jump, so
    // pressing both slides.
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
    return Steer(p);
}

bool PlayerControllerComponent::HandleLandingInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return false;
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
    if (!Steer(p))
        return false;
    // While the animator is still blending, steering is applied but the state stays Landing; true
    // is returned either way.
    if (!(myAnimator && myAnimator->IsBlending()))
        SetState(State::Walking, "steering after the landing");
    return true;
}

void PlayerControllerComponent::HandleAirInput(const PlayerInput& anInput)
{
    if (myDeathScreenCountdown > 0.0f)
        return;
    HandleAirButtons(anInput, false);
}

// Shared by the air and slide-jump handlers; true when a press changed the state.
bool PlayerControllerComponent::HandleAirButtons(const PlayerInput& anInput, bool aSideFirstOnly)
{
    if (anInput.myJump.myPressed)
    {
        // With ground within the probe length a jump press is stored for PlayerBufferTime instead
        // of kicking; higher up it becomes an air kick if one is unlocked and charged. A release
        // drops any stored jump.
        if (ProbeGround())
            myJumpBuffer = PlayerBufferTime;
        else if (myAirKickUnlocked && myAirKickCharges > 0)
        {
            AirKick();
            return true;
        }
    }
    else if (anInput.myJump.myReleased)
        myJumpBuffer = -1.0f;
    // Slide works the same way: buffered near the ground, a plunge higher up, dropped on release.
    if (anInput.mySlide.myPressed)
    {
        if (ProbeGround())
            mySlideBuffer = PlayerBufferTime;
        else if (myPlungeUnlocked)
        {
            SetState(State::PlungeChannel, "slide pressed in the air");
            return true;
        }
    }
    else if (anInput.mySlide.myReleased)
        mySlideBuffer = -1.0f;
    // Steering waits for the input lock even when no button acted; aSideFirstOnly is set only by
    // the slide-jump handler.
    if (myInputLock <= myStateTime)
    {
        myInputLock = 0.0f;
        Steer(anInput.myPlanar, aSideFirstOnly);
    }
    // Buffering or steering returns false; only an air kick or a plunge counts as a state change.
    return false;
}

void PlayerControllerComponent::HandleJumpInput(const PlayerInput& anInput)
{
    if (anInput.myJump.myReleased)
    {
        const Vector3f velocity = GetVelocity();
        if (velocity.y > 0.0f)
            SetVelocity(Vector3f(velocity.x, velocity.y * 0.15f, velocity.z));
        SetState(State::Airborne, "jump released");
    }
    if (anInput.mySlide.myPressed && myPlungeUnlocked)
    {
        SetState(State::PlungeChannel, "slide pressed in the jump");
        return;
    }
    if (myInputLock <= myStateTime)
    {
        myInputLock = 0.0f;
        Steer(anInput.myPlanar);
        if (anInput.myJump.myPressed && myAirKickUnlocked && myAirKickCharges > 0)
            AirKick();
    }
}

bool PlayerControllerComponent::HandleSlideInput(const PlayerInput& anInput)
{
    // A jump press during a slide becomes a slide jump, with no unlock check.
    if (anInput.myJump.myPressed)
    {
        SlideJump();
        return true;
    }
    return Steer(anInput.myPlanar);
}

void PlayerControllerComponent::HandleSlideJumpInput(const PlayerInput& anInput)
{
    HandleAirButtons(anInput, true);
}

void PlayerControllerComponent::HandleAirKickInput(const PlayerInput& anInput)
{
    Steer(anInput.myPlanar);
    if (anInput.mySlide.myPressed && myPlungeUnlocked)
        SetState(State::PlungeChannel, "slide pressed in the air kick");
}

void PlayerControllerComponent::HandleBubbleInput(const PlayerInput& anInput)
{
    if (anInput.myJump.myPressed)
        BubbleJump();
    else
        Steer(anInput.myPlanar);
}

void PlayerControllerComponent::HandleBubbleJumpInput(const PlayerInput& anInput)
{
    if (anInput.mySlide.myPressed)
    {
        SetState(State::PlungeChannel, "slide pressed in the bubble jump");
        return;
    }
    if (myAirKickUnlocked && anInput.myJump.myPressed && myAirKickCharges > 0)
    {
        AirKick();
        return;
    }
    Steer(anInput.myPlanar);
}

bool PlayerControllerComponent::HandleLedgeInput(const PlayerInput& anInput)
{
    Vector3f d;
    // The stick becomes a flat world direction only on a movement press; otherwise d stays the
    // zero vector and both dot tests below fail.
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
    // Jump always climbs; pushing toward the ledge (cosine above 0.6 with the facing, about 53
    // degrees) climbs only with keyboard and mouse.
    if (anInput.myJump.myPressed || (d.Dot(forward) > 0.6f && anInput.myKeyboardMouse))
    {
        SetState(State::LedgeClimb, "climb");
        return true;
    }
    // Pulling away by the same margin lets go.
    if (d.Dot(forward) < -0.6f)
    {
        // Let go: the ledge test would catch the same ledge again in the next falling frame.
        GameObject* ledge = myLedgeObject;
        SetState(State::Airborne, "let go of the ledge");
        // The ledge is read before and stored after the state change, whatever that change does to
        // either field.
        myLetGoLedge = ledge;
        return true;
    }
    return false;
}

bool PlayerControllerComponent::HandlePlungeFinishInput(const PlayerInput& anInput)
{
    const Vector2f p = anInput.myPlanar;
    if (anInput.mySlide.myPressed && mySlideUnlocked && (p.x != 0.0f || p.y != 0.0f))
    {
        StartSlide(CameraRelative(p));
        return true;
    }
    if (anInput.myJump.myPressed)
    {
        // A jump out of a plunge landing is a plunge jump, which adds to the current vertical
        // speed.
        PlungeJump();
        return true;
    }
    return false;
}

// ---- Tests against the world ----

bool PlayerControllerComponent::IsStandUpBlocked() const
{
    // Sweeps a sphere at 95% of the capsule radius upward; any hit means no room to stand, and
    // with no physics scene or capsule the answer is not blocked. Radius 40 gives a 38 sphere
    // starting 43 above the position and travelling 139.
    physics::Scene* physicsScene = PhysicsScene();
    if (!physicsScene || !myCapsule)
        return false;
    const Transform& transform = GetOwner()->GetTransform();
    const float radius = 0.95f * myCapsule->GetRadius();
    const Vector3f start = transform.GetPosition() + Vector3f(0.0f, radius + 5.0f, 0.0f);
    return physicsScene->SweepSingle(physics::Geometry::Sphere(radius), start, Quaternion(), transform.GetUp(),
                                     radius * 0.5f + 120.0f, nullptr, 1, false, physics::LayerFilter);
}

bool PlayerControllerComponent::TryWallKick()
{
    physics::Scene* physicsScene = PhysicsScene();
    if (!physicsScene || !myCapsule)
        return false;
    Transform& transform = GetOwner()->GetTransform();
    const float radius = 0.95f * myCapsule->GetRadius();
    const Vector3f forward = transform.GetForward();
    // The sweep starts one unit behind the player, raised by the sphere radius plus 5, and runs
    // 100 forward.
    const Vector3f start = transform.GetPosition() - forward + Vector3f(0.0f, radius + 5.0f, 0.0f);
    physics::QueryHit hit;
    if (!physicsScene->SweepSingle(physics::Geometry::Sphere(radius), start, Quaternion(), forward, 100.0f, &hit, 0x15,
                                   true, physics::LayerFilterNoTriggers))
        return false;
    // No kick without a hit position and normal, or off a collider with the hazard bit.
    if (!hit.hasPosition || !hit.hasNormal || (LayerOf(hit) & PlayerHazardBit) != 0)
        return false;
    Vector3f n = hit.normal;
    // A purely vertical normal gives no kick; a sloped one is flattened so the reflection stays
    // horizontal.
    if (n.x == 0.0f && n.z == 0.0f)
        return false;
    if (n.y != 0.0f)
    {
        n.y = 0.0f;
        n.Normalize();
    }
    if (myMovement)
        myMovement->myJumpCapArmed = false;
    // Mirrors forward across the wall, r = f - 2(f·n)n: running straight in with f = (0,0,1)
    // against n = (0,0,-1) gives r = (0,0,-1).
    const Vector3f reflected = forward - n * (2.0f * forward.Dot(n));

    // A short-lived effect object is placed 20 units off the wall and destroys itself after 2 s;
    // with no manager it is skipped.
    if (GameObjectManager* manager = GetOwner()->GetManager())
    {
        GameObject* kick = manager->CreateGameObject("WallKick Object");
        kick->GetTransform().SetPosition(hit.position + n * 20.0f);
        kick->GetTransform().SetRotation(transform.GetRotation());
        kick->AddComponent<SelfDestroyTimerComponent>()->SetTime(2.0f);
        ParticleSystemComponent* particles = kick->AddComponent<ParticleSystemComponent>();
        if (AssetRegistry* registry = AssetRegistry::Get())
            particles->AddEmitter(registry->GetAsset<ParticleEmitterAsset>("PES_KickImpact"));
    }

    // Velocity is cleared, the player turned along the reflection, then pushed along the new
    // facing and upward by the wall-kick forces.
    SetVelocity(Vector3f());
    LookAlong(Vector3f(reflected.x, 0.0f, reflected.z));
    AddVelocity(transform.GetForward() * mySettings.myWallKickHorizontalForce);
    AddVelocity(Vector3f(0.0f, mySettings.myWallKickVerticalForce, 0.0f));
    SetState(State::KickedWall, "wall kick");
    return true;
}

float PlayerControllerComponent::UpdateFear()
{
    // Distance to the nearest object tagged "PatrollingWatcher", capped at myMaxFearDistance when
    // none is nearer or there is no manager.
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
        myMovement->myFear = fear;
    return fear;
}

namespace
{
// Layer mask of the shape hit, or 0 for a hit with no shape, which TryWallKick then treats as no
// hazard.
std::uint32_t LayerOf(const physics::QueryHit& aHit)
{
    return aHit.shape ? aHit.shape->GetLayer() : 0u;
}
} // namespace
