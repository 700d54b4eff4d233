// The controller's start and its frame: it finds its siblings, loads the settings, and each frame
// reads the input once, runs the current state's work through the state table and then the contacts.

#include "gameplay/player/PlayerControllerComponent.h"

#include "assets/AnimationAsset.h"
#include "assets/AssetRegistry.h"
#include "assets/CodeAssetNames.h"
#include "audio/components/SoundComponent.h"
#include "engine/InputSystem.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/props/AfterImageComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"

using State = EntityStateType;

namespace
{
// The settings asset that OnStart hands to LoadSettings.
constexpr const char* PlayerSettingsName = CodeAssetNames::PlayerSettings.myName;
} // namespace

// myStates points at the table shared through States(); when a registry exists, the three pickup
// clips are looked up by index, and otherwise they keep their default value.
PlayerControllerComponent::PlayerControllerComponent() : myStates(&States())
{
    if (AssetRegistry* registry = AssetRegistry::Get())
        for (int i = 0; i < 3; ++i)
            myPickupClips[i] = registry->GetAsset<AnimationAsset>(CodeAssetNames::PickupClips[i].myName);
}

// The order matters: siblings and the camera are found first, then settings and unlocks are set,
// and only then is the physics listener bound (it needs myCapsule) and the shock object built, all
// before the first SetState.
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
        myCameraObject = manager->FindGameObjectWithTag(OneObjectTags::Camera);
    if (myCameraObject)
    {
        // The camera orbits the player and starts snapped behind it.
        myCameraController = myCameraObject->GetComponent<GameCameraControllerComponent>();
        if (myCameraController)
        {
            myCameraController->SetTarget(owner);
            myCameraController->SetMode(GameCameraMode::Orbit);
            myCameraController->SnapBehindTarget();
        }
    }

    LoadSettings(PlayerSettingsName);

    const Scene* scene = owner->GetScene();
    // Without a scene the name is empty; it matches neither level prefix and falls into the last
    // branch.
    const std::string sceneName = scene ? scene->GetName() : std::string();
    // Scenes named UE_Level1 unlock nothing here, UE_Level2 unlocks slide and air kick, and any
    // other scene unlocks all three.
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

    // The glitter trail is spawned and its emitter stopped at once, so it exists but starts out
    // not emitting.
    SpawnParticleEffect("PES_GlitterTrail");
    if (ParticleSystemComponent* particles = owner->GetComponent<ParticleSystemComponent>())
        particles->StopEmitter(CodeAssetNames::GlitterTrail.myName);
    if (AfterImageComponent* afterImage = owner->GetComponent<AfterImageComponent>())
        afterImage->Deactivate();

    SetState(State::Idle, "started");
}

// Each frame runs in this order: input is read once and shared, then animation events, timers, the
// landing hold, the death-screen countdown and the state's update, with contacts last so that they
// see the state this frame's work left.
void PlayerControllerComponent::Update(float aDeltaTime)
{
    myInput = PlayerInput::Read(InputSystem::Get());
    ProcessAnimationEvents();
    myStateTime += aDeltaTime;
    // Gravity goes back to full every frame, so the zero that UpdateDead sets while the shock
    // shows lasts only for that frame.
    if (myCapsule)
        myCapsule->SetGravityScale(1.0f);
    UpdateTimedEmitters(aDeltaTime);

    // While grounded and not jumping the hold just counts down, and ReleaseVertical runs once it
    // reaches zero. A jump, or leaving the ground with time still left, zeroes the timer without
    // releasing.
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

    // Respawn sets this to 0.5. In the frame it reaches zero, the death screen fades out over
    // myDeathScreenFadeOut.
    if (myDeathScreenCountdown > 0.0f)
    {
        myDeathScreenCountdown -= aDeltaTime;
        if (myDeathScreenCountdown <= 0.0f)
            FadeDeathScreen(false, myDeathScreenFadeOut);
    }

    // The state row holds a member-function pointer; a state with no update does nothing here.
    if (const auto update = RowOf(myCurrentState).myUpdate)
        (this->*update)(myInput, aDeltaTime);
    ProcessPhysicsEvents();
}
