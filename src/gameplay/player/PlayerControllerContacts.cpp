// What the player does on contact (hazards, bubbles, pickups), its death and respawn, the pickup
// sequences, the ledge grab, the airborne camera framing and the player's effects.

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/CameraSequenceAsset.h"
#include "audio/AudioManager.h"
#include "audio/components/SoundComponent.h"
#include "engine/Engine.h"
#include "engine/InputDevice.h"
#include "engine/InputSystem.h"
#include "foundation/Event.h"
#include "foundation/StringHash.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/player/CheckpointHost.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/props/SelfDestroyTimerComponent.h"
#include "gameplay/player/ShadowBeneathComponent.h"
#include "graphics/Camera.h"
#include "graphics/GameGraphics.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/CameraComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/EventIds.h"
#include "physics/Geometry.h"
#include "physics/QueryHit.h"
#include "physics/Scene.h"
#include "physics/Shape.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "physics/components/ColliderComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphComponent.h"

#include <any>
#include <algorithm>
#include <cmath>
#include <numbers>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
constexpr std::uint32_t ContactBubble = 0x08;
constexpr std::uint32_t ContactHazard = 0x10;
constexpr std::uint32_t ContactPickup = 0x20;
constexpr std::uint32_t ContactElectric = 0x40;
constexpr std::uint32_t ContactFinalPickup = 0x80;
constexpr std::uint32_t PlayerDeathEventId = 0xb17e2421;

struct AbilityRow
{
    State mySequenceState;
    int myAbility; // the value the pickup script reads
    const char* myTag;
    SoundEffect mySound;
    int myClip; // index into the controller's pickup clips
    const char* myCameraSequence;
};
constexpr AbilityRow AbilityRows[3] = {
    {State::AbilitySequenceSlide, 1, "Pickup_Slide", SoundEffect::PickupSlide, 1, "CSQ_Pickup_01"},
    {State::AbilitySequenceAirKick, 0, "Pickup_AirKick", SoundEffect::PickupAirkick, 0, "CSQ_Pickup_02"},
    {State::AbilitySequencePlunge, 2, "Pickup_Plunge", SoundEffect::PickupPlunge, 2, "CSQ_Pickup_03"},
};

const AbilityRow* RowOfState(State aState)
{
    for (const AbilityRow& row : AbilityRows)
        if (row.mySequenceState == aState)
            return &row;
    return nullptr;
}

CommonUtilities::StringId IdOf(std::uint32_t aHash)
{
    CommonUtilities::StringId id;
    id.myHash = aHash;
    return id;
}

std::uint32_t HitLayer(const physics::QueryHit& aHit)
{
    return aHit.shape ? aHit.shape->GetLayer() : 0u;
}

GameObject* HitOwner(const physics::QueryHit& aHit)
{
    auto* collider = aHit.shape ? static_cast<ColliderComponent*>(aHit.shape->GetUserData()) : nullptr;
    return collider ? collider->GetOwner() : nullptr;
}

} // namespace

// ---- Binding, built in OnStart ----

void PlayerControllerComponent::BindListeners()
{
    if (AnimatedMeshComponent* mesh = GetOwner()->GetComponent<AnimatedMeshComponent>())
    {
        myAnimationListener.SetEventManager(&mesh->GetAnimationPlayer().GetEventManager());
        myAnimationListener.Subscribe(CommonUtilities::StringId("A_STEP_SOURCE"));
        myAnimationListener.Subscribe(CommonUtilities::StringId("P_STEP_SOURCE"));
    }
}

void PlayerControllerComponent::BindPhysicsListener()
{
    if (!myCapsule)
        return;
    myPhysicsListener.SetEventManager(&myCapsule->GetEventManager());
    myPhysicsListener.Subscribe(physics::EventIds::TriggerEnter);
    myPhysicsListener.Subscribe(physics::EventIds::TriggerExit);
    myPhysicsListener.Subscribe(physics::EventIds::CollisionEnter);
    myPhysicsListener.Subscribe(physics::EventIds::CollisionExit);
}

void PlayerControllerComponent::BuildElectricDeathObject()
{
    GameObjectManager* manager = GetOwner()->GetManager();
    if (!manager)
        return;
    AssetRegistry* registry = AssetRegistry::Get();
    if (registry)
        registry->GetAsset<MaterialAsset>("M_AfterImage");
    myElectricDeathObject = manager->CreateGameObject("ElectricDeathVFX");
    AnimatedMeshComponent* mesh = myElectricDeathObject->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(registry ? registry->GetAsset<AnimatedModelAsset>("SK_Player") : nullptr);
    AnimatorComponent* animator = myElectricDeathObject->AddComponent<AnimatorComponent>();
    animator->SetAnimatedMeshComponent(mesh);
    animator->AddAnimation(State::Dead, "A_Player_Electrocuted", "", 0.1f);
    std::shared_ptr<MaterialAsset> master = registry ? registry->GetAsset<MaterialAsset>("M_ElectricBall") : nullptr;
    if (master)
    {
        auto instance = std::make_shared<Material>();
        if (GameGraphics::CreateMaterialInstance(*master, "ElectricImage", *instance))
        {
            const std::size_t parts = mesh->GetMeshInstance().GetMaterialList().size();
            for (std::size_t part = 0; part < parts; ++part)
                mesh->SetMaterial(part, instance);
            instance->SetParameter("Tint", CommonUtilities::Vector4<float>(1.0f, 1.0f, 1.0f, 1.0f));
        }
    }
    mesh->SetHidden(true);
}

// ---- Contacts ----

void PlayerControllerComponent::ProcessPhysicsEvents()
{
    CommonUtilities::Event event;
    while (myPhysicsListener.PollEvent(event))
    {
        const PhysicsActorComponent::EventCollisionEnter* contact = nullptr;
        if (event.myId == physics::EventIds::CollisionEnter)
            contact = std::any_cast<PhysicsActorComponent::EventCollisionEnter>(&event.myPayload);
        else if (event.myId == physics::EventIds::TriggerEnter)
            contact = std::any_cast<PhysicsActorComponent::EventTriggerEnter>(&event.myPayload);
        if (!contact || !contact->otherCollider)
            continue;
        const std::uint32_t layer = contact->otherCollider->GetLayer();
        GameObject* other = contact->otherActor ? contact->otherActor->GetOwner() : contact->otherCollider->GetOwner();
        if (layer & ContactHazard)
        {
            if (layer & ContactElectric)
                Die(true);
            else
            {
                if (myAnimator)
                    myAnimator->PlayState(State::Dead, 1);
                Die(false);
            }
        }
        else if (layer & ContactBubble)
        {
            if (myCurrentState == State::BubbleStasis || myCurrentState == State::BubbleEnter ||
                myCurrentState == State::Dead)
                continue;
            DashBubbleComponent* bubble = other ? other->GetComponent<DashBubbleComponent>() : nullptr;
            if (bubble && bubble->IsActive())
            {
                myDashBubble = other;
                SetState(State::BubbleEnter, "touched a bubble");
            }
        }
        // A pickup or the final pickup touched in the frame of a death would leave Dead for a state
        // that never respawns; only the hazard rule (which keeps the death) still applies then.
        else if (myCurrentState == State::Dead)
            continue;
        else if (layer & ContactPickup)
        {
            if (!other)
                continue;
            // In the level's order: the first ability tag that unlocks something wins.
            for (const std::string& tag : other->GetTagsInOrder())
            {
                if (tag.size() <= 6 || !tag.starts_with("Pickup_"))
                    continue;
                const std::string name = tag.substr(tag.find('_') + 1);
                State sequence = State::EMPTY;
                if (name == "AirKick" && !myAirKickUnlocked)
                    sequence = State::AbilitySequenceAirKick;
                else if (name == "Slide" && !mySlideUnlocked)
                    sequence = State::AbilitySequenceSlide;
                else if (name == "Plunge" && !myPlungeUnlocked)
                    sequence = State::AbilitySequencePlunge;
                if (sequence == State::EMPTY)
                    continue;
                Transform& transform = GetOwner()->GetTransform();
                transform.SetPosition(other->GetTransform().GetPosition());
                LookAlong(other->GetTransform().GetLeft());
                SetState(sequence, "touched a pickup");
                break;
            }
        }
        else if ((layer & ContactFinalPickup) && other && myCapsule)
            ReachFinalPickup(*other);
    }
}

void PlayerControllerComponent::ReachFinalPickup(GameObject& aPickup)
{
    Transform& transform = GetOwner()->GetTransform();
    const Transform& pickup = aPickup.GetTransform();
    LookAlong(pickup.GetForward());
    float y = transform.GetPosition().y;
    physics::QueryHit hit;
    if (physics::Scene* physicsScene = PhysicsScene())
        if (physicsScene->Raycast(pickup.GetPosition() + pickup.GetForward() * 100.0f, Vector3f(0.0f, -1.0f, 0.0f),
                                  500.0f, &hit, 1, physics::LayerFilterNoTriggers))
            y = hit.position.y;
    SetVelocity(Vector3f());
    transform.SetPosition(Vector3f(pickup.GetPosition().x, y, pickup.GetPosition().z));
    if (ShadowBeneathComponent* shadow = GetOwner()->GetComponent<ShadowBeneathComponent>())
        shadow->Destroy();
    SetState(State::FinalSequence, "touched the final pickup");
    // The capsule goes away now; nothing may reach it afterwards.
    ForgetCapsule();
    if (ColliderComponent* collider = GetOwner()->GetComponent<ColliderComponent>())
        collider->Destroy();
    if (AnimatedMeshComponent* mesh = aPickup.GetComponent<AnimatedMeshComponent>())
        mesh->GetAnimationPlayer().Play();
}

void PlayerControllerComponent::ForgetCapsule()
{
    myPhysicsListener.SetEventManager(nullptr);
    CapsuleControllerComponent* capsule = myCapsule;
    myCapsule = nullptr;
    if (myMovement)
        myMovement->myCapsule = nullptr;
    if (capsule)
        capsule->Destroy();
}

// ---- Death and respawn ----

void PlayerControllerComponent::Die(bool anElectric)
{
    // FinalSequence has no capsule left to respawn with.
    if (myCurrentState == State::Dead || myCurrentState == State::AbilityPickUp ||
        myCurrentState == State::FinalSequence)
        return;
    myScreenShown = false;
    if (!anElectric)
    {
        PlaySound("Death");
        SpawnParticleEffect("PES_Death");
    }
    else
    {
        PlaySound("DeathSpark");
        if (myElectricDeathObject)
        {
            if (AnimatedMeshComponent* mesh = myElectricDeathObject->GetComponent<AnimatedMeshComponent>())
                mesh->SetHidden(false);
            myElectricDeathObject->GetTransform().SetGlobalMatrix(GetOwner()->GetTransform().GetGlobalMatrix());
            if (AnimatorComponent* animator = myElectricDeathObject->GetComponent<AnimatorComponent>())
                animator->PlayStateImmediately(State::Dead);
        }
        SetVelocity(Vector3f());
    }
    SetState(State::Dead, "died");
    if (myCameraController)
        myCameraController->ReleaseVertical();
    CommonUtilities::TGlobalEventManager* global = CommonUtilities::TGlobalEventManager::Get();
    global->QueueEvent(IdOf(PlayerDeathEventId));
    global->QueueEvent(IdOf(ScriptGraphComponent::ResetScriptsEventId));
}

void PlayerControllerComponent::UpdateDead()
{
    AnimatedMeshComponent* electric =
        myElectricDeathObject ? myElectricDeathObject->GetComponent<AnimatedMeshComponent>() : nullptr;
    if (electric && !electric->IsHidden())
    {
        myElectricDeathObject->GetTransform().SetLocalMatrix(GetOwner()->GetTransform().GetGlobalMatrix());
        if (myCapsule)
            myCapsule->SetGravityScale(0.0f);
    }
    if (!myScreenShown)
    {
        if (myStateTime > myDeathScreenDelay)
        {
            FadeDeathScreen(true, myDeathScreenFadeIn);
            myScreenShown = true;
        }
    }
    else if (myStateTime > myDeathScreenDelay + myDeathScreenFadeIn)
        Reset();
    StopSound("Airborne");
}

void PlayerControllerComponent::Reset()
{
    if (myAnimator)
        myAnimator->PlayState(State::Dead, 0);
    StopSound("Airborne");
    StopSound("Death");
    StopSound("DeathSpark");
    Scene* scene = GetOwner()->GetScene();
    if (auto* host = dynamic_cast<CheckpointHost*>(scene))
    {
        PlaySound("Respawn");
        host->RespawnPlayer();
    }
}

void PlayerControllerComponent::Respawn()
{
    myDeathScreenCountdown = 0.5f;
    if (myCameraController)
        myCameraController->SnapBehindTarget();
    SetState(State::Idle, "respawned");
    if (myMovement)
        myMovement->myJumpCapArmed = false;
    if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
    {
        if (ParticleSystem* system = particles->GetParticleSystem())
            system->ClearEmitters();
        SpawnParticleEffect("PES_GlitterTrail");
        particles->StopEmitter("GlitterTrail");
    }
    if (AfterImageComponent* afterImage = GetOwner()->GetComponent<AfterImageComponent>())
        afterImage->Deactivate();
    AddTimedEmitter(0.5f, "PES_revive");
    SetVelocity(Vector3f());
    if (myElectricDeathObject)
        if (AnimatedMeshComponent* mesh = myElectricDeathObject->GetComponent<AnimatedMeshComponent>())
            mesh->SetHidden(true);
    if (myCameraController)
    {
        myCameraController->UnlockLookAhead();
        myCameraController->HoldVertical();
    }
    myGroundReferenceHeight = PlayerHeight();
}

// ---- Pickups ----

void PlayerControllerComponent::StartCameraSequence(const char* aSequenceName)
{
    AssetRegistry* registry = AssetRegistry::Get();
    std::shared_ptr<CameraSequenceAsset> sequence =
        registry ? registry->GetAsset<CameraSequenceAsset>(aSequenceName) : nullptr;
    if (myCameraController && sequence && sequence->GetSequence())
        myCameraController->StartSequence(*sequence->GetSequence(), false, nullptr, nullptr);
}

void PlayerControllerComponent::StartAbilitySequence(EntityStateType aState)
{
    const AbilityRow* row = RowOfState(aState);
    if (!row)
        return;
    if (myCameraController)
        myCameraController->myHoldAfterSequence = true;
    SetVelocity(Vector3f());
    GameObjectManager* manager = GetOwner()->GetManager();
    if (GameObject* pickup = manager ? manager->FindGameObjectWithTag(row->myTag) : nullptr)
    {
        if (AudioManager* audio = AudioManager::GetInstance())
        {
            audio->SetGlobalParameter("MusicFade", 1.0f);
            audio->PlaySound(row->mySound, true);
        }
        AnimatedMeshComponent* mesh = pickup->GetComponent<AnimatedMeshComponent>();
        const std::shared_ptr<AnimationAsset>& clip = myPickupClips[row->myClip];
        if (mesh && clip && clip->myResource)
        {
            mesh->SetAnimation(*clip->myResource, 0.0f);
            mesh->GetAnimationPlayer().SetLooping(false);
        }
    }
    StartCameraSequence(row->myCameraSequence);
}

void PlayerControllerComponent::UpdateAbilitySequence()
{
    const AbilityRow* row = RowOfState(myCurrentState);
    if (!row)
        return;
    GameObjectManager* manager = GetOwner()->GetManager();
    if (GameObject* pickup = manager ? manager->FindGameObjectWithTag(row->myTag) : nullptr)
        pickup->GetTransform().SetGlobalMatrix(GetOwner()->GetTransform().GetGlobalMatrix());
    if (!mySequenceDone && IsClipFinished())
    {
        mySequenceDone = true;
        TriggerPickup(row->myAbility);
    }
}

void PlayerControllerComponent::TriggerPickup(int anAbility)
{
    ScriptGraphComponent* graphs = GetOwner()->GetComponent<ScriptGraphComponent>();
    const InputSystem* input = InputSystem::Get();
    const bool gamepad = input && input->GetActiveDeviceType() == DeviceType::Gamepad;
    if (graphs)
        graphs->SetVariable<int>("DeviceType", gamepad ? 1 : 0);
    bool* unlock = anAbility == 0 ? &myAirKickUnlocked : anAbility == 1 ? &mySlideUnlocked : &myPlungeUnlocked;
    if (anAbility < 0 || anAbility > 2 || *unlock)
        return;
    if (graphs)
    {
        graphs->SetVariable<int>("Pickup", anAbility);
        for (const std::shared_ptr<ScriptGraph>& graph : graphs->GetGraphs())
            graph->RunEntryPoint("TriggerPickup", &graphs->GetArguments());
    }
    *unlock = true;
}

void PlayerControllerComponent::UpdateAbilityPickUp(const PlayerInput& anInput)
{
    if (!anInput.myInteract.myPressed || myStateTime < 0.5f)
        return;
    if (const AbilityRow* row = RowOfState(myPreviousState))
        if (GameObjectManager* manager = GetOwner()->GetManager())
            if (GameObject* pickup = manager->FindGameObjectWithTag(row->myTag))
                pickup->Destroy();
    if (AudioManager* audio = AudioManager::GetInstance())
    {
        audio->PlaySound(SoundEffect::Toggle, true);
        audio->SetGlobalParameter("MusicFade", 0.0f);
    }
    if (ScriptGraphComponent* graphs = GetOwner()->GetComponent<ScriptGraphComponent>())
    {
        graphs->SetVariable<bool>("Interact", true);
        for (const std::shared_ptr<ScriptGraph>& graph : graphs->GetGraphs())
            graph->RunEntryPoint("TriggerInteraction", &graphs->GetArguments());
    }
}

void PlayerControllerComponent::UpdateFinalSequence()
{
    if (myStateTime <= 14.0f)
        return;
    if (!myScreenShown)
    {
        FadeDeathScreen(true, 1.5f);
        myScreenShown = true;
    }
    else if (!mySequenceDone && myStateTime > 16.0f)
    {
        mySequenceDone = true;
        if (SceneManager* scenes = Engine::Get() ? Engine::Get()->GetSceneManager() : nullptr)
            scenes->Push("OutroSlideshow");
    }
}

// ---- Ledges ----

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
    if (physicsScene->SweepSingle(capsule, pos + up * r, upright, -up, mySettings.myLedgeMinAirHeight, &hit, 1, true,
                                  physics::LayerFilter) &&
        (HitLayer(hit) & ContactHazard) == 0)
        return;

    physics::QueryHit wall;
    if (!physicsScene->SweepSingle(capsule, pos - forward * r + Vector3f(0.0f, h * 0.5f, 0.0f), upright, forward,
                                   r * 0.5f + mySettings.myLedgeGrabDistance, &wall, 0x11, true, physics::LayerFilter) ||
        !wall.hasPosition || !wall.hasNormal || (HitLayer(wall) & ContactHazard) != 0)
        return;
    const Vector3f w = wall.position;
    const Vector3f n = wall.normal;

    const Vector3f top = Vector3f(w.x, pos.y + mySettings.myLedgeHeight, w.z) - n * r;
    physics::QueryHit topHit;
    const float slopeLimit = std::cos(mySettings.myLedgeAllowedSlopeAngle * std::numbers::pi_v<float> / 180.0f);
    if (!physicsScene->Raycast(top, Vector3f(0.0f, -1.0f, 0.0f), mySettings.myLedgeHeight, &topHit, 0x11,
                               physics::LayerFilterNoTriggers) ||
        !topHit.hasPosition || !topHit.hasNormal || (HitLayer(topHit) & ContactHazard) != 0 ||
        CommonUtilities::DistanceSqr(top, topHit.position) < 1.0f || topHit.normal.y < slopeLimit)
        return;

    if (physicsScene->Overlap(capsule, topHit.position + Vector3f(0.0f, h + 0.55f, 0.0f), upright, nullptr, 0x11,
                              physics::LayerFilterNoTriggers))
        return;

    physics::QueryHit edge;
    if (!physicsScene->SweepSingle(physics::Geometry::Sphere(r), Vector3f(w.x, pos.y + mySettings.myLedgeHeight, w.z), Quaternion(),
                                   Vector3f(0.0f, -1.0f, 0.0f), mySettings.myLedgeHeight, &edge, 0x11, true, physics::LayerFilter) ||
        !edge.hasPosition || !edge.hasNormal || (HitLayer(edge) & ContactHazard) != 0 ||
        edge.position.y - pos.y < mySettings.myLedgeMinHeight)
        return;

    GameObject* ledge = HitOwner(edge);
    if (!ledge || ledge == myLetGoLedge)
        return;
    myLedgeObject = ledge;
    const CommonUtilities::Matrix4x4f inverse = myLedgeObject->GetTransform().GetGlobalMatrix().GetInverse();
    myGrabPoint = inverse.TransformPoint(edge.position + Vector3f(0.0f, mySettings.myLedgeGrabPointHeightOffset, 0.0f) + n * (r + 2.0f));
    myWallDirection = inverse.TransformDirection(Vector3f(n.x, 0.0f, n.z).GetNormalized());
    SetState(State::LedgeGrabBegin, "ledge caught");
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

// ---- Camera framing in the air ----

void PlayerControllerComponent::UpdateAirborneCamera()
{
    GameCameraControllerComponent* camera = myCameraController;
    physics::Scene* physicsScene = PhysicsScene();
    if (!camera || !myCameraObject || !physicsScene || !myCapsule)
        return;
    const Transform& transform = GetOwner()->GetTransform();
    const Vector3f pos = transform.GetPosition();
    const float y = pos.y;
    const float rise = y - myGroundReferenceHeight - 10.0f;
    if (rise > 0.0f)
    {
        physics::QueryHit hit;
        if (physicsScene->Raycast(pos, transform.GetDown(), rise, &hit, 1, physics::LayerFilterNoTriggers))
        {
            camera->LiftPivot(hit.position.y - myGroundReferenceHeight);
            myGroundReferenceHeight = hit.position.y;
        }
        else
        {
            const float r = myCapsule->GetRadius();
            const float h = myCapsule->GetHeight();
            const Vector3f start = pos + Vector3f(0.0f, 2.0f * r + h + 50.0f, 0.0f);
            const Vector3f forward = transform.GetForward();
            if (!physicsScene->SweepSingle(physics::Geometry::Capsule(r, h * 0.5f), start, Quaternion(), forward, 120.0f,
                                           nullptr, 1, false, physics::LayerFilter) &&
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
    const float margin = (std::numbers::pi_v<float> - cameraComponent->GetCamera()->GetFovRadians()) * 0.5f;
    const Transform& cameraTransform = myCameraObject->GetTransform();
    const Vector3f cameraPosition = cameraTransform.GetPosition();
    const Vector3f toHead = (pos + Vector3f(0.0f, 100.0f, 0.0f) - cameraPosition).GetNormalized();
    const float a1 = std::fabs(std::acos(std::clamp(cameraTransform.GetUp().Dot(toHead), -1.0f, 1.0f)));
    if (a1 < margin && y > myGroundReferenceHeight + 50.0f)
    {
        camera->ReleaseVertical();
        return;
    }
    const Vector3f toFeet = (pos + Vector3f(0.0f, 10.0f, 0.0f) - cameraPosition).GetNormalized();
    const float a2 = std::fabs(std::acos(std::clamp(cameraTransform.GetDown().Dot(toFeet), -1.0f, 1.0f)));
    if (a2 < margin && y < myGroundReferenceHeight - 10.0f)
    {
        camera->CancelPivotLift();
        camera->ReleaseVertical();
    }
}

// ---- Effects ----

void PlayerControllerComponent::ProcessAnimationEvents()
{
    const State state = myCurrentState;
    CommonUtilities::Event event;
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
    myTimedEmitters.push_back({aSeconds, anEmitterName});
}

void PlayerControllerComponent::UpdateTimedEmitters(float aDeltaTime)
{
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
        GameObject* effect = GetOwner()->GetManager()->CreateGameObject("TemporaryParticle");
        effect->GetTransform().SetPosition(hit.position);
        effect->AddComponent<ParticleSystemComponent>()->AddEmitter(emitter);
        effect->AddComponent<SelfDestroyTimerComponent>()->SetTime(aLifetime);
    }
    else if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
        particles->AddEmitter(emitter);
}
