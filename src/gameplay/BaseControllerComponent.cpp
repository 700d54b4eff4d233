/*
 * Puts every controller in the update pass. SpawnParticleEffect hands a named emitter asset to the
 * particle system on the owner.
 */
#include "gameplay/BaseControllerComponent.h"

#include "assets/AssetRegistry.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "scene/GameObject.h"

BaseControllerComponent::BaseControllerComponent()
{
    SetPasses(PassUpdate);
}

void BaseControllerComponent::SpawnParticleEffect(const std::string& anEmitterName)
{
    ParticleSystemComponent* particles = GetOwner() ? GetOwner()->GetComponent<ParticleSystemComponent>() : nullptr;
    if (!particles)
        return;
    AssetRegistry* registry = AssetRegistry::Get();
    // The asset is looked up by name on every call. Without a registry, a null pointer is passed
    // on.
    particles->AddEmitter(registry ? registry->GetAsset<ParticleEmitterAsset>(anEmitterName) : nullptr);
}
