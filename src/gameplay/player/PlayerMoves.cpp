// The moves more than one state family makes: the jump, the start of a slide, the air kick, the
// landing and its buffered presses, the air buttons, the wall kick and the catch of a ledge. Each
// sets velocity through the helpers and asks for its state through SetState.

#include "gameplay/player/PlayerControllerComponent.h"

#include "assets/AssetRegistry.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerContactLayers.h"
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

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
constexpr float PlayerBufferTime = 1.0f;  // s a buffered press waits for the landing
constexpr float PlayerLandingHold = 0.2f; // s the camera keeps its height after a landing

// Drops the height so forward vectors compare as headings on the ground plane.
Vector3f FlatOf(const Vector3f& aVector)
{
    return Vector3f(aVector.x, 0.0f, aVector.z);
}

// The layer of the hit's shape, or 0 without a shape, so a shapeless hit never counts as a hazard.
std::uint32_t HitLayer(const physics::QueryHit& aHit)
{
    return aHit.shape ? aHit.shape->GetLayer() : 0u;
}

// Reads the shape's user data as its ColliderComponent and returns that collider's game object, or
// null when either is missing.
GameObject* HitOwner(const physics::QueryHit& aHit)
{
    auto* collider = aHit.shape ? static_cast<ColliderComponent*>(aHit.shape->GetUserData()) : nullptr;
    return collider ? collider->GetOwner() : nullptr;
}
} // namespace

void PlayerControllerComponent::Jump()
{
    if (myCameraController)
        myCameraController->LiftPivot(myCameraLift);
    // HandleAirButtons steers only once the state time reaches this lock.
    myInputLock = mySettings.myJumpInputDelay;
    const Vector3f velocity = GetVelocity();
    // Vertical speed is zeroed before the force is added, so every jump starts at exactly
    // myJumpForce upward whether the capsule was rising or falling; horizontal speed is kept.
    SetVelocity(Vector3f(velocity.x, 0.0f, velocity.z));
    AddVelocity(Vector3f(0.0f, mySettings.myJumpForce, 0.0f));
    Launched();
    SetState(State::Jump, "jump");
    ArmJumpCap(mySettings.myMaxJumpHeight);
    if (myCameraController)
        myCameraController->HoldVertical();
}

void PlayerControllerComponent::StartSlide(const Vector2f& aDirection)
{
    // The facing is set before the state changes, so the slide's push along the owner's forward
    // starts in aDirection.
    LookAlong(Vector3f(aDirection.x, 0.0f, aDirection.y));
    SetState(State::Sliding, "slide");
}

void PlayerControllerComponent::AirKick()
{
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
        // Horizontal speed carries over only when the turn is at most 60° (cosine 0.5); a sharper
        // turn starts from zero. The kick force is the floor either way. Example: at 800 cm/s with
        // a force of 600, a 30° turn keeps 800 and a 120° turn gives 600.
        float speed = f0.Dot(f1) >= 0.5f ? Vector2f(velocity.x, velocity.z).Length() : 0.0f;
        speed = std::max(speed, mySettings.myAirKickHorizontalForce);
        const Vector3f forward = transform.GetForward();
        SetHorizontalVelocity(Vector2f(forward.x, forward.z) * speed);
    }
    const Vector3f velocity = GetVelocity();
    // Only a falling player gets the upward kick; one still rising keeps its vertical speed.
    if (velocity.y < 0.0f)
    {
        SetVelocity(Vector3f(velocity.x, 0.0f, velocity.z));
        AddVelocity(Vector3f(0.0f, mySettings.myAirKickJumpForce, 0.0f));
        Launched();
    }
    SetState(State::AirKick, "air kick");
}

void PlayerControllerComponent::Land()
{
    // A hold that is still running is not restarted by another landing.
    if (myLandingHoldTime <= 0.0f)
        myLandingHoldTime = PlayerLandingHold;
    // Undoes the pivot lift that Jump added, but only while the camera still holds vertical.
    if (myCameraController && myCameraController->IsHoldingVertical())
        myCameraController->LiftPivot(-myCameraLift);
    // The air kick charges refill to three on every landing.
    myAirKickCharges = 3;
    const Vector2f p = myInput.myPlanar;
    // A landing spends the buffers: kept, a jump it makes would carry one into the next landing.
    const float jumpBuffer = myJumpBuffer;
    const float slideBuffer = mySlideBuffer;
    myJumpBuffer = -1.0f;
    mySlideBuffer = -1.0f;
    // While the death screen counts down, no buffered press or ground effect plays and the player
    // simply idles.
    if (myDeathScreenCountdown > 0.0f)
    {
        SetState(State::Idle, "landed");
        return;
    }
    // The order decides the landing. A plunge ends first, then a buffered jump, then a buffered
    // slide (unlocked and with stick input), and otherwise a plain landing.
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

bool PlayerControllerComponent::LandEndsAirStep()
{
    const State before = myCurrentState;
    Land();
    // False tells the caller that Land left the state as it was, so the air step goes on.
    if (myCurrentState == before)
        return false;
    // The rest of the air step would read this frame's buttons as air input (a press stored as a
    // buffer nothing counts down any more, a release taken for an early jump release). The landing
    // frame is the ground's: its input steers, slides and jumps as in the landing's later frames,
    // so the movement keeps its speed instead of braking for a frame.
    if (myCurrentState == State::Landing)
        HandleInputOf(State::Landing, myInput);
    return true;
}

// Shared by the air and slide-jump handlers; true when a press changed the state.
bool PlayerControllerComponent::HandleAirButtons(const PlayerInput& anInput, bool aSideFirstOnly)
{
    // A jump press near the ground is buffered for the landing. Higher up, it becomes an air kick
    // when unlocked and charged. A release clears the buffer, so the buffered jump needs the
    // button held.
    if (anInput.myJump.myPressed)
    {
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
    if (anInput.mySlide.myPressed)
    {
        // A slide press likewise buffers near the ground, and higher up it starts the plunge if
        // unlocked.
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
    // Steering waits until the state has run for myInputLock seconds. Once that time has passed,
    // the lock is cleared so later states steer at once. Example: with a 0.1 s jump delay, the
    // stick is ignored for the jump's first 0.1 s.
    if (myInputLock <= myStateTime)
    {
        myInputLock = 0.0f;
        Steer(anInput.myPlanar, aSideFirstOnly);
    }
    return false;
}

void PlayerControllerComponent::ForgetAirBuffers(EntityStateType aNew)
{
    // The states leaving here whose air input may set a buffer, which only Airborne counts down:
    // into any other state it would outlive the flight it was pressed in.
    if (aNew != State::Airborne)
    {
        myJumpBuffer = -1.0f;
        mySlideBuffer = -1.0f;
    }
}

bool PlayerControllerComponent::TryWallKick()
{
    physics::Scene* physicsScene = PhysicsScene();
    if (!physicsScene || !myCapsule)
        return false;
    Transform& transform = GetOwner()->GetTransform();
    // The sphere is 5% narrower than the capsule. Its centre starts one unit behind the player and
    // radius + 5 up, so its bottom clears the feet by 5 as it sweeps 100 ahead.
    const float radius = 0.95f * myCapsule->GetRadius();
    const Vector3f forward = transform.GetForward();
    const Vector3f start = transform.GetPosition() - forward + Vector3f(0.0f, radius + 5.0f, 0.0f);
    physics::QueryHit hit;
    if (!physicsScene->SweepSingle(physics::Geometry::Sphere(radius), start, Quaternion(), forward, 100.0f, &hit, 0x15,
                                   true, physics::LayerFilterNoTriggers))
        return false;
    // Hazards give no kick, and neither do hits without a point or a normal.
    if (!hit.hasPosition || !hit.hasNormal || (HitLayer(hit) & PlayerContactLayer::Hazard) != 0)
        return false;
    Vector3f n = hit.normal;
    // A floor or ceiling normal has no wall direction. A sloped wall's normal is flattened to the
    // horizontal before reflecting.
    if (n.x == 0.0f && n.z == 0.0f)
        return false;
    if (n.y != 0.0f)
    {
        n.y = 0.0f;
        n.Normalize();
    }
    // The kick's new rise must not be braked by the cap that the earlier jump armed.
    if (myMovement)
        myMovement->ReleaseJumpCap();
    // Mirrors the facing off the wall: f − 2(f·n)n. Example: facing (0,0,1) into a normal of
    // (0,0,−1) gives f·n = −1 and a result of (0,0,−1), straight back.
    const Vector3f reflected = forward - n * (2.0f * forward.Dot(n));

    if (GameObjectManager* manager = GetOwner()->GetManager())
    {
        GameObject* kick = manager->CreateGameObject("WallKick Object");
        // The effect sits 20 out from the hit along the flattened normal and carries a 2 s
        // self-destroy timer.
        kick->GetTransform().SetPosition(hit.position + n * 20.0f);
        kick->GetTransform().SetRotation(transform.GetRotation());
        kick->AddComponent<SelfDestroyTimerComponent>()->SetTime(2.0f);
        ParticleSystemComponent* particles = kick->AddComponent<ParticleSystemComponent>();
        if (AssetRegistry* registry = AssetRegistry::Get())
            particles->AddEmitter(registry->GetAsset<ParticleEmitterAsset>("PES_KickImpact"));
    }

    // Velocity is cleared so the kick's speed is exactly the two forces, horizontal along the
    // reflected facing and vertical up.
    SetVelocity(Vector3f());
    LookAlong(Vector3f(reflected.x, 0.0f, reflected.z));
    AddVelocity(transform.GetForward() * mySettings.myWallKickHorizontalForce);
    AddVelocity(Vector3f(0.0f, mySettings.myWallKickVerticalForce, 0.0f));
    Launched();
    SetState(State::KickedWall, "wall kick");
    return true;
}

void PlayerControllerComponent::TryLedgeGrab()
{
    physics::Scene* physicsScene = PhysicsScene();
    if (!physicsScene || !myCapsule)
        return;
    const Transform& transform = GetOwner()->GetTransform();
    const float r = myCapsule->GetRadius();
    const float h = myCapsule->GetHeight();
    const Vector3f pos = transform.GetPosition();
    const Vector3f forward = transform.GetForward();
    const Vector3f up = myCapsule->GetUpDirection();
    const physics::Geometry capsule = physics::Geometry::Capsule(r, h * 0.5f);
    const Quaternion upright = QuaternionFromAxisAngle(Vector3f(0.0f, 0.0f, 1.0f), std::numbers::pi_v<float> * 0.5f);

    physics::QueryHit hit;
    // Non-hazard ground within myLedgeMinAirHeight below blocks the catch, so there is no grab
    // just above a floor; hazard ground below still allows it.
    if (physicsScene->SweepSingle(capsule, pos + up * r, upright, -up, mySettings.myLedgeMinAirHeight, &hit, 1, true,
                                  physics::LayerFilter) &&
        (HitLayer(hit) & PlayerContactLayer::Hazard) == 0)
        return;

    physics::QueryHit wall;
    // A non-hazard wall must lie ahead within half a radius plus myLedgeGrabDistance. It is swept
    // from one radius behind, at half the capsule's height.
    if (!physicsScene->SweepSingle(capsule, pos - forward * r + Vector3f(0.0f, h * 0.5f, 0.0f), upright, forward,
                                   r * 0.5f + mySettings.myLedgeGrabDistance, &wall, 0x11, true,
                                   physics::LayerFilter) ||
        !wall.hasPosition || !wall.hasNormal || (HitLayer(wall) & PlayerContactLayer::Hazard) != 0)
        return;
    const Vector3f w = wall.position;
    const Vector3f n = wall.normal;

    // The ray starts myLedgeHeight above the player and one radius behind the wall's face, then
    // looks down for the top.
    const Vector3f top = Vector3f(w.x, pos.y + mySettings.myLedgeHeight, w.z) - n * r;
    physics::QueryHit topHit;
    const float slopeLimit = std::cos(mySettings.myLedgeAllowedSlopeAngle * std::numbers::pi_v<float> / 180.0f);
    // A hit within 1 of the ray's start is rejected. The top's normal must also be within the
    // allowed slope: 30° gives cos 0.866, so the normal's y must be at least 0.866.
    if (!physicsScene->Raycast(top, Vector3f(0.0f, -1.0f, 0.0f), mySettings.myLedgeHeight, &topHit, 0x11,
                               physics::LayerFilterNoTriggers) ||
        !topHit.hasPosition || !topHit.hasNormal || (HitLayer(topHit) & PlayerContactLayer::Hazard) != 0 ||
        CommonUtilities::DistanceSqr(top, topHit.position) < 1.0f || topHit.normal.y < slopeLimit)
        return;

    // Room to stand: a capsule placed h + 0.55 above the top must overlap nothing.
    if (physicsScene->Overlap(capsule, topHit.position + Vector3f(0.0f, h + 0.55f, 0.0f), upright, nullptr, 0x11,
                              physics::LayerFilterNoTriggers))
        return;

    physics::QueryHit edge;
    // A sphere swept down at the wall point finds the rim, which must be at least myLedgeMinHeight
    // above the player's feet.
    if (!physicsScene->SweepSingle(physics::Geometry::Sphere(r), Vector3f(w.x, pos.y + mySettings.myLedgeHeight, w.z),
                                   Quaternion(), Vector3f(0.0f, -1.0f, 0.0f), mySettings.myLedgeHeight, &edge, 0x11,
                                   true, physics::LayerFilter) ||
        !edge.hasPosition || !edge.hasNormal || (HitLayer(edge) & PlayerContactLayer::Hazard) != 0 ||
        edge.position.y - pos.y < mySettings.myLedgeMinHeight)
        return;

    GameObject* ledge = HitOwner(edge);
    // The ledge just let go of cannot be caught again.
    if (!ledge || ledge == myLetGoLedge)
        return;
    myLedgeObject = ledge;
    const CommonUtilities::Matrix4x4f inverse = myLedgeObject->GetTransform().GetGlobalMatrix().GetInverse();
    // The grab point and wall direction are kept in the ledge's local space, so FollowLedge keeps
    // the hold if the ledge moves or turns. The point sits myLedgeGrabPointHeightOffset above the
    // rim and r + 2 out from the wall.
    myGrabPoint = inverse.TransformPoint(edge.position + Vector3f(0.0f, mySettings.myLedgeGrabPointHeightOffset, 0.0f) +
                                         n * (r + 2.0f));
    myWallDirection = inverse.TransformDirection(Vector3f(n.x, 0.0f, n.z).GetNormalized());
    SetState(State::LedgeGrabBegin, "ledge caught");
}
