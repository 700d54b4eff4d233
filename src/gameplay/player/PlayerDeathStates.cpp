// The death: Die (by a hazard or a shock), the Dead state with its death screen, and the reset and
// respawn the level's checkpoints then ask for.

#include "gameplay/player/PlayerControllerComponent.h"

#include "assets/AssetRegistry.h"
#include "assets/CodeAssetNames.h"
#include "audio/AudioManager.h"
#include "foundation/Event.h"
#include "gameplay/AnimatorComponent.h"
#include "gameplay/GameCameraControllerComponent.h"
#include "gameplay/player/CheckpointHost.h"
#include "gameplay/player/PlayerMovementComponent.h"
#include "gameplay/props/AfterImageComponent.h"
#include "graphics/GameGraphics.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/MaterialAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/particles/ParticleSystem.h"
#include "physics/components/CapsuleControllerComponent.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scene/Scene.h"
#include "scripting/ScriptGraphComponent.h"

using CommonUtilities::Vector2f;
using CommonUtilities::Vector3f;
using State = EntityStateType;

namespace
{
// The id queued on every death.
constexpr std::uint32_t PlayerDeathEventId = 0xb17e2421;

// Builds a StringId directly from a precomputed hash, without hashing any string.
CommonUtilities::StringId IdOf(std::uint32_t aHash)
{
    CommonUtilities::StringId id;
    id.myHash = aHash;
    return id;
}
} // namespace

// Builds a hidden copy of the player model for the shock death; with no manager it returns and
// myElectricDeathObject stays unset, and with no registry the mesh gets a null model.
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
    // The copy's animator is given a clip only for the Dead state, which is all Die(true) plays on
    // it.
    animator->AddAnimation(State::Dead, "A_Player_Electrocuted", "", 0.1f);
    std::shared_ptr<MaterialAsset> master = registry ? registry->GetAsset<MaterialAsset>("M_ElectricBall") : nullptr;
    // When the master material exists and the instance is created, every material slot of the mesh
    // shares that one instance, and its Tint is set to all ones.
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
    // It stays hidden until Die(true) shows it, and Respawn hides it again.
    mesh->SetHidden(true);
}

// One death per life: further calls while Dead are ignored, as are calls during the pickup and
// final sequences.
void PlayerControllerComponent::Die(bool anElectric)
{
    // FinalSequence has no capsule left to respawn with.
    if (myCurrentState == State::Dead || myCurrentState == State::AbilityPickUp ||
        myCurrentState == State::FinalSequence)
        return;
    // Cleared so that UpdateDead fades the death screen in again for this death.
    myScreenShown = false;
    if (!anElectric)
    {
        PlaySound("Death");
        SpawnParticleEffect("PES_Death");
    }
    else
    {
        // A shock shows the copy at the player's global matrix, starts its Dead clip at once and
        // stops the player dead; an ordinary death plays its sound and particles instead.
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
    // The state changes before the events are queued, so any later contact this frame sees Dead.
    SetState(State::Dead, "died");
    if (myCameraController)
        myCameraController->ReleaseVertical();
    CommonUtilities::TGlobalEventManager* global = CommonUtilities::TGlobalEventManager::Get();
    global->QueueEvent(IdOf(PlayerDeathEventId));
    // Both the death id and the script reset id go out on the global event manager.
    global->QueueEvent(IdOf(ScriptGraphComponent::ResetScriptsEventId));
}

void PlayerControllerComponent::EnterDead(EntityStateType, EntityStateType)
{
    StopSound("Airborne");
    if (AudioManager* audio = AudioManager::GetInstance())
        audio->PlayFirstDeath();
    if (myCameraController)
        myCameraController->LockLookAhead();
    // Only horizontal speed is cleared, so a player who dies in the air keeps falling.
    SetHorizontalVelocity(Vector2f());
    if (myCameraController)
        myCameraController->Shake(0.3f, 30.0f);
}

// For example, with a delay of 1 and a fade-in of 0.5, the screen starts fading in once the state
// time passes 1, and Reset runs each frame after it passes 1.5.
void PlayerControllerComponent::UpdateDead(const PlayerInput&, float)
{
    AnimatedMeshComponent* electric =
        myElectricDeathObject ? myElectricDeathObject->GetComponent<AnimatedMeshComponent>() : nullptr;
    if (electric && !electric->IsHidden())
    {
        // While the shock copy shows, it follows the player's global matrix and gravity is zero
        // for this frame.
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

// The respawn comes only from a CheckpointHost scene; in any other scene the player stays Dead and
// UpdateDead calls Reset again every frame.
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

// The 0.5 countdown blocks ground input until the death screen fades out in Update.
void PlayerControllerComponent::Respawn()
{
    myDeathScreenCountdown = 0.5f;
    if (myCameraController)
        myCameraController->SnapBehindTarget();
    SetState(State::Idle, "respawned");
    if (myMovement)
        myMovement->ReleaseJumpCap();
    // Emitters are cleared and the glitter trail rebuilt stopped, the same as in OnStart.
    if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
    {
        if (ParticleSystem* system = particles->GetParticleSystem())
            system->ClearEmitters();
        SpawnParticleEffect("PES_GlitterTrail");
        particles->StopEmitter(CodeAssetNames::GlitterTrail.myName);
    }
    if (AfterImageComponent* afterImage = GetOwner()->GetComponent<AfterImageComponent>())
        afterImage->Deactivate();
    AddTimedEmitter(0.5f, "PES_revive");
    SetVelocity(Vector3f());
    // The capsule forgets its movement along with the zeroed velocity.
    if (myCapsule)
        myCapsule->ForgetMovement();
    if (myElectricDeathObject)
        if (AnimatedMeshComponent* mesh = myElectricDeathObject->GetComponent<AnimatedMeshComponent>())
            mesh->SetHidden(true);
    if (myCameraController)
    {
        myCameraController->UnlockLookAhead();
        myCameraController->HoldVertical();
    }
    // The ground reference height restarts from where the player now stands.
    myGroundReferenceHeight = PlayerHeight();
}
