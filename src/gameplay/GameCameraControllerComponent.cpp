/*
 * Drives the game camera through its modes. OnAttach copies tuning values from the camera settings
 * asset; without them Update returns at once and the camera stays put. Each Update refreshes the
 * options, works out the shake and runs the current mode. Follow keeps a fixed offset. Focus turns
 * to the target's view and Return blends back behind it, both ending in Orbit, which steers from
 * input, pans ahead and keeps clear of walls. Free flies while a button is held, and Sequence
 * waits on the sequencer. The pivot, the current distance and the target's last position carry
 * over between frames.
 */
#include "gameplay/GameCameraControllerComponent.h"

#include "assets/AssetRegistry.h"
#include "assets/CameraSettingsAsset.h"
#include "engine/Engine.h"
#include "engine/GameOptions.h"
#include "engine/InputSystem.h"
#include "foundation/GameLogCategories.h"
#include "foundation/Quaternion.h"
#include "foundation/Random.h"
#include "gameplay/BaseControllerComponent.h"
#include "gameplay/GameInputNames.h"
#include "gameplay/OneObjectTags.h"
#include "physics/Geometry.h"
#include "physics/QueryHit.h"
#include "scene/CamSequencerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneQueryHit.h"

#include <imgui.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using Logger::LogLevel;

namespace
{
// Turns the settings' angle limits into the radians that RotatePitch compares with acos results.
constexpr float CameraDegreesToRadians = 0.017453292f;
constexpr float CameraPi = std::numbers::pi_v<float>;
// Collision mask passed to every sweep and raycast below.
constexpr int QueryMask = 1;
// A sweep reports at most this many hits; SweepDistance never sees any beyond them.
constexpr std::size_t MaxSweepHits = 10;
const Vector3f WorldUp{0.0f, 1.0f, 0.0f};

using Hash = CommonUtilities::TStringHash<char>;
// Input action ids are hashed once, at compile time, and passed to the input system's queries.
constexpr Hash LookAround = GameInput::LookAround.Id();
constexpr Hash PlayerMovement = GameInput::PlayerMovement.Id();
constexpr Hash FocusCamera = GameInput::FocusCamera.Id();
constexpr Hash FreecamFocus = GameInput::FreecamFocus.Id();
constexpr Hash FreecamLook = GameInput::FreecamLook.Id();
constexpr Hash FreecamZoom = GameInput::FreecamZoom.Id();
constexpr Hash FreecamMove = GameInput::FreecamMove.Id();

// Flattens a vector onto the ground plane at unit length, e.g. (3, 5, 4) becomes (0.6, 0, 0.8).
// Steering, panning and the focus yaw all work in this plane.
Vector3f Horizontal(const Vector3f& aVector)
{
    return Vector3f(aVector.x, 0.0f, aVector.z).GetNormalized();
}

// Builds a quaternion turning anAngle radians about anAxis: cos of the half angle, then the axis
// times sin of the half angle. Normalising keeps the result a unit quaternion even when the axis
// is not quite unit length.
Quaternion AxisAngle(const Vector3f& anAxis, float anAngle)
{
    const float halfSin = std::sin(anAngle * 0.5f);
    Quaternion q(std::cos(anAngle * 0.5f), anAxis.x * halfSin, anAxis.y * halfSin, anAxis.z * halfSin);
    q.Normalize();
    return q;
}
} // namespace

// Only the update pass is requested; all camera work happens in Update.
GameCameraControllerComponent::GameCameraControllerComponent()
{
    SetPasses(PassUpdate);
}

// Frees the mouse that OnStart locked, so the cursor is released once the camera is destroyed.
GameCameraControllerComponent::~GameCameraControllerComponent()
{
    if (InputSystem* input = InputSystem::Get())
        input->SetMouseLock(MouseLockMode::Free);
}

// Settings are copied once, so later edits to the asset do not reach the camera. The distance
// starts at the full player distance and only collisions shorten it.
void GameCameraControllerComponent::OnAttach(GameObject* aOwner)
{
    AssetRegistry* registry = AssetRegistry::Get();
    std::shared_ptr<CameraSettingsAsset> asset =
        registry ? registry->GetAsset<CameraSettingsAsset>("CSET_CameraSettings") : nullptr;
    const CameraSettings* settings = asset ? asset->GetSettings() : nullptr;
    // myHasSettings stays false here, and Update then returns before doing anything, in every
    // mode.
    if (!settings)
    {
        LogGame.Log(LogLevel::Error,
                    "[GameCameraControllerComponent]: Failed to load camera settings 'CSET_CameraSettings'! The camera "
                    "on '{}' stays where it is.",
                    aOwner->GetName());
    }
    else
    {
        myHasSettings = true;
        myOffsetHeight = settings->myOffsetHeight;
        myPlayerDistance = settings->myPlayerDistance;
        myRotationSpeed = settings->myRotationSpeed;
        myMouseCoefficient = settings->myMouseCoEfficient;
        myGamepadCoefficient = settings->myGamePadCoEfficient;
        myUpperMinAngle = settings->myUpperMinAngle * CameraDegreesToRadians;
        myLowerMinAngle = settings->myLowerMinAngle * CameraDegreesToRadians;
        myTransitionDuration = settings->myTransitionDuration;
        myTransitionRotationDuration = settings->myTransitionRotationDuration;
        myVerticalPanSpeed = settings->myVerticalPanSpeed;
        myVerticalPanCoefficient = settings->myVerticalPanCoEfficient;
        myHorizontalPanSpeed = settings->myHorizontalPanSpeed;
        myHorizontalReturnSpeed = settings->myHorizontalReturnSpeed;
        myMaxHorizontalOffset = settings->myMaxHorizontalOffset;
        myCurrentDistance = myPlayerDistance;
    }
    // Detached from any parent, so the positions the modes set are not offset by a parent's
    // transform.
    aOwner->GetTransform().SetParent(nullptr);
    // The shake option is read again on every Update, so a change in the options takes effect on
    // the next frame.
    if (const GameOptions* options = Engine::GetGameOptions())
        myShakeEnabled = options->myCameraShake;
}

// Runs after OnAttach. The sequencer may be absent, and then every StartSequence call leaves the
// mode unchanged.
void GameCameraControllerComponent::OnStart()
{
    mySequencer = GetOwner()->GetComponent<CamSequencerComponent>();
    mySmoothFollow = true;
    myLookAroundEnabled = true;
    // The mouse is locked for the look-around input that Orbit reads.
    if (InputSystem* input = InputSystem::Get())
        input->SetMouseLock(MouseLockMode::Locked);
}

// Modes that read the target fall back to Free through a recursive call when there is none. Free,
// Sequence and any other mode are only stored.
void GameCameraControllerComponent::SetMode(GameCameraMode aMode)
{
    Transform& camera = GetOwner()->GetTransform();
    switch (aMode)
    {
    case GameCameraMode::Follow:
        if (!myTarget)
            return SetMode(GameCameraMode::Free);
        // The offset is fixed. The camera is turned once here to look back along it at the target,
        // and UpdateFollow then only moves it.
        myFollowOffset = {1164.0f, 1383.0f, -1164.0f};
        camera.LookInDirection(myFollowOffset * -1.0f, WorldUp);
        myMode = aMode;
        break;
    case GameCameraMode::Focus: {
        // Turning to the target's view needs a target.
        if (!myTarget)
            return SetMode(GameCameraMode::Free);
        // Focus records the turn still to make: a pitch and a yaw, which UpdateFocus spreads
        // evenly over myTransitionRotationDuration.
        myTransitionTime = 0.0f;
        mySavedForward = camera.GetForward();
        mySavedUp = camera.GetUp().GetNormalized();
        const Transform& target = myTarget->GetTransform();
        const Vector3f g = Horizontal(mySavedForward);
        const Vector3f forward = target.GetForward();
        const Vector3f up = target.GetUp();
        const Vector3f right = Horizontal(target.GetRight());
        // Pitch is the angle between the target's up and the camera's up, negated when the camera
        // looks level or down. The clamp keeps acos defined when rounding pushes a dot product
        // just past ±1.
        myPendingPitch = std::acos(std::clamp(up.Dot(mySavedUp), -1.0f, 1.0f));
        if (mySavedForward.y <= 0.0f)
            myPendingPitch = -myPendingPitch;
        // Yaw is the angle between the camera's flattened forward and the horizontal part of the
        // target's forward; forwards at right angles give π/2. Its sign depends on which side of
        // the target's right axis the camera faces.
        myPendingYaw = std::acos(std::clamp(g.x * forward.x + g.z * forward.z, -1.0f, 1.0f));
        if (right.x * g.x + right.z * g.z > 0.0f)
            myPendingYaw = -myPendingYaw;
        myMode = aMode;
        break;
    }
    // Return keeps the current pose as the blend's start. The target is only checked later, in
    // UpdateReturn.
    case GameCameraMode::Return:
        myTransitionTime = 0.0f;
        mySavedForward = camera.GetForward();
        mySavedPosition = camera.GetPosition();
        myMode = aMode;
        break;
    case GameCameraMode::Orbit:
        if (!myTarget)
            return SetMode(GameCameraMode::Free);
        myLastTargetPosition = myTarget->GetTransform().GetPosition();
        // The pivot starts at the target plus the offset height, and target movement is measured
        // from the target's position here.
        myPivot = myLastTargetPosition + Vector3f(0.0f, myOffsetHeight, 0.0f);
        myMode = aMode;
        break;
    default:
        myMode = aMode;
        break;
    }
}

// Turns the camera to the target's facing and places it behind the pivot. It uses the current
// distance, which ResolveCameraPosition can shorten but never lengthen.
void GameCameraControllerComponent::SnapBehindTarget()
{
    if (!myTarget)
        return;
    Transform& camera = GetOwner()->GetTransform();
    camera.LookInDirection(myTarget->GetTransform().GetForward(), WorldUp);
    myPivot = myTarget->GetTransform().GetPosition() + Vector3f(0.0f, myOffsetHeight, 0.0f);
    camera.SetPosition(ResolveCameraPosition());
}

// A new shake replaces a running one rather than adding to it. With shaking turned off in the
// options, the call does nothing.
void GameCameraControllerComponent::Shake(float aDuration, float aStrength)
{
    if (!myShakeEnabled)
        return;
    myShakeTimeLeft = aDuration;
    myShakeDuration = aDuration;
    myShakeStrength = aStrength;
}

void GameCameraControllerComponent::StartSequence(const char* aSequenceName, bool aLocalSpace, GameObject* aFocusObject,
                                                  GameObject* aLookAtObject)
{
    // The mode switches to Sequence only when the sequencer accepts the sequence; otherwise the
    // current mode goes on.
    if (mySequencer && mySequencer->StartSequence(aSequenceName, aLocalSpace, aFocusObject, aLookAtObject))
        myMode = GameCameraMode::Sequence;
}

void GameCameraControllerComponent::StartSequence(const CameraSequence& aSequence, bool aLocalSpace,
                                                  GameObject* aFocusObject, GameObject* aLookAtObject)
{
    if (mySequencer && mySequencer->StartSequence(aSequence, aLocalSpace, aFocusObject, aLookAtObject))
        myMode = GameCameraMode::Sequence;
}

void GameCameraControllerComponent::StartSequenceTowards(GameObject* aStartObject, GameObject* anEndObject,
                                                         float aSpeed, int aFocusType, std::uint8_t anEasing,
                                                         const std::string& aLookAtTag)
{
    if (mySequencer &&
        mySequencer->StartSequenceTowards(aStartObject, anEndObject, aSpeed, aFocusType, anEasing, aLookAtTag))
        myMode = GameCameraMode::Sequence;
}

// Sweeps a sphere of myCollisionRadius from aStart along aDirection over aDistance. It returns the
// distance from aFrom to the nearest hit position, never more than aLimit; e.g. limit 500 with
// hits 320 and 410 from aFrom gives 320. Hits without a position only raise
// *aHadHitWithoutPosition, and any hit raises *aHadAnyHit. Either pointer may be null.
float GameCameraControllerComponent::SweepDistance(const Vector3f& aStart, const Vector3f& aFrom,
                                                   const Vector3f& aDirection, float aDistance, float aLimit,
                                                   bool* aHadHitWithoutPosition, bool* aHadAnyHit) const
{
    float nearest = aLimit;
    Scene* scene = GetOwner()->GetScene();
    // Without a scene, or with a distance that is zero, negative or NaN, aLimit comes back and no
    // flag is set.
    if (!scene || !(aDistance > 0.0f))
        return nearest;
    std::array<SceneQueryHit, MaxSweepHits> hits;
    const std::size_t count =
        scene->Sweep(physics::Geometry::Sphere(myCollisionRadius), aStart, Quaternion(), aDirection, aDistance,
                     hits.data(), hits.size(), QueryMask, false, &physics::LayerFilterNoTriggers);
    for (std::size_t i = 0; i < count; ++i)
    {
        if (aHadAnyHit)
            *aHadAnyHit = true;
        if (!hits[i].hasPosition)
        {
            if (aHadHitWithoutPosition)
                *aHadHitWithoutPosition = true;
            continue;
        }
        // Measured from aFrom, not from aStart, so callers that start the sweep away from the
        // pivot still get a distance from the pivot.
        nearest = std::min(nearest, (hits[i].position - aFrom).Length());
    }
    return nearest;
}

// Sweeps the straight line between the two points. With anyHitBlocks every hit counts; otherwise
// only hits that carry a position count. Points that coincide are never blocked.
bool GameCameraControllerComponent::IsPathBlocked(const Vector3f& aFrom, const Vector3f& aTo, bool anyHitBlocks) const
{
    const Vector3f path = aTo - aFrom;
    const float length = path.Length();
    if (!(length > 0.0f))
        return false;
    // With an infinite limit, any positioned hit gives a finite distance, so nearest < none means
    // such a hit happened.
    constexpr float none = std::numeric_limits<float>::infinity();
    bool anyHit = false;
    const float nearest = SweepDistance(aFrom, aFrom, path / length, length, none, nullptr, &anyHit);
    return anyHitBlocks ? anyHit : nearest < none;
}

Vector3f GameCameraControllerComponent::ResolveCameraPosition()
{
    const Vector3f back = GetOwner()->GetTransform().GetBackward().GetNormalized();
    // The sweep starts 10 units behind the pivot and runs myCurrentDistance − 10 further, so it
    // reaches exactly the current distance from the pivot; e.g. distance 500 and a wall at 300
    // give 300. The result is floored at 10 and stored, so the distance can only shrink here.
    myCurrentDistance =
        SweepDistance(myPivot + back * 10.0f, myPivot, back, myCurrentDistance - 10.0f, myCurrentDistance);
    myCurrentDistance = std::max(10.0f, myCurrentDistance);
    return myPivot + back * myCurrentDistance;
}

// Turns about world up. The position is zeroed first, and every caller places the camera again
// afterwards.
void GameCameraControllerComponent::RotateYaw(float anAngle)
{
    Transform& camera = GetOwner()->GetTransform();
    camera.SetPosition(Vector3f());
    camera.Rotate(AxisAngle(WorldUp, anAngle));
}

// Turns about the camera's own right axis, so the turn is a pitch whatever the heading.
void GameCameraControllerComponent::RotateAboutRight(float anAngle)
{
    Transform& camera = GetOwner()->GetTransform();
    camera.Rotate(AxisAngle(camera.GetRight().GetNormalized(), anAngle));
}

// Pitches the camera, stops it from tipping over the vertical, and holds its angle from straight
// up between myUpperMinAngle and π − myLowerMinAngle. Like RotateYaw, it zeroes the position for
// the caller to set again.
void GameCameraControllerComponent::RotatePitch(float anAngle)
{
    Transform& camera = GetOwner()->GetTransform();
    camera.SetPosition(Vector3f());
    const Vector3f before = camera.GetForward();
    RotateAboutRight(anAngle);

    const Vector3f after = camera.GetForward();
    // A negative dot product of the horizontal parts means the forward passed straight up or down.
    // The camera is then aimed steeply along its old heading instead.
    if (after.x * before.x + after.z * before.z < 0.0f)
        camera.LookInDirection(Vector3f(before.x, before.y > 0.0f ? 1.0f : -1.0f, before.z), WorldUp);

    const Vector3f back = camera.GetBackward();
    const float length = back.Length();
    // a is the angle between the camera's backward axis and world up: near 0 when looking straight
    // down, near π when looking straight up. Too close to either end, the camera turns back by the
    // excess; e.g. a limit of 0.2 rad with a = 0.15 gives a turn of −0.05 rad.
    const float a = std::acos(std::clamp(length > 0.0f ? back.y / length : 0.0f, -1.0f, 1.0f));
    if (a < myUpperMinAngle)
        RotateAboutRight(a - myUpperMinAngle);
    else if (CameraPi - a < myLowerMinAngle)
        RotateAboutRight(myLowerMinAngle - (CameraPi - a));
}

void GameCameraControllerComponent::Update(float aDeltaTime)
{
    if (!myHasSettings)
        return;

    if (const GameOptions* options = Engine::GetGameOptions())
    {
        myShakeEnabled = options->myCameraShake;
        // The option, clamped to 0–1, maps onto a 0.1 to 2.0 multiplier: 0 gives 0.1, 0.5 gives
        // 1.05 and 1 gives 2.0.
        mySensitivity = std::clamp(options->myCameraSensitivity, 0.0f, 1.0f) * 1.9f + 0.1f;
    }

    if (myShakeTimeLeft > 0.0f)
    {
        myShakeTimeLeft -= aDeltaTime;
        // The shake fades linearly. k is the strength times the share of time left, and each axis
        // gets a random offset within ±k/2; e.g. strength 20 with half the time left gives offsets
        // within ±5. Only Follow and Orbit add the offset.
        const float k = myShakeDuration > 0.0f ? myShakeTimeLeft / myShakeDuration * myShakeStrength : 0.0f;
        myShakeOffset.x = (RandomFloat(0.0f, 1.0f) - 0.5f) * k;
        myShakeOffset.y = (RandomFloat(0.0f, 1.0f) - 0.5f) * k;
        myShakeOffset.z = (RandomFloat(0.0f, 1.0f) - 0.5f) * k;
    }
    else
    {
        myShakeOffset = Vector3f();
    }

    // Without a target the position is the origin, and the modes that read it switch to Free
    // instead.
    const Vector3f target = myTarget ? myTarget->GetTransform().GetPosition() : Vector3f();
    switch (myMode)
    {
    case GameCameraMode::Follow:
        UpdateFollow(aDeltaTime, target);
        break;
    case GameCameraMode::Focus:
        UpdateFocus(aDeltaTime, target);
        break;
    case GameCameraMode::Return:
        UpdateReturn(aDeltaTime, target);
        break;
    case GameCameraMode::Orbit:
        UpdateOrbit(aDeltaTime, target);
        break;
    case GameCameraMode::Free:
        UpdateFree(aDeltaTime);
        break;
    case GameCameraMode::Sequence:
        UpdateSequence();
        break;
    default:
        break;
    }
    // Stored after the mode has run, so during a frame the modes compare the target's position
    // with the previous frame's.
    myLastTargetPosition = target;
}

// Moves a share of the gap each frame: a rate of 5 at 0.016 s closes 8 % of it. The share is
// capped at 1, so a long frame snaps the camera to the goal. Without smooth follow the camera
// jumps there at once.
void GameCameraControllerComponent::UpdateFollow(float aDeltaTime, const Vector3f& aTarget)
{
    if (!myTarget)
        return SetMode(GameCameraMode::Free);
    Transform& camera = GetOwner()->GetTransform();
    const Vector3f goal = aTarget + myFollowOffset + myShakeOffset;
    const Vector3f position = camera.GetPosition();
    if (goal == position)
        return;
    if (mySmoothFollow)
        camera.SetPosition(CommonUtilities::Lerp(position, goal, std::clamp(aDeltaTime * myFollowRate, 0.0f, 1.0f)));
    else
        camera.SetPosition(goal);
}

void GameCameraControllerComponent::EndTransition(const Vector3f& aTarget)
{
    if (!myTarget)
        return SetMode(GameCameraMode::Free);
    myPivot = aTarget + Vector3f(0.0f, myOffsetHeight, 0.0f);
    myMode = GameCameraMode::Orbit;
}

// The turn ends on the time before this frame. With a duration of 0.5 s and 0.2 s frames, the
// turns take shares of 0.2, 0.2 and 0.1, and the fourth frame hands over to Orbit.
void GameCameraControllerComponent::UpdateFocus(float aDeltaTime, const Vector3f& aTarget)
{
    const float before = myTransitionTime;
    myTransitionTime += aDeltaTime;
    if (!(before < myTransitionRotationDuration))
        return EndTransition(aTarget);
    if (!myTarget)
        return SetMode(GameCameraMode::Free);

    // The step that passes the end turns only what is left: the turn ends where the target looks at
    // any frame rate, not a frame's share short of it.
    const float turned = std::min(myTransitionTime, myTransitionRotationDuration) - before;
    Transform& camera = GetOwner()->GetTransform();
    const Vector3f start = camera.GetPosition();
    // When the target has not moved and no yaw or pitch is pending, the camera is left where it
    // is.
    bool moved = !(aTarget == myLastTargetPosition);
    if (myPendingYaw != 0.0f)
    {
        RotateYaw(turned * myPendingYaw / myTransitionRotationDuration);
        moved = true;
    }
    if (myPendingPitch != 0.0f)
        RotatePitch(turned * myPendingPitch / myTransitionRotationDuration);
    else if (!moved)
        return;

    const Vector3f pivot = aTarget + Vector3f(0.0f, myOffsetHeight, 0.0f);
    bool blocked = false;
    // At full distance the camera is first put there and kept there, unless the way from its old
    // position is blocked by a hit with a position. A shortened distance, or a block, sends it
    // through a new sweep from the pivot, as in ResolveCameraPosition.
    if (myCurrentDistance == myPlayerDistance)
    {
        camera.SetPosition(pivot);
        camera.MoveBackward(myPlayerDistance);
        blocked = IsPathBlocked(start, camera.GetPosition(), false);
    }
    if (myCurrentDistance != myPlayerDistance || blocked)
    {
        camera.SetPosition(pivot);
        myCurrentDistance = myPlayerDistance;
        const Vector3f back = camera.GetBackward().GetNormalized();
        myCurrentDistance =
            SweepDistance(pivot + back * 10.0f, pivot, back, myPlayerDistance - 10.0f, myCurrentDistance);
        myCurrentDistance = std::max(10.0f, myCurrentDistance);
        camera.MoveBackward(myCurrentDistance);
    }
}

// Blends the view from the saved forward to the target's forward, and the position from the saved
// one to the collision-resolved spot behind the pivot, by the share of myTransitionDuration that
// has passed. The pivot stays as the previous mode left it.
void GameCameraControllerComponent::UpdateReturn(float aDeltaTime, const Vector3f& aTarget)
{
    myTransitionTime += aDeltaTime;
    // Once the time reaches the duration, Orbit takes over in the same frame, without a last blend
    // step.
    if (!(myTransitionTime < myTransitionDuration))
        return EndTransition(aTarget);
    // The blend reads the target's view.
    if (!myTarget)
        return SetMode(GameCameraMode::Free);
    Transform& camera = GetOwner()->GetTransform();
    const float t = std::clamp(myTransitionTime / myTransitionDuration, 0.0f, 1.0f);
    camera.LookInDirection(CommonUtilities::Lerp(mySavedForward, myTarget->GetTransform().GetForward(), t), WorldUp);
    const Vector3f resolved = ResolveCameraPosition();
    camera.SetPosition(CommonUtilities::Lerp(mySavedPosition, resolved, t));
}

// Gives how far the pivot may pan ahead in aDirection. A ray runs from 10 units behind the target,
// at pivot height, over the collision radius plus myMaxHorizontalOffset. With no hit the full
// offset is allowed. With a hit it is half the way to the wall less a margin that grows as the
// wall turns edge-on; a head-on wall 200 away with radius 30 gives 100 − 30 = 70.
float GameCameraControllerComponent::LookAheadLength(const Vector3f& aTarget, const Vector3f& aDirection) const
{
    Scene* scene = GetOwner()->GetScene();
    const Vector3f origin(aTarget.x - 10.0f * aDirection.x, myPivot.y, aTarget.z - 10.0f * aDirection.z);
    SceneQueryHit hit;
    if (!scene || !scene->Raycast(origin, aDirection, myCollisionRadius + myMaxHorizontalOffset, hit, QueryMask,
                                  &physics::LayerFilterNoTriggers))
        return myMaxHorizontalOffset;
    const Vector3f normal = hit.hasNormal ? hit.normal : Vector3f();
    // k is how squarely the wall faces the ray, 1 when head-on. Its size is kept at 0.1 or more,
    // and a hit without a normal counts as 0.1.
    float k = -(normal.x * aDirection.x + normal.z * aDirection.z);
    if (std::fabs(k) < 0.1f)
        k = k < 0.0f ? -0.1f : 0.1f;
    const float across = Vector2f(hit.position.x - origin.x, hit.position.z - origin.z).Length();
    return 0.5f * across - myCollisionRadius / k;
}

void GameCameraControllerComponent::UpdateOrbit(float aDeltaTime, const Vector3f& aTarget)
{
    if (!myTarget)
        return SetMode(GameCameraMode::Free);
    Transform& camera = GetOwner()->GetTransform();
    InputSystem* input = InputSystem::Get();
    const Vector3f start = camera.GetPosition();

    // 1. Look around.
    if (myLookAroundEnabled && input)
    {
        const Vector2f look = input->GetPlanar(LookAround);
        // Gamepad input is scaled by the frame time and mouse input is not. The vertical axis is
        // negated before pitching.
        const float factor = input->GetActiveDeviceType() == DeviceType::Gamepad ? aDeltaTime * myGamepadCoefficient
                                                                                 : myMouseCoefficient;
        if (look.x != 0.0f)
        {
            RotateYaw(look.x * myRotationSpeed * mySensitivity * factor);
        }
        if (look.y != 0.0f)
        {
            RotatePitch(-look.y * myRotationSpeed * mySensitivity * factor);
        }
    }

    // 2. Look ahead where the player steers.
    Vector2f goal;
    if (!myLookAheadLock && input)
    {
        const Vector2f steer = input->GetPlanar(PlayerMovement);
        if (steer.x != 0.0f || steer.y != 0.0f)
        {
            const Vector3f forward = Horizontal(camera.GetForward());
            const Vector3f right = Horizontal(camera.GetRight());
            const Vector3f direction = Horizontal(right * steer.x + forward * steer.y);
            const float length = LookAheadLength(aTarget, direction);
            // The goal lies in the camera's ground-plane frame, x to the right and y ahead, scaled
            // by the stick's components. A full stick forward asks for the whole look-ahead length
            // straight ahead.
            goal = Vector2f(length * steer.x, length * steer.y);
        }
    }
    myLookAheadTarget = goal;

    // 3. Pan towards the goal.
    if (!(myPan == goal))
    {
        // With no goal, the pan returns at a speed that grows with the squared error, reaching
        // full at an error of 100 (50 gives a quarter), and doubles under the look-ahead lock.
        // Towards a goal, any pan length beyond the goal's is dropped first, and the speed grows
        // with this frame's target movement, reaching full at 25 units.
        const Vector2f error = goal - myPan;
        const float errorSqr = error.LengthSqr();
        const Vector2f direction = error.GetNormalized();
        float step = 0.0f;
        if (goal.x == 0.0f && goal.y == 0.0f)
        {
            step = std::clamp(errorSqr / 10000.0f, 0.0f, 1.0f) * myHorizontalReturnSpeed * aDeltaTime;
            if (myLookAheadLock)
                step *= 2.0f;
        }
        else
        {
            if (myPan.LengthSqr() > goal.LengthSqr())
                myPan = myPan.GetNormalized() * goal.Length();
            step = std::clamp((aTarget - myLastTargetPosition).Length() / 25.0f, 0.0f, 1.0f) * myHorizontalPanSpeed *
                   aDeltaTime;
        }
        // A step that would pass the goal lands on it exactly, so the pan stops instead of
        // swinging about the goal.
        if (step * step > errorSqr)
            myPan = goal;
        else
            myPan = myPan + direction * step;
    }

    // 4. The pivot's horizontal place.
    if (myPan.x == 0.0f && myPan.y == 0.0f)
    {
        // The pan offsets the pivot from the target along the camera's flattened right and
        // forward. With no pan, the pivot sits directly over the target.
        myPivot.x = aTarget.x;
        myPivot.z = aTarget.z;
    }
    else
    {
        const Vector3f right = Horizontal(camera.GetRight());
        const Vector3f forward = Horizontal(camera.GetForward());
        myPivot.x = aTarget.x + right.x * myPan.x + forward.x * myPan.y;
        myPivot.z = aTarget.z + right.z * myPan.x + forward.z * myPan.y;
    }

    // 5 and 6. Height.
    if (myPendingHeightShift != 0.0f)
    {
        // A pending shift is worked off at 10 % of the vertical speed when tiny, rising to full
        // speed at 400 or more; 200 left gives 55 %. The last step takes exactly what remains.
        const float q = std::clamp(std::fabs(myPendingHeightShift) / 400.0f, 0.0f, 1.0f);
        float step = (0.9f * q + 0.1f) * myVerticalPanSpeed * aDeltaTime;
        step = std::copysign(step, myPendingHeightShift);
        if (std::fabs(step) > std::fabs(myPendingHeightShift))
            step = myPendingHeightShift;
        myPendingHeightShift -= step;
        myPivot.y += step;
    }
    else if (!myVerticalHold)
    {
        const Vector3f top = aTarget + Vector3f(0.0f, myOffsetHeight, 0.0f);
        // A player distance of 0 would divide by zero: the camera then counts as far.
        const float near = 0.25f * myPlayerDistance * myPlayerDistance;
        const float f = near > 0.0f ? std::clamp((top - start).LengthSqr() / near, 0.0f, 1.0f) : 1.0f;
        // The wanted height drops by up to myHeightDrop as the camera nears the head point. f is
        // the squared distance over a quarter of the squared player distance, so with a distance
        // of 400 and the camera 100 away, f is 0.25 and the drop is 75 %.
        const float wanted = aTarget.y + myOffsetHeight - (1.0f - f) * myHeightDrop;
        const float gap = wanted - myPivot.y;
        if (gap != 0.0f)
        {
            // Without a coefficient the speed-up term drops out.
            const float speedUp = myVerticalPanCoefficient != 0.0f
                                      ? std::max(std::fabs(gap) / myVerticalPanCoefficient * aDeltaTime, 1.0f)
                                      : 1.0f;
            // The speed-up is at least 1, and a step that covers the gap sets the height exactly.
            const float step = speedUp * aDeltaTime * myVerticalPanSpeed;
            if (step >= std::fabs(gap))
                myPivot.y = wanted;
            else
                myPivot.y += std::copysign(step, gap);
        }
    }

    // 7. Behind the pivot, in every frame: when nothing moved, a door or a platform may still have
    // come between a player standing still and the camera.
    {
        const Vector3f base = myPivot + myShakeOffset;
        bool blocked = false;
        // Both tests use anyHitBlocks, so a hit without a position also counts as a block.
        if (myCurrentDistance == myPlayerDistance)
        {
            camera.SetPosition(base);
            camera.MoveBackward(myPlayerDistance);
            blocked = IsPathBlocked(start, camera.GetPosition(), true);
            // The camera's own way may be clear while something came between it and the pivot.
            if (!blocked)
                blocked = IsPathBlocked(base + camera.GetForward().GetNormalized() * myCollisionRadius,
                                        camera.GetPosition(), true);
        }
        if (myCurrentDistance != myPlayerDistance || blocked)
        {
            camera.SetPosition(base);
            myCurrentDistance = myPlayerDistance;
            const Vector3f back = camera.GetBackward().GetNormalized();
            // The new sweep starts one collision radius in front of the shaken pivot and reaches
            // the same radius past the player distance. Distances are measured from the pivot
            // without shake.
            const Vector3f origin = base + camera.GetForward().GetNormalized() * myCollisionRadius;
            bool startedInside = false;
            myCurrentDistance = SweepDistance(origin, myPivot, back, myCollisionRadius + myPlayerDistance,
                                              myCurrentDistance, &startedInside);
            // When the sweep hit something without a position and nothing shortened the distance,
            // a raycast with the other layer filter along the same line cuts the distance to the
            // ray's hit less the collision radius, if that is shorter.
            if (startedInside && myCurrentDistance == myPlayerDistance)
            {
                SceneQueryHit hit;
                Scene* scene = GetOwner()->GetScene();
                if (scene && scene->Raycast(origin, back, myCollisionRadius + myPlayerDistance, hit, QueryMask,
                                            &physics::LayerFilter))
                    myCurrentDistance =
                        std::min(myCurrentDistance, (hit.position - origin).Length() - myCollisionRadius);
            }
            // In this branch the camera ends at least one collision radius behind the pivot.
            myCurrentDistance = std::max(myCollisionRadius, myCurrentDistance);
            camera.MoveBackward(myCurrentDistance);
        }
    }

    // 8. Too far from the player while the height is held.
    if (myVerticalHold && (aTarget - camera.GetPosition()).LengthSqr() > 4.0f * myPlayerDistance * myPlayerDistance)
    {
        // Once the camera is more than twice the player distance from the target (squared lengths
        // against 4 d²), the height hold is released and a line is written to standard output.
        std::fputs("Too far away!!\n", stdout);
        std::fflush(stdout);
        myVerticalHold = false;
    }

    // 9.
    if (input && input->IsButtonPressed(FocusCamera))
        SetMode(GameCameraMode::Focus);
}

// Flies the camera only while the focus button is held. The press saves the mouse position, locks
// the mouse and takes focus from any ImGui window; the release puts the mouse back and frees it.
void GameCameraControllerComponent::UpdateFree(float aDeltaTime)
{
    InputSystem* input = InputSystem::Get();
    if (!input)
        return;
    if (input->IsButtonPressed(FreecamFocus))
    {
        if (ImGui::GetCurrentContext())
            ImGui::SetWindowFocus(nullptr);
        mySavedMousePosition = input->GetMousePosition();
        input->SetMouseLock(MouseLockMode::Locked);
    }
    else if (input->IsButtonReleased(FreecamFocus))
    {
        input->WarpMouse(mySavedMousePosition);
        input->SetMouseLock(MouseLockMode::Free);
    }
    if (!input->IsButtonHeld(FreecamFocus))
        return;

    Vector2f look = input->GetPlanar(FreecamLook);
    look.y = -look.y;
    // Each unit of the zoom axis multiplies the speed by e^0.2, about 1.22, so the speed stays
    // positive and scales evenly.
    myFreeSpeed *= std::exp(0.2f * input->GetAxis(FreecamZoom));
    Transform& camera = GetOwner()->GetTransform();
    // Yaw turns about world up and pitch about the camera's own x axis, which keeps the horizon
    // level. The look's y is negated first.
    camera.Rotate(Vector3f(0.0f, look.x * myFreeLookScale * mySensitivity, 0.0f));
    camera.RotateLocal(Vector3f(look.y * myFreeLookScale * mySensitivity, 0.0f, 0.0f));
    // Movement uses the camera's local axes, scaled by the current speed and the frame time.
    camera.TranslateLocal(input->GetSpatial(FreecamMove) * myFreeSpeed * aDeltaTime);
}

// Waits while the sequencer plays, then starts the next queued sequence. With the queue empty, the
// camera stays put when holding after sequences; otherwise it returns behind the target.
void GameCameraControllerComponent::UpdateSequence()
{
    if (!mySequencer || mySequencer->IsPlaying())
        return;
    if (!mySequencer->GetQueue().IsEmpty())
    {
        mySequencer->PlayNextQueued();
        return;
    }
    if (myHoldAfterSequence)
        return;
    SetMode(GameCameraMode::Return);
    // The player waited through the sequence: give it back its control.
    GameObject* player = GetOwner()->GetManager()->FindGameObjectWithTag(OneObjectTags::Player);
    BaseControllerComponent* controller = player ? player->GetComponent<BaseControllerComponent>() : nullptr;
    // Only a player controller in Inactive is set to Idle; a controller in any other state is left
    // alone.
    if (controller && controller->GetCurrentState() == EntityStateType::Inactive)
        controller->SetState(EntityStateType::Idle);
}
