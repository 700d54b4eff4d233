/*
 * Builds level props from an actor's tags and bounds: animated decorations, particle systems,
 * levers, moving platforms, swinging axes and hazard floors. Each Create function reads its
 * settings from the tags, either key/value tags matched by hashed key or prefixed tags such as
 * "Index_" and "MaxAngle_". It then adds meshes, kinematic bodies, colliders from the level's
 * bounds, sounds and behaviour components. The Gives functions report the tags, name and body
 * parts the matching factory will give, derived from the same tags so that, for example, a moving
 * platform's name agrees between the two.
 */
#include "gameplay/population/PropFactories.h"

#include <string>
#include <string_view>
#include <vector>

#include "assets/AnimationAsset.h"
#include "audio/components/SoundComponent.h"
#include "foundation/SceneLogCategories.h"
#include "gameplay/interactables/LeverComponent.h"
#include "gameplay/player/ResetComponent.h"
#include "gameplay/population/FactoryAssets.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/props/SwingingAxeComponent.h"
#include "graphics/Material.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/ParticleEmitterAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/GameObject.h"
#include "scripting/ScriptNamePins.h"

using Logger::LogLevel;

namespace
{
// Lowers ASCII only: "TRUE" becomes "true", and bytes outside A-Z, including non-ASCII ones, are
// left as they are.
std::string Lower(std::string_view aText)
{
    std::string lower(aText);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return lower;
}

// A null info adds nothing. Otherwise each bound becomes a collider on aLayer with the false flag,
// paired with every layer, unlike the player-only volumes of levers and crystals.
void AddSolidColliders(GameObject* aObject, const FactoryInfo* aInfo, int aLayer)
{
    if (aInfo == nullptr)
        return;
    for (std::uint64_t i = 0; i < aInfo->myBoundsCount; ++i)
        AddBoundsCollider(aObject, aInfo->myBounds[i], false, aLayer, FactoryLayer::AllLayers);
}

// Shared by both hazard floor kinds. Slot 0 always gets the force-field material and slot 1 gets
// the electric glow only when aGlow is set; the body's colliders go on the HazardFloor layer.
void BuildHazardFloor(GameObject* aObject, FactoryInfo* aInfo, const char* aModel, bool aGlow)
{
    auto* mesh = aObject->AddComponent<StaticMeshComponent>();
    mesh->SetModel(FindFactoryAsset<StaticModelAsset>(aModel));
    mesh->SetMaterial(0, FindFactoryMaterial("M_HazardForceField"));
    if (aGlow)
        mesh->SetMaterial(1, FindFactoryMaterial("M_ElectricGlow"));

    aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    AddSolidColliders(aObject, aInfo, FactoryLayer::HazardFloor);

    // The floor hums from the moment the level is built.
    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Environment/");
    sound->AddSound("HazardFloor");
    sound->PlaySound("HazardFloor");
}
} // namespace

namespace PropFactories
{
void CreateAnimatedObject(GameObject* aObject, FactoryInfo* aInfo)
{
    std::shared_ptr<AnimatedModelAsset> model;
    std::shared_ptr<AnimationAsset> animation;
    std::shared_ptr<Material> material;
    bool looping = true;
    // Tags are read in order, so a later tag for the same setting overrides an earlier one.
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        const std::optional<FactoryTags::KeyValue> keyValue = FactoryTags::MatchKeyValue(aTag);
        if (!keyValue)
            return;
        // Keys are compared by seeded hash, not by text. The table loop does not stop at a match,
        // so every AnimatedObjectTags entry whose hashed key equals this one applies the value.
        const std::uint32_t key = FactoryTags::HashKey(keyValue->key, FactoryKeyTagSeed);
        for (const FactoryKeyTag& tag : AnimatedObjectTags)
        {
            if (FactoryTags::HashKey(tag.myKey, FactoryKeyTagSeed) != key)
                continue;
            switch (tag.myValue)
            {
            case FactoryTagValue::AnimatedModel:
                model = FindFactoryAsset<AnimatedModelAsset>(keyValue->value);
                if (!model)
                    LogGameObjectFactories.Log(LogLevel::Error, "AnimatedObject -> Failed to find Model '{}'.",
                                               keyValue->value);
                break;
            case FactoryTagValue::Animation:
                animation = FindFactoryAsset<AnimationAsset>(keyValue->value);
                if (!animation)
                    LogGameObjectFactories.Log(LogLevel::Error, "AnimatedObject -> Failed to find Animation '{}'.",
                                               keyValue->value);
                break;
            case FactoryTagValue::Material:
                material = FindFactoryMaterial(keyValue->value);
                if (!material)
                    LogGameObjectFactories.Log(LogLevel::Error, "MaterialObject -> Failed to find Material '{}'.",
                                               keyValue->value);
                break;
            case FactoryTagValue::Boolean:
                // Only a value that reads "true" in any case turns looping on: "True" and "TRUE"
                // loop, while "yes" and "1" do not. With no such tag, the clip loops.
                looping = Lower(keyValue->value) == "true";
                break;
            }
        }
    });

    // Requires a model and an animation with a loaded resource. Without them nothing at all is
    // added to the object, not even the mesh, and the error shows the expected tag forms.
    if (!model || !animation || !animation->myResource)
    {
        LogGameObjectFactories.Log(
            LogLevel::Error,
            "AnimatedObject -> Actor must have Tags '{}' and '{}' with correct values! Make sure "
            "the identity matches and values have files that exists.",
            "Model: <animatedModelName>", "Animation: <animationName>");
        return;
    }
    auto* mesh = aObject->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(model);
    // Every material slot of the model's instance gets the same material. When no material tag
    // matched, material is still null, and that null is what each slot is given.
    const std::size_t slots = mesh->GetMeshInstance().GetMaterialList().size();
    for (std::size_t slot = 0; slot < slots; ++slot)
        mesh->SetMaterial(slot, material);
    mesh->SetAnimation(*animation->myResource, 0.0f);
    mesh->GetAnimationPlayer().Play();
    mesh->GetAnimationPlayer().SetLooping(looping);
}

void CreateParticleSystem(GameObject* aObject, FactoryInfo* aInfo)
{
    // Without tags there is nothing to name an emitter, so the object gets neither the particle
    // component nor the tag.
    if (aInfo == nullptr || aInfo->myTagCount == 0)
    {
        LogGameObjectFactories.Log(LogLevel::Error,
                                   "Tried to create Particle System from Unreal tags but info to do so was missing!");
        return;
    }
    auto* particles = aObject->AddComponent<ParticleSystemComponent>();
    // Each emitter-name tag is looked up on its own. A missing asset is logged and skipped, so the
    // system may end up with fewer emitters, or none.
    for (const FactoryTags::TagValue& emitterName : FactoryTags::EmitterNames(FactoryTags::List(aInfo)))
    {
        const std::string name(emitterName.myValue);
        if (std::shared_ptr<ParticleEmitterAsset> emitter = FindFactoryAsset<ParticleEmitterAsset>(name))
            particles->AddEmitter(std::move(emitter));
        else
            LogGameObjectFactories.Log(LogLevel::Error,
                                       "Tried to add Particle Emitter '{}' to Particle System on GameObject '{}' but "
                                       "failed to get asset!",
                                       name, aObject->GetName());
    }
    // Added even when no emitter was found, which keeps it in line with ParticleSystemGives.
    aObject->AddTag("FactoryParticleSystem");
}

void CreateLever(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("Lever");
    aObject->SetName("Lever");
    aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    aObject->AddComponent<LeverComponent>();
    aObject->AddComponent<ResetComponent>();
    auto* mesh = aObject->AddComponent<StaticMeshComponent>();
    mesh->SetModel(FindFactoryAsset<StaticModelAsset>("SM_Lever_Base"));
    mesh->SetMaterial(0, FindFactoryMaterial("M_leverbase"));
    // The volume in which the player can kick it.
    if (aInfo != nullptr)
    {
        for (std::uint64_t i = 0; i < aInfo->myBoundsCount; ++i)
            AddBoundsCollider(aObject, aInfo->myBounds[i], true, FactoryLayer::LevelVolume, FactoryLayer::Player);
    }
    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Gameplay/");
    // Registered but not played when the lever is built.
    sound->AddSound("ActivateLever");
}

void CreateMovingPlatform(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("MovingPlatform");
    int index = -1;
    bool incrementLever = false;
    // Every "Index_" tag is parsed into index, so the last readable one wins. Any tag that starts
    // with "IncrementLever" sets the flag.
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "Index_"))
            FactoryTags::ReadInt(*aObject, "MovingPlatform", aTag, FactoryTags::AfterFirstUnderscore(aTag), index);
        if (FactoryTags::HasPrefix(aTag, "IncrementLever"))
            incrementLever = true;
    });
    // Scripts find a platform by this name; an unindexed one carries "MovingPlatform" twice.
    const std::string name = index >= 0 ? "MovingPlatform_" + std::to_string(index) : std::string("MovingPlatform");
    aObject->SetName(name.c_str());
    aObject->AddTag(name.c_str());

    aObject->AddComponent<ResetComponent>();
    auto* mesh = aObject->AddComponent<StaticMeshComponent>();
    mesh->SetModel(FindFactoryAsset<StaticModelAsset>("SM_EN0_MovingPlatformA"));
    mesh->SetMaterial(0, FindFactoryMaterial("M_MovingPlatform"));

    auto* body = aObject->AddComponent<RigidDynamicComponent>();
    body->SetKinematic(true);
    // Only platforms tagged IncrementLever call SetIncrementLever on their body.
    if (incrementLever)
        body->SetIncrementLever();
    // Solid colliders on LevelVolume, paired with every layer.
    AddSolidColliders(aObject, aInfo, FactoryLayer::LevelVolume);

    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Gameplay/");
    for (const char* name : {"PlatformActivated", "PlatformImpact", "PlatformLoop"})
        sound->AddSound(name);
}

void CreateSwingingAxe(GameObject* aObject, FactoryInfo* aInfo)
{
    auto* mesh = aObject->AddComponent<StaticMeshComponent>();
    mesh->SetModel(FindFactoryAsset<StaticModelAsset>("SM_EN0_SwingingAxe"));
    mesh->SetMaterial(0, FindFactoryMaterial("M_SwingingAxe"));
    auto* axe = aObject->AddComponent<SwingingAxeComponent>();

    // Both stay zero when their tag is absent.
    float maxAngle = 0.0f;     // degrees
    float milliseconds = 0.0f; // the swing's period
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "MaxAngle_"))
            FactoryTags::ReadFloat(*aObject, "SwingingAxe", aTag, FactoryTags::AfterFirstUnderscore(aTag), maxAngle);
        else if (FactoryTags::HasPrefix(aTag, "Milliseconds_"))
            FactoryTags::ReadFloat(*aObject, "SwingingAxe", aTag, FactoryTags::AfterFirstUnderscore(aTag),
                                   milliseconds);
    });
    // The period is passed in seconds: "Milliseconds_2500" gives 2.5, and without that tag the
    // period is 0.
    axe->SetSwing(maxAngle, milliseconds / 1000.0f);

    aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    // Solid colliders on the Hazard layer, paired with every layer.
    AddSolidColliders(aObject, aInfo, FactoryLayer::Hazard);

    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Environment/");
    sound->AddSound("SwingingAxe");
}

void CreateHazardFloor(GameObject* aObject, FactoryInfo* aInfo)
{
    BuildHazardFloor(aObject, aInfo, "SM_EN0_ElectricalField", true);
}

void CreateHazardFloorNoGlow(GameObject* aObject, FactoryInfo* aInfo)
{
    // Differs from CreateHazardFloor only in the model and in leaving slot 1's material untouched.
    BuildHazardFloor(aObject, aInfo, "SM_EN0_ElectricalFieldNoGlow", false);
}

FactoryGiven ParticleSystemGives(std::span<const std::string_view>)
{
    // Gives only the tag and no name, because CreateParticleSystem names nothing.
    return {{"FactoryParticleSystem"}, std::nullopt, {}};
}

FactoryGiven LeverGives(std::span<const std::string_view>)
{
    // The parts match the factory's kinematic body, ResetComponent and LeverComponent.
    return {{"Lever"},
            "Lever",
            {},
            std::nullopt,
            ScriptObjectPart::MovingBody | ScriptObjectPart::Resettable | ScriptObjectPart::Lever};
}

FactoryGiven MovingPlatformGives(std::span<const std::string_view> someActorTags)
{
    // Reads the same "Index_" tags through LastInt, so the name agrees with
    // CreateMovingPlatform's: "Index_3" gives "MovingPlatform_3", and a negative or missing index
    // gives "MovingPlatform".
    const std::optional<FactoryTags::Number<int>> index = FactoryTags::LastInt(someActorTags, "Index_");
    const std::string name = index && index->myValue >= 0 ? "MovingPlatform_" + std::to_string(index->myValue)
                                                          : std::string("MovingPlatform");
    // The tags are "MovingPlatform" plus the name, the same pair the factory adds, and the parts
    // match its kinematic body and ResetComponent.
    return {
        {"MovingPlatform", name}, name, {}, std::nullopt, ScriptObjectPart::MovingBody | ScriptObjectPart::Resettable};
}
} // namespace PropFactories
