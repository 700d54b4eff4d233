#include "gameplay/player/PlayerControllerComponent.h"

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/PlayerSettingsAsset.h"
#include "audio/AudioManager.h"
#include "audio/components/SoundComponent.h"
#include "engine/Engine.h"
#include "engine/InputSystem.h"
#include "foundation/GameLogCategories.h"
#include "foundation/Timer.h"
#include "gameplay/props/AfterImageComponent.h"
#include "gameplay/props/AirKickVisualComponent.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "physics/Geometry.h"
#include "physics/QueryHit.h"
#include "physics/Scene.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scene/SceneManager.h"
#include "ui/UIManager.h"

#include <cmath>

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
constexpr const char* PlayerSettingsName = "PSET_PlayerSettings";
} // namespace

PlayerControllerComponent::PlayerControllerComponent()
{
    static constexpr const char* clipNames[3] = {"A_Pickup_01_PickedUp", "A_Pickup_02_PickedUp",
                                                 "A_Pickup_03_PickedUp"};
    if (AssetRegistry* registry = AssetRegistry::Get())
        for (int i = 0; i < 3; ++i)
            myPickupClips[i] = registry->GetAsset<AnimationAsset>(clipNames[i]);
}

PlayerControllerComponent::~PlayerControllerComponent() = default;

void PlayerControllerComponent::OnStart()
{
    GameObject* owner = GetOwner();
    BindListeners();
    if (AnimatorComponent* animator = owner->GetComponent<AnimatorComponent>())
        myAnimator = animator;
    if (SoundComponent* sound = owner->GetComponent<SoundComponent>())
        mySound = sound;
    myMovement = owner->GetComponent<PlayerMovementComponent>();
    myCapsule = owner->GetComponent<CapsuleControllerComponent>();

    if (GameObjectManager* manager = owner->GetManager())
        myCameraObject = manager->FindGameObjectWithTag("Camera");
    if (myCameraObject)
    {
        myCameraController = myCameraObject->GetComponent<GameCameraControllerComponent>();
        if (myCameraController)
        {
            myCameraController->myTarget = owner;
            myCameraController->SetMode(GameCameraMode::Orbit);
            myCameraController->SnapBehindTarget();
        }
    }

    LoadSettings(PlayerSettingsName);

    const Scene* scene = owner->GetScene();
    const std::string sceneName = scene ? scene->GetName() : std::string();
    if (sceneName.starts_with("UE_Level1"))
    {
    }
    else if (sceneName.starts_with("UE_Level2"))
    {
        mySlideUnlocked = true;
        myAirKickUnlocked = true;
    }
    else
    {
        mySlideUnlocked = true;
        myAirKickUnlocked = true;
        myPlungeUnlocked = true;
    }

    BindPhysicsListener();
    BuildElectricDeathObject();

    SpawnParticleEffect("PES_GlitterTrail");
    if (ParticleSystemComponent* particles = owner->GetComponent<ParticleSystemComponent>())
        particles->StopEmitter("GlitterTrail");
    if (AfterImageComponent* afterImage = owner->GetComponent<AfterImageComponent>())
        afterImage->Deactivate();

    SetState(State::Idle, "started");
}

void PlayerControllerComponent::LoadSettings(const std::string& anAssetName)
{
    std::shared_ptr<PlayerSettingsAsset> asset;
    if (AssetRegistry* registry = AssetRegistry::Get())
        asset = registry->GetAsset<PlayerSettingsAsset>(anAssetName);
    const PlayerSettings* loaded = asset ? asset->GetSettings() : nullptr;
    if (!loaded)
        LogPlayerController.Log(Logger::LogLevel::Error,
                                "Player settings '{}' could not be loaded; every tuning value is 0", anAssetName);
    ApplySettings(loaded ? *loaded : PlayerSettings{});
}

void PlayerControllerComponent::ApplySettings(const PlayerSettings& someSettings)
{
    const PlayerSettings& s = someSettings;
    mySettings = s;
    if (myMovement)
    {
        PlayerMovementComponent& m = *myMovement;
        m.mySlideTurnCoEfficient = s.mySlideTurnCoEfficient;
        m.myAirKickTurnCoEfficient = s.myAirKickTurnCoEfficient;
        m.myRotationSpeed = s.myRotationSpeed;
        m.myFearMultiplier = s.myFearMultiplier;
        m.myBubbleEnterDuration = s.myBubbleEnterDuration;
        m.myWalkMaxVelocity = s.myWalkMaxVelocity;
        m.mySlideMaxVelocity = s.mySlideMaxVelocity;
        m.myAirborneMaxVelocity = s.myAirborneMaxVelocity;
        m.myWalkForce = s.myWalkForce;
        m.myAirMovementForce = s.myAirMovementForce;
        m.mySlideForce = s.mySlideForce;
        m.myBreakFriction = s.myBreakFriction;
        m.myMaxJumpBreakCoEfficient = s.myMaxJumpBreakCoEfficient;
    }
    if (myCapsule)
        myCapsule->SetStepOffset(mySettings.myStepHeight);
}

// ---- State changes ----

void PlayerControllerComponent::SetState(EntityStateType aState)
{
    SetState(aState, "set by another component");
}

void PlayerControllerComponent::SetState(EntityStateType aState, const char* aReason)
{
    if (aState == myCurrentState)
    {
        myPreviousState = aState;
        return;
    }
    if (aState == State::EMPTY || aState == State::Running || aState == State::Shooting || aState == State::COUNT)
        return;

    const State old = myCurrentState;
    myStateTime = 0.0f;
    myLetGoLedge = nullptr;
    if (aState == State::AirKick && myAirKickCharges < 1)
    {
        SetState(State::Airborne, "no air-kick charges left");
        return;
    }
    // The new state's enter actions run before the old state's exit actions, as the game's
    // transitions always have: an exit that undoes part of an entry (the trail between a slide and
    // its jump, the look-ahead lock of a plunge into a bubble) must see the entry done.
    EnterState(aState, old);
    ExitState(old, aState);
    myPreviousState = old;
    myCurrentState = aState;
    myTransitionReason = aReason;
    myStateChanged = true;
}

void PlayerControllerComponent::EnterState(EntityStateType aNew, EntityStateType anOld)
{
    GameCameraControllerComponent* camera = myCameraController;
    switch (aNew)
    {
    case State::Idle:
        if (myAnimator)
        {
            if (anOld == State::PlungeFinish)
                myAnimator->UseGroundSlamIdle();
            else
                myAnimator->PlayState(State::Idle, -1);
            if (myDanceFlag)
                myAnimator->UseDanceIdle();
        }
        break;
    case State::Walking:
    case State::LedgeGrab:
        StopSound("Airborne");
        break;
    case State::Airborne:
        PlaySound("Airborne");
        break;
    case State::BubbleEnter:
        StopSound("Airborne");
        if (camera)
        {
            camera->LockLookAhead();
            camera->ReleaseVertical();
        }
        SetVelocity(Vector3f());
        if (myMovement)
        {
            myMovement->EnterBubble(GetOwner()->GetTransform().GetPosition(),
                                    (myDashBubble ? myDashBubble->GetTransform().GetPosition() : Vector3f()) -
                                        Vector3f(0.0f, 100.0f, 0.0f));
        }
        myAirKickCharges = 3;
        if (SoundComponent* bubbleSound = myDashBubble ? myDashBubble->GetComponent<SoundComponent>() : nullptr)
        {
            bubbleSound->PlaySound("BubbleEnter");
            bubbleSound->PlaySound("BubbleInside");
            bubbleSound->StopSound("BubbleAmbience");
        }
        break;
    case State::BubbleStasis:
        SetVelocity(Vector3f());
        if (myMovement)
            GetOwner()->GetTransform().SetPosition(myMovement->GetBubbleTarget());
        break;
    case State::Plunge:
        PlaySound("Airborne");
        AddVelocity(Vector3f(0.0f, -mySettings.myPlungeForce, 0.0f));
        break;
    case State::Inactive:
        SetVelocity(Vector3f());
        break;
    case State::Landing:
        StopSound("Airborne");
        if (myPreviousState != State::PlungeFinish)
        {
            PlaySound("Gasp");
            PlaySound("Land");
        }
        break;
    case State::Jump:
        PlaySound("Jump");
        PlaySound("Huh");
        myGroundReferenceHeight = PlayerHeight();
        break;
    case State::Sliding:
        StartTrail();
        PlaySound("Slide");
        if (myCapsule)
            myCapsule->SetStepOffset(0.0f);
        ResizeCapsule(0.5f);
        break;
    case State::SlideJump:
        PlaySound("SlideJump");
        PlaySound("Airborne");
        PlaySound("Launch");
        myGroundReferenceHeight = PlayerHeight();
        break;
    case State::PlungeChannel:
        if (camera)
            camera->LockLookAhead();
        break;
    case State::PlungeFinish:
        StopSound("Airborne");
        PlaySound("GroundPoundLand");
        PlaySound("Gasp");
        break;
    case State::PlungeJump:
        if (camera)
            camera->Shake(0.2f, 20.0f);
        StartTrail();
        PlaySound("GroundPoundJump");
        PlaySound("Launch");
        myGroundReferenceHeight = PlayerHeight();
        break;
    case State::AirKick:
        myAirKickCharges -= 1;
        if (AirKickVisualComponent* visual = GetOwner()->GetComponent<AirKickVisualComponent>())
        {
            AnimatedMeshComponent* mesh = GetOwner()->GetComponent<AnimatedMeshComponent>();
            const float duration = mesh ? mesh->GetAnimationPlayer().GetDuration() : 0.0f;
            visual->myTotalTime = duration;
            visual->myRemainingTime = duration;
        }
        PlaySound("Huh");
        PlaySound("AirKick");
        break;
    case State::KickedWall:
        StopSound("Airborne");
        StartTrail();
        PlaySound("WallKick");
        PlaySound("Gasp");
        break;
    case State::LedgeGrabBegin:
        StopSound("Airborne");
        PlaySound("LedgeGrab");
        if (camera)
        {
            camera->CancelPivotLift();
            camera->ReleaseVertical();
            camera->LockLookAhead();
        }
        break;
    case State::LedgeClimb:
        myLedgeObject = nullptr;
        PlaySound("Huh");
        PlaySound("LedgeJump");
        AddVelocity(Vector3f(0.0f, mySettings.myLedgeJumpForce, 0.0f));
        myGroundReferenceHeight = PlayerHeight();
        ArmJumpCap(mySettings.myLedgeMaxJumpHeight);
        break;
    case State::AbilityPickUp:
        mySequenceDone = false;
        break;
    case State::BubbleJump:
        StartTrail();
        PlaySound("Launch");
        if (SoundComponent* bubbleSound = myDashBubble ? myDashBubble->GetComponent<SoundComponent>() : nullptr)
        {
            bubbleSound->StopSound("BubbleEnter");
            bubbleSound->StopSound("BubbleInside");
        }
        myDashBubble = nullptr;
        myGroundReferenceHeight = PlayerHeight();
        break;
    case State::Dead:
        StopSound("Airborne");
        if (AudioManager* audio = AudioManager::GetInstance())
            audio->PlayFirstDeath();
        if (camera)
            camera->LockLookAhead();
        SetHorizontalVelocity(Vector2f());
        if (camera)
            camera->Shake(0.3f, 30.0f);
        break;
    case State::HitLever:
        SetHorizontalVelocity(Vector2f());
        if (camera)
            camera->Shake(0.5f, 15.0f);
        PlaySound("HitLever");
        break;
    case State::AbilitySequenceSlide:
    case State::AbilitySequenceAirKick:
    case State::AbilitySequencePlunge:
        StartAbilitySequence(aNew);
        break;
    case State::FinalSequence:
        mySequenceDone = false;
        myScreenShown = false;
        if (camera)
            camera->myHoldAfterSequence = true;
        SetVelocity(Vector3f());
        StartCameraSequence("CSQ_FinalPickup");
        break;
    default:
        break;
    }
}

void PlayerControllerComponent::ExitState(EntityStateType anOld, EntityStateType aNew)
{
    GameCameraControllerComponent* camera = myCameraController;
    switch (anOld)
    {
    case State::Airborne:
        StopSound("Airborne");
        myJumpBuffer = -1.0f;
        mySlideBuffer = -1.0f;
        break;
    case State::BubbleStasis:
        if (camera)
        {
            camera->UnlockLookAhead();
            camera->HoldVertical();
        }
        break;
    case State::Plunge:
        if (camera && aNew != State::BubbleEnter)
            camera->UnlockLookAhead();
        break;
    case State::LedgeGrabBegin:
        if (camera)
            camera->UnlockLookAhead();
        break;
    case State::Sliding:
        if (aNew != State::SlideJump)
            StopTrail();
        if (myCapsule)
            myCapsule->SetStepOffset(mySettings.myStepHeight);
        ResizeCapsule(2.0f);
        break;
    case State::SlideJump:
    case State::PlungeJump:
    case State::KickedWall:
    case State::BubbleJump:
        StopTrail();
        break;
    case State::AbilityPickUp:
        if (camera)
        {
            camera->myHoldAfterSequence = false;
            camera->SetMode(GameCameraMode::Focus);
        }
        break;
    default:
        break;
    }
    // These states' air input may set a buffer, which only Airborne counts down: into any other
    // state it would outlive the flight it was pressed in.
    const bool buffering = anOld == State::SlideJump || anOld == State::PlungeJump || anOld == State::LedgeClimb;
    if (buffering && aNew != State::Airborne)
    {
        myJumpBuffer = -1.0f;
        mySlideBuffer = -1.0f;
    }
}

// ---- The frame ----

void PlayerControllerComponent::Update(float aDeltaTime)
{
    myInput = PlayerInput::Read(InputSystem::Get());
    ProcessAnimationEvents();
    myStateTime += aDeltaTime;
    if (myCapsule)
        myCapsule->SetGravityScale(1.0f);
    UpdateTimedEmitters(aDeltaTime);

    if (myLandingHoldTime > 0.0f)
    {
        myLandingHoldTime -= aDeltaTime;
        const bool jumping = myCurrentState == State::Jump || myCurrentState == State::PlungeJump;
        if (!jumping && myLandingHoldTime > 0.0f && IsGrounded())
        {
        }
        else if (!jumping && myLandingHoldTime <= 0.0f)
        {
            if (myCameraController)
                myCameraController->ReleaseVertical();
        }
        else
            myLandingHoldTime = 0.0f;
    }

    if (myDeathScreenCountdown > 0.0f)
    {
        myDeathScreenCountdown -= aDeltaTime;
        if (myDeathScreenCountdown <= 0.0f)
            FadeDeathScreen(false, myDeathScreenFadeOut);
    }

    UpdateState(myInput, aDeltaTime);
    ProcessPhysicsEvents();
}

void PlayerControllerComponent::UpdateState(const PlayerInput& anInput, float aDeltaTime)
{
    const bool cameraHeld = myCameraController && myCameraController->IsHoldingVertical();
    switch (myCurrentState)
    {
    case State::Idle:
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
        break;
    case State::Walking:
    {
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
        if (!HandleWalkingInput(anInput))
            SetState(State::Idle, "no steering");
        break;
    }
    case State::Airborne:
        if (cameraHeld)
            UpdateAirborneCamera();
        if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
            break;
        if (IsFalling())
            TryLedgeGrab();
        myJumpBuffer -= aDeltaTime;
        mySlideBuffer -= aDeltaTime;
        HandleAirInput(anInput);
        break;
    case State::LedgeGrab:
        if (myCapsule)
            myCapsule->SetGravityScale(0.0f);
        SetVelocity(Vector3f());
        HandleLedgeInput(anInput);
        FollowLedge(aDeltaTime);
        break;
    case State::BubbleEnter:
        if (myCapsule)
            myCapsule->SetGravityScale(0.0f);
        if (myMovement &&
            CommonUtilities::DistanceSqr(GetOwner()->GetTransform().GetPosition(), myMovement->GetBubbleTarget()) < 100.0f)
            SetState(State::BubbleStasis, "reached the bubble");
        break;
    case State::BubbleStasis:
        if (myCapsule)
            myCapsule->SetGravityScale(0.0f);
        HandleBubbleInput(anInput);
        break;
    case State::Plunge:
        if (cameraHeld)
            UpdateAirborneCamera();
        if (IsGrounded())
            Land();
        break;
    case State::Landing:
        if (IsGrounded())
        {
            if (!HandleLandingInput(anInput) && IsClipFinished())
                SetState(State::Idle, "landing clip over");
        }
        else
            SetState(State::Airborne, "no ground under the landing");
        break;
    case State::Jump:
        if (cameraHeld)
            UpdateAirborneCamera();
        if (IsFalling() && IsClipFinished())
            SetState(State::Airborne, "falling after the jump clip");
        if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
            break;
        if (IsFalling())
            TryLedgeGrab();
        HandleJumpInput(anInput);
        break;
    case State::Sliding:
    {
        const bool hadInput = HandleSlideInput(anInput);
        if (myCurrentState == State::Sliding && myStateTime >= mySettings.mySlideDuration)
        {
            if (IsStandUpBlocked())
                LogGame.Log(Logger::LogLevel::Log, "Failed to stand up, continue sliding!");
            else if (IsGrounded())
                SetState(hadInput ? State::Walking : State::Idle, "slide over on the ground");
            else
                SetState(State::Airborne, "slide over without ground");
        }
        break;
    }
    case State::SlideJump:
        if (cameraHeld)
            UpdateAirborneCamera();
        if (IsFalling())
            TryLedgeGrab();
        if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
            break;
        HandleSlideJumpInput(anInput);
        if (myStateTime >= mySettings.mySlideJumpDuration)
            SetState(State::Airborne, "slide jump over");
        break;
    case State::PlungeChannel:
        if (myCapsule)
            myCapsule->SetGravityScale(0.0f);
        SetVelocity(Vector3f());
        if (IsClipFinished())
            SetState(State::Plunge, "channel clip over");
        break;
    case State::PlungeFinish:
        if (HandlePlungeFinishInput(anInput))
            break;
        if (IsClipFinished())
        {
            if (HandleWalkingInput(anInput) && !(myAnimator && myAnimator->IsBlending()))
                SetState(State::Walking, "plunge landing over, steering");
            else
                SetState(State::Idle, "plunge landing over");
        }
        break;
    case State::PlungeJump:
        if (cameraHeld)
            UpdateAirborneCamera();
        if (IsClipFinished())
            SetState(State::Airborne, "plunge jump clip over");
        if (myStateTime >= myMinimumAirTime && IsGrounded() && LandEndsAirStep())
            break;
        if (IsFalling())
            TryLedgeGrab();
        HandleAirInput(anInput);
        break;
    case State::AirKick:
        if (cameraHeld)
            UpdateAirborneCamera();
        if (TryWallKick())
            break;
        HandleAirKickInput(anInput);
        if (IsGrounded())
            Land();
        else if (IsClipFinished())
        {
            myAirKickCharges = 0;
            SetState(State::Airborne, "air-kick clip over");
        }
        break;
    case State::KickedWall:
        if (cameraHeld)
            UpdateAirborneCamera();
        if (anInput.mySlide.myPressed && myPlungeUnlocked)
        {
            SetState(State::PlungeChannel, "slide pressed after the wall kick");
            break;
        }
        if (myAirKickUnlocked && myStateTime >= mySettings.myKickAgainDelay && anInput.myJump.myPressed && myAirKickCharges > 0)
        {
            AirKick();
            break;
        }
        if (IsGrounded())
            Land();
        else if (myStateTime > mySettings.myPostWallKickDuration)
            SetState(State::Airborne, "wall kick over");
        break;
    case State::LedgeGrabBegin:
        if (HandleLedgeInput(anInput))
            break;
        if (IsClipFinished())
            SetState(State::LedgeGrab, "grab clip over");
        if (myCapsule)
            myCapsule->SetGravityScale(0.0f);
        SetVelocity(Vector3f());
        FollowLedge(aDeltaTime);
        break;
    case State::LedgeClimb:
        if (IsGrounded())
            Land();
        else if (IsClipFinished())
            SetState(State::Airborne, "climb clip over");
        HandleAirInput(anInput);
        break;
    case State::AbilityPickUp:
        UpdateAbilityPickUp(anInput);
        break;
    case State::BubbleJump:
        if (cameraHeld)
            UpdateAirborneCamera();
        HandleBubbleJumpInput(anInput);
        if (IsGrounded())
            Land();
        else if (IsClipFinished())
            SetState(State::Airborne, "bubble jump clip over");
        break;
    case State::Dead:
        UpdateDead();
        break;
    case State::HitLever:
    case State::Emote:
        if (IsClipFinished())
            SetState(State::Idle, "clip over");
        break;
    case State::AbilitySequenceSlide:
    case State::AbilitySequenceAirKick:
    case State::AbilitySequencePlunge:
        UpdateAbilitySequence();
        break;
    case State::FinalSequence:
        UpdateFinalSequence();
        break;
    default:
        break;
    }
}

// ---- Helpers over the siblings ----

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
    if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
        particles->RestartEmitter("GlitterTrail");
    if (AfterImageComponent* afterImage = GetOwner()->GetComponent<AfterImageComponent>())
        afterImage->Activate();
}

void PlayerControllerComponent::StopTrail()
{
    if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
        particles->StopEmitter("GlitterTrail");
    if (AfterImageComponent* afterImage = GetOwner()->GetComponent<AfterImageComponent>())
        afterImage->Deactivate();
}

bool PlayerControllerComponent::IsGrounded() const
{
    return myCapsule && myCapsule->IsGrounded();
}

bool PlayerControllerComponent::IsFalling() const
{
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

float PlayerControllerComponent::PlayerHeight() const
{
    return GetOwner()->GetTransform().GetPosition().y;
}

void PlayerControllerComponent::ArmJumpCap(float aHeight)
{
    if (!myMovement)
        return;
    myMovement->myJumpCapHeight = PlayerHeight() + aHeight;
    myMovement->myJumpCapArmed = true;
}

void PlayerControllerComponent::ResizeCapsule(float aHeightFactor)
{
    if (myCapsule)
        myCapsule->Resize(myCapsule->GetHeight() * aHeightFactor, myCapsule->GetRadius(), 0.0f);
}

void PlayerControllerComponent::LookAlong(const Vector3f& aDirection)
{
    if (aDirection.LengthSqr() > 0.0f)
        GetOwner()->GetTransform().LookInDirection(aDirection, Vector3f(0.0f, 1.0f, 0.0f));
}

physics::Scene* PlayerControllerComponent::PhysicsScene() const
{
    const Scene* scene = GetOwner()->GetScene();
    return scene ? scene->GetPhysicsScene() : nullptr;
}

void PlayerControllerComponent::FadeDeathScreen(bool aFadeIn, float aSeconds)
{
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
        ui->FadeInVisual("DeathScreen", aSeconds);
    else
        ui->FadeOutVisual("DeathScreen", aSeconds);
}
