/*
 * Runs the bubble's cycle after Pop. The popping stage raises the glow from -0.5 to 1, the waiting
 * stage lasts myRespawnDelay, and the respawning stage lowers the glow from 1 to -1 before the
 * bubble is Ready. The glow is the z of the first material's EmissionTint. The sphere collider's
 * radius, remembered on start, is shrunk while the bubble is popped and restored when the respawn
 * begins.
 */
#include "gameplay/props/DashBubbleComponent.h"

#include "assets/AssetRegistry.h"
#include "audio/components/SoundComponent.h"
#include "foundation/Vector.h"
#include "graphics/Material.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/GameObject.h"

#include <algorithm>

namespace
{
// The popped bubble's sphere: too small to be entered.
constexpr float PoppedTriggerRadius = 1.0f; // cm
} // namespace

DashBubbleComponent::DashBubbleComponent()
{
    SetPasses(PassUpdate);
}

void DashBubbleComponent::OnStart()
{
    // myMaterial stays null without a mesh, and SetGlow then does nothing.
    if (StaticMeshComponent* mesh = GetOwner()->GetComponent<StaticMeshComponent>())
    {
        const std::vector<Material*> materials = mesh->GetModel().GetMaterials();
        myMaterial = materials.empty() ? nullptr : materials.front();
    }
    // Remembered so that the respawn can restore the radius after Pop shrinks it.
    if (SphereColliderComponent* sphere = GetOwner()->GetComponent<SphereColliderComponent>())
        myTriggerRadius = sphere->GetRadius();
}

void DashBubbleComponent::Pop()
{
    myIsActive = false;
    myStage = Popping;
    if (ParticleSystemComponent* particles = GetOwner()->GetComponent<ParticleSystemComponent>())
    {
        AssetRegistry* registry = AssetRegistry::Get();
        // Every pop adds another emitter to the particle system.
        particles->AddEmitter(registry ? registry->GetAsset<ParticleEmitterAsset>("PES_BubblePopps") : nullptr);
    }
    SetTriggerRadius(PoppedTriggerRadius);
}

void DashBubbleComponent::SetGlow(float aValue)
{
    if (!myMaterial)
        return;
    CommonUtilities::Vector3f tint;
    // A material without EmissionTint is left unchanged.
    if (!myMaterial->GetParameter("EmissionTint", tint))
        return;
    tint.z = aValue;
    myMaterial->SetParameter("EmissionTint", tint);
}

void DashBubbleComponent::SetTriggerRadius(float aRadius)
{
    if (SphereColliderComponent* sphere = GetOwner()->GetComponent<SphereColliderComponent>())
        sphere->SetRadius(aRadius);
}

void DashBubbleComponent::Update(float aDeltaTime)
{
    // Stages other than these three do nothing here.
    switch (myStage)
    {
    case Popping:
        myStageTimer += aDeltaTime;
        // Halfway through the pop the glow is 1.5 * 0.5 - 0.5 = 0.25.
        SetGlow(1.5f * std::clamp(myStageTimer / myPopDuration, 0.0f, 1.0f) - 0.5f);
        if (myStageTimer >= myPopDuration)
        {
            myStage = Waiting;
            // The same timer is reused, now counting down the delay.
            myStageTimer = myRespawnDelay;
        }
        break;
    case Waiting:
        myStageTimer -= aDeltaTime;
        if (myStageTimer <= 0.0f)
        {
            if (SoundComponent* sound = GetOwner()->GetComponent<SoundComponent>())
                sound->PlaySound("BubbleRespawn");
            myStage = Respawning;
            myStageTimer = myRespawnDuration;
            // Each respawn starts the ambience once, when this runs out.
            myAmbienceCountdown = 1.0f;
            myIsActive = true;
            // The trigger is active and full size from the start of respawning, before the glow
            // has finished.
            SetTriggerRadius(myTriggerRadius);
        }
        break;
    case Respawning:
        if (myAmbienceCountdown > 0.0f)
        {
            // This countdown only runs during Respawning, so with a respawn shorter than one
            // second the ambience never plays.
            myAmbienceCountdown -= aDeltaTime;
            if (myAmbienceCountdown <= 0.0f)
            {
                if (SoundComponent* sound = GetOwner()->GetComponent<SoundComponent>())
                    sound->PlaySound("BubbleAmbience");
            }
        }
        myStageTimer -= aDeltaTime;
        // With a 2 s respawn and 0.5 s passed, the timer is 1.5 and the glow is 2 * 0.75 - 1 =
        // 0.5.
        SetGlow(2.0f * std::clamp(myStageTimer / myRespawnDuration, 0.0f, 1.0f) - 1.0f);
        if (myStageTimer <= 0.0f)
        {
            myStage = Ready;
            myStageTimer = 0.0f;
        }
        break;
    default:
        break;
    }
}
