// The controller's settings and its helpers over the siblings: velocity and capsule, camera-relative
// steering, sounds, effects, probes of the world and the camera's framing in the air. Nothing here
// calls a state's code or changes the state; the states call down into it.

#include "gameplay/player/PlayerControllerComponent.h"

#include "assets/AssetRegistry.h"
#include "assets/CodeAssetNames.h"
#include "assets/PlayerSettingsAsset.h"
#include "audio/components/SoundComponent.h"
#include "engine/Engine.h"
#include "foundation/GameLogCategories.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/props/SelfDestroyTimerComponent.h"
#include "graphics/Camera.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/CameraComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "physics/Geometry.h"
#include "physics/QueryHit.h"
#include "physics/Scene.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/UICodeNames.h"
#include "ui/UIManager.h"

#include <algorithm>
#include <cmath>
#include <numbers>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
// Distance of the downward ray in ProbeGround, from the owner's position.
constexpr float PlayerGroundProbeLength = 100.0f; // cm: nearer ground buffers a press instead of acting
} // namespace

PlayerControllerComponent::~PlayerControllerComponent() = default;

void PlayerControllerComponent::LoadSettings(const std::string& anAssetName)
{
    // A missing registry, a missing asset and an asset without settings all fall through to the
    // same default-constructed PlayerSettings below.
    std::shared_ptr<PlayerSettingsAsset> asset;
    if (AssetRegistry* registry = AssetRegistry::Get())
        asset = registry->GetAsset<PlayerSettingsAsset>(anAssetName);
    const PlayerSettings* loaded = asset ? asset->GetSettings() : nullptr;
    if (!loaded)
        LogPlayerController.Log(Logger::LogLevel::Error,
                                "Player settings '{}' could not be loaded; every tuning value is 0", anAssetName);
    ApplySettings(loaded ? *loaded : PlayerSettings{});
}

// Copies the settings and pushes them into whichever siblings are already linked; settings applied
// before the links exist reach only mySettings here.
void PlayerControllerComponent::ApplySettings(const PlayerSettings& someSettings)
{
    const PlayerSettings& s = someSettings;
    mySettings = s;
    if (myMovement)
        myMovement->ApplySettings(s);
    if (myCapsule)
        myCapsule->SetStepOffset(mySettings.myStepHeight);
}

// ---- Sounds and effects ----

void PlayerControllerComponent::PlaySound(const char* aName)
{
    if (mySound)
        mySound->PlaySound(aName);
}

void PlayerControllerComponent::StopSound(const char* aName)
{
    if (mySound)
        mySound->StopSound(aName);
}

void PlayerControllerComponent::StartTrail()
{
    // Restarts the glitter trail emitter and turns on the after-image, each only if the owner has
    // that component; StopTrail undoes both the same way.
    if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
        particles->RestartEmitter(CodeAssetNames::GlitterTrail.myName);
    if (AfterImageComponent* afterImage = GetOwner()->GetComponent<AfterImageComponent>())
        afterImage->Activate();
}

void PlayerControllerComponent::StopTrail()
{
    if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
        particles->StopEmitter(CodeAssetNames::GlitterTrail.myName);
    if (AfterImageComponent* afterImage = GetOwner()->GetComponent<AfterImageComponent>())
        afterImage->Deactivate();
}

void PlayerControllerComponent::ProcessAnimationEvents()
{
    // The state is read once, so every event polled in this call is judged against the same state.
    const State state = myCurrentState;
    CommonUtilities::Event event;
    // The queue is drained whatever the state: events that arrive outside Walking are consumed and
    // dropped, so old step events cannot fire later when walking resumes.
    while (myAnimationListener.PollEvent(event))
    {
        if (state != State::Walking)
            continue;
        if (event.myId == CommonUtilities::StringId("P_STEP_SOURCE"))
            SpawnParticleEffect("PES_FootStepDust");
        else if (event.myId == CommonUtilities::StringId("A_STEP_SOURCE"))
            PlaySound("Footstep");
    }
}

void PlayerControllerComponent::AddTimedEmitter(float aSeconds, const std::string& anEmitterName)
{
    // A delay of zero or less fires on the next UpdateTimedEmitters call.
    myTimedEmitters.push_back({aSeconds, anEmitterName});
}

// Counts each entry down by the frame time and spawns those that reach zero. Example: 0.05 s left
// with frames of 0.033 s leaves 0.017, then -0.016 on the next frame, which fires it.
void PlayerControllerComponent::UpdateTimedEmitters(float aDeltaTime)
{
    // Due names are copied out and the list is pruned before any effect is spawned, so the list is
    // settled before SpawnParticleEffect runs.
    std::vector<std::string> due;
    for (TimedEmitter& entry : myTimedEmitters)
    {
        entry.mySecondsLeft -= aDeltaTime;
        if (entry.mySecondsLeft <= 0.0f)
            due.push_back(entry.myEmitterName);
    }
    std::erase_if(myTimedEmitters, [](const TimedEmitter& anEntry) { return anEntry.mySecondsLeft <= 0.0f; });
    for (const std::string& name : due)
        SpawnParticleEffect(name);
}

// Places the effect where a 10000 cm ray straight down from the player meets non-trigger geometry;
// with no hit the emitter goes on the player's own particle system.
void PlayerControllerComponent::SpawnGroundEffect(const std::string& anEmitterName, float aLifetime)
{
    physics::Scene* physicsScene = PhysicsScene();
    const Transform& transform = GetOwner()->GetTransform();
    physics::QueryHit hit;
    AssetRegistry* registry = AssetRegistry::Get();
    std::shared_ptr<ParticleEmitterAsset> emitter =
        registry ? registry->GetAsset<ParticleEmitterAsset>(anEmitterName) : nullptr;
    if (physicsScene && physicsScene->Raycast(transform.GetPosition(), transform.GetDown(), 10000.0f, &hit, 1,
                                              physics::LayerFilterNoTriggers))
    {
        // The hit case builds a separate object at the hit point that removes itself after
        // aLifetime seconds; the fallback path takes no lifetime.
        GameObject* effect = GetOwner()->GetManager()->CreateGameObject("TemporaryParticle");
        effect->GetTransform().SetPosition(hit.position);
        effect->AddComponent<ParticleSystemComponent>()->AddEmitter(emitter);
        effect->AddComponent<SelfDestroyTimerComponent>()->SetTime(aLifetime);
    }
    else if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
        particles->AddEmitter(emitter);
}

void PlayerControllerComponent::FadeDeathScreen(bool aFadeIn, float aSeconds)
{
    // The engine's current scene comes first; the owner's own scene is used only when none is
    // found, and without either nothing fades.
    SceneManager* manager = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr;
    Scene* scene = manager ? manager->GetCurrentScene() : nullptr;
    if (!scene)
        scene = GetOwner()->GetScene();
    if (!scene)
        return;
    UIManager* ui = UIManager::Of(scene);
    if (!ui)
        return;
    if (aFadeIn)
        ui->FadeInVisual(LevelUI::DeathScreen.myName, aSeconds);
    else
        ui->FadeOutVisual(LevelUI::DeathScreen.myName, aSeconds);
}

// ---- The capsule and its velocity ----

bool PlayerControllerComponent::IsGrounded() const
{
    return myCapsule && myCapsule->IsGrounded();
}

bool PlayerControllerComponent::IsFalling() const
{
    // Only a negative vertical speed counts, so the top of a jump, at exactly zero, is not
    // falling.
    return myCapsule && myCapsule->GetVelocity().y < 0.0f;
}

bool PlayerControllerComponent::IsClipFinished() const
{
    return myAnimator && myAnimator->IsClipFinished();
}

Vector3f PlayerControllerComponent::GetVelocity() const
{
    return myCapsule ? myCapsule->GetVelocity() : Vector3f();
}

void PlayerControllerComponent::SetVelocity(const Vector3f& aVelocity)
{
    if (myCapsule)
        myCapsule->SetVelocity(aVelocity);
}

void PlayerControllerComponent::AddVelocity(const Vector3f& aVelocity)
{
    if (myCapsule)
        myCapsule->AddVelocity(aVelocity);
}

void PlayerControllerComponent::SetHorizontalVelocity(const Vector2f& aVelocity)
{
    if (myCapsule)
        myCapsule->SetHorizontalVelocity(aVelocity);
}

// World y of the owner, the same height the air probes and myGroundReferenceHeight compare
// against.
float PlayerControllerComponent::PlayerHeight() const
{
    return GetOwner()->GetTransform().GetPosition().y;
}

void PlayerControllerComponent::ArmJumpCap(float aHeight)
{
    // Without the movement sibling no cap is set.
    if (!myMovement)
        return;
    myMovement->CapJumpAbove(aHeight);
}

void PlayerControllerComponent::Launched()
{
    // The capsule adds a frame's gravity and then moves by the speed at the frame's end, so each
    // frame of a flight falls short of the curve and a take-off speed v loses about v x frame / 2
    // of height (17 cm of a 1000 cm/s jump at 30 frames a second, 3.5 at 144). With half a frame
    // of gravity in the first frame every later frame moves by the mean of its speeds, and the
    // flight passes through the same heights at the same times at any frame rate.
    if (myCapsule)
        myCapsule->SetGravityScale(0.5f);
}

void PlayerControllerComponent::ResizeCapsule(float aHeightFactor)
{
    // Only the height is scaled; the radius is kept. Example: a factor of 0.5 on a 180 cm capsule
    // resizes it to 90 cm.
    if (myCapsule)
        myCapsule->Resize(myCapsule->GetHeight() * aHeightFactor, myCapsule->GetRadius(), 0.0f);
}

void PlayerControllerComponent::ForgetCapsule()
{
    // The physics listener is detached before the capsule goes, so its events stop reaching this
    // component.
    myPhysicsListener.SetEventManager(nullptr);
    CapsuleControllerComponent* capsule = myCapsule;
    // Clearing the link before Destroy makes every guarded helper here (IsGrounded, GetVelocity,
    // SetVelocity and the probes) act as if there were no capsule from this point on.
    myCapsule = nullptr;
    if (myMovement)
        myMovement->ForgetCapsule();
    if (capsule)
        capsule->Destroy();
}

void PlayerControllerComponent::LookAlong(const Vector3f& aDirection)
{
    // A zero direction leaves the facing unchanged instead of asking the transform to look
    // nowhere.
    if (aDirection.LengthSqr() > 0.0f)
        GetOwner()->GetTransform().LookInDirection(aDirection, Vector3f(0.0f, 1.0f, 0.0f));
}

// ---- Steering along the camera ----

// Without a camera object the axes are the world's x and z.
Vector3f PlayerControllerComponent::CameraRight() const
{
    if (!myCameraObject)
        return Vector3f(1.0f, 0.0f, 0.0f);
    const Vector3f right = myCameraObject->GetTransform().GetRight();
    // The camera's axis is flattened onto the ground and renormalised, so a pitched camera still
    // steers at full length. Example: a right of (0.6, 0.8, 0) becomes (1, 0, 0).
    return Vector3f(right.x, 0.0f, right.z).GetNormalized();
}

Vector3f PlayerControllerComponent::CameraForward() const
{
    if (!myCameraObject)
        return Vector3f(0.0f, 0.0f, 1.0f);
    const Vector3f forward = myCameraObject->GetTransform().GetForward();
    return Vector3f(forward.x, 0.0f, forward.z).GetNormalized();
}

Vector2f PlayerControllerComponent::CameraRelative(const Vector2f& aP) const
{
    // The sum is not renormalised: a full diagonal input of (1, 1) on perpendicular axes gives a
    // length of about 1.41.
    const Vector3f direction = CameraRight() * aP.x + CameraForward() * aP.y;
    return Vector2f(direction.x, direction.z);
}

// Each non-zero axis is sent to the movement as its own steering call. applied reports that the
// input had a direction even when there is no movement sibling to receive it.
bool PlayerControllerComponent::Steer(const Vector2f& aP, bool aSideFirstOnly)
{
    bool applied = false;
    if (aP.x != 0.0f)
    {
        const Vector3f r = CameraRight() * aP.x;
        if (myMovement)
            myMovement->AddSteering(Vector2f(r.x, r.z));
        applied = true;
    }
    // With aSideFirstOnly, any sideways input suppresses the forward part. Example: (0.5, 1) adds
    // only right × 0.5 and returns true; (0, 1) still adds forward.
    if (aP.y != 0.0f && !(aSideFirstOnly && aP.x != 0.0f))
    {
        const Vector3f f = CameraForward() * aP.y;
        if (myMovement)
            myMovement->AddSteering(Vector2f(f.x, f.z));
        applied = true;
    }
    return applied;
}

// ---- Probes of the world ----

physics::Scene* PlayerControllerComponent::PhysicsScene() const
{
    const Scene* scene = GetOwner()->GetScene();
    return scene ? scene->GetPhysicsScene() : nullptr;
}

bool PlayerControllerComponent::ProbeGround() const
{
    physics::Scene* physicsScene = PhysicsScene();
    if (!physicsScene)
        return false;
    const Transform& transform = GetOwner()->GetTransform();
    // Passes no hit record, so only whether something lies within the probe length is returned.
    return physicsScene->Raycast(transform.GetPosition(), transform.GetDown(), PlayerGroundProbeLength, nullptr, 1,
                                 physics::LayerFilterNoTriggers);
}

bool PlayerControllerComponent::IsStandUpBlocked() const
{
    physics::Scene* physicsScene = PhysicsScene();
    if (!physicsScene || !myCapsule)
        return false;
    const Transform& transform = GetOwner()->GetTransform();
    // A sphere slightly narrower than the capsule, started just above the feet, is swept upward.
    // Example: radius 40 gives a 38 cm sphere starting 43 cm up and swept 139 cm. It uses
    // physics::LayerFilter, not the no-trigger filter the rays use.
    const float radius = 0.95f * myCapsule->GetRadius();
    const Vector3f start = transform.GetPosition() + Vector3f(0.0f, radius + 5.0f, 0.0f);
    return physicsScene->SweepSingle(physics::Geometry::Sphere(radius), start, Quaternion(), transform.GetUp(),
                                     radius * 0.5f + 120.0f, nullptr, 1, false, physics::LayerFilter);
}

// ---- Camera framing in the air ----

void PlayerControllerComponent::FrameAirborneCamera()
{
    // The framing runs only while the camera is holding its vertical position; once it is
    // released, this does nothing until the camera holds again.
    if (myCameraController && myCameraController->IsHoldingVertical())
        UpdateAirborneCamera();
}

void PlayerControllerComponent::UpdateAirborneCamera()
{
    GameCameraControllerComponent* camera = myCameraController;
    physics::Scene* physicsScene = PhysicsScene();
    if (!camera || !myCameraObject || !physicsScene || !myCapsule)
        return;
    const Transform& transform = GetOwner()->GetTransform();
    const Vector3f pos = transform.GetPosition();
    const float y = pos.y;
    // Height above the last ground reference, less a 10 cm allowance. Example: y 300 over a
    // reference of 100 gives a rise of 190, so the ray below reaches down to 110.
    const float rise = y - myGroundReferenceHeight - 10.0f;
    if (rise > 0.0f)
    {
        physics::QueryHit hit;
        if (physicsScene->Raycast(pos, transform.GetDown(), rise, &hit, 1, physics::LayerFilterNoTriggers))
        {
            // The pivot moves up by the step between the old and new ground, and that ground
            // becomes the new reference. Example: a hit at 250 over a reference of 100 lifts it by
            // 150.
            camera->LiftPivot(hit.position.y - myGroundReferenceHeight);
            myGroundReferenceHeight = hit.position.y;
        }
        else
        {
            // With nothing directly below, the probe looks ahead instead. A capsule the player's
            // size is swept 120 cm forward from above the head, and only if that path is clear is
            // a ray cast down from its end.
            const float r = myCapsule->GetRadius();
            const float h = myCapsule->GetHeight();
            // The ray length is chosen to end where the first ray did: the start is 2r + h + 50
            // above y, and the length h + rise + 2r + 50 brings it down to y − rise, which is
            // reference + 10.
            const Vector3f start = pos + Vector3f(0.0f, 2.0f * r + h + 50.0f, 0.0f);
            const Vector3f forward = transform.GetForward();
            if (!physicsScene->SweepSingle(physics::Geometry::Capsule(r, h * 0.5f), start, Quaternion(), forward,
                                           120.0f, nullptr, 1, false, physics::LayerFilter) &&
                physicsScene->Raycast(start + forward * 120.0f, transform.GetDown(), h + rise + 2.0f * r + 50.0f, &hit,
                                      1, physics::LayerFilterNoTriggers))
            {
                camera->LiftPivot(hit.position.y - myGroundReferenceHeight);
                myGroundReferenceHeight = hit.position.y;
            }
        }
    }
    const CameraComponent* cameraComponent = myCameraObject->GetComponent<CameraComponent>();
    if (!cameraComponent || !cameraComponent->GetCamera())
        return;
    // The angle from the camera's up axis to the edge of a field of that width centred on forward.
    // Example: a 90° FOV gives 45°, so a direction within 45° of up lies above the frame.
    const float margin = (std::numbers::pi_v<float> - cameraComponent->GetCamera()->GetFovRadians()) * 0.5f;
    const Transform& cameraTransform = myCameraObject->GetTransform();
    const Vector3f cameraPosition = cameraTransform.GetPosition();
    const Vector3f toHead = (pos + Vector3f(0.0f, 100.0f, 0.0f) - cameraPosition).GetNormalized();
    // The dot product is clamped into acos's domain, so rounding just past ±1 cannot produce NaN.
    const float a1 = std::fabs(std::acos(std::clamp(cameraTransform.GetUp().Dot(toHead), -1.0f, 1.0f)));
    // The camera lets go upward only when a point 100 cm above the player has left the top of the
    // frame and the player is more than 50 cm above the reference.
    if (a1 < margin && y > myGroundReferenceHeight + 50.0f)
    {
        camera->ReleaseVertical();
        return;
    }
    const Vector3f toFeet = (pos + Vector3f(0.0f, 10.0f, 0.0f) - cameraPosition).GetNormalized();
    // The same test mirrored toward the bottom of the frame, for a point 10 cm above the player's
    // position.
    const float a2 = std::fabs(std::acos(std::clamp(cameraTransform.GetDown().Dot(toFeet), -1.0f, 1.0f)));
    // Falling more than 10 cm below the reference with the feet out of frame also drops any
    // pending pivot lift before letting go.
    if (a2 < margin && y < myGroundReferenceHeight - 10.0f)
    {
        camera->CancelPivotLift();
        camera->ReleaseVertical();
    }
}
