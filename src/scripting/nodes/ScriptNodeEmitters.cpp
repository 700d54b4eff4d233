/*
 * Gives an object an emitter of a named particle emitter asset, creating the object's particle
 * system component first if it has none.
 */
#include "scripting/nodes/ScriptNodeEmitters.h"

#include "assets/AssetRegistry.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "scene/GameObject.h"

namespace ScriptNodeEmitters
{
void AddEmitter(GameObject& anObject, const std::string& anAssetName)
{
    auto* component = anObject.GetComponent<ParticleSystemComponent>();
    if (component == nullptr)
        component = anObject.AddComponent<ParticleSystemComponent>();
    AssetRegistry* registry = AssetRegistry::Get();
    // Without an asset registry, the component is handed null in place of an asset.
    component->AddEmitter(registry != nullptr ? registry->GetAsset<ParticleEmitterAsset>(anAssetName) : nullptr);
}
} // namespace ScriptNodeEmitters
