/*
 * Builds the game objects for collectible pickups placed in a level: skill crystals chosen by a
 * "Skill:<name>" actor tag, the final chest and the dash bubbles. Each Create function adds the
 * mesh, body, colliders, sounds and gameplay components to an object. The matching Gives function
 * predicts, from the actor's tags alone, which tags, name, script graphs and body parts that
 * factory will give. The Skills table ties each crystal skill to its index, object name, model,
 * material and tag, and both CreateChrystal and ChrystalGives read it, so the two stay in step.
 */
#include "gameplay/population/PickupFactories.h"

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

#include "assets/AnimationAsset.h"
#include "assets/CodeAssetNames.h"
#include "audio/components/SoundComponent.h"
#include "foundation/GameLogCategories.h"
#include "foundation/SceneLogCategories.h"
#include "gameplay/OneObjectTags.h"
#include "gameplay/population/FactoryAssets.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/props/DashBubbleComponent.h"
#include "graphics/GameGraphics.h"
#include "graphics/Material.h"
#include "graphics/assets/AnimatedModelAsset.h"
#include "graphics/assets/StaticModelAsset.h"
#include "graphics/components/AnimatedMeshComponent.h"
#include "graphics/components/ParticleSystemComponent.h"
#include "graphics/components/StaticMeshComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/GameObject.h"
#include "scripting/ScriptGraphComponent.h"
#include "scripting/ScriptNamePins.h"

using Logger::LogLevel;

namespace
{
// Pickup and bubble volumes, centimetres.
constexpr float PickupSphereRadius = 210.0f;

// Shared by the final chest and the dash bubble: a kinematic body, so physics does not move the
// object, with one trigger sphere of 210 cm on aLayer.
void AddSphereTrigger(GameObject* aObject, int aLayer)
{
    aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    auto* sphere = aObject->AddComponent<SphereColliderComponent>();
    sphere->SetRadius(PickupSphereRadius);
    sphere->SetTrigger(true);
    sphere->SetLayer(aLayer);
}

// One crystal kind. myIndex is 1-based and picks CodeAssetNames::PickupIdleClips[myIndex - 1], and
// myName also forms the script graph name "VS_" + myName.
struct Skill
{
    std::string_view mySkill;
    int myIndex;
    const char* myName;
    const char* myModel;
    const char* myMaterial;
    const char* myTag;
};
constexpr Skill Skills[] = {
    {PickupFactories::ChrystalSkills[0], 1, "Pickup_0", "SK_Pickup_01", "M_Pickup1", OneObjectTags::AirKickPickup},
    {PickupFactories::ChrystalSkills[1], 2, "Pickup_1", "SK_Pickup_02", "M_Pickup2", OneObjectTags::SlidePickup},
    {PickupFactories::ChrystalSkills[2], 3, "Pickup_2", "SK_Pickup_03", "M_Pickup3", OneObjectTags::PlungePickup},
};
// Adding a skill to ChrystalSkills without a row here, or the reverse, fails to compile, so every
// named skill has a model, a material and a tag.
static_assert(std::size(Skills) == std::size(PickupFactories::ChrystalSkills));

// When the asset is missing or has no loaded resource, the mesh silently keeps no clip, and
// callers still call Play or Pause on its player.
void SetClip(AnimatedMeshComponent& aMesh, const std::string& aClip)
{
    if (std::shared_ptr<AnimationAsset> clip = FindFactoryAsset<AnimationAsset>(aClip); clip && clip->myResource)
        aMesh.SetAnimation(*clip->myResource, 0.0f);
}
} // namespace

namespace PickupFactories
{
void CreateChrystal(GameObject* aObject, FactoryInfo* aInfo)
{
    auto* mesh = aObject->AddComponent<AnimatedMeshComponent>();
    int index = 0;
    std::string name;
    std::shared_ptr<AnimatedModelAsset> model;
    if (aInfo != nullptr)
    {
        // Each "Skill" tag is handled in order. A later valid one replaces the index, name, model
        // and material set by an earlier one, and each adds its own tag.
        for (std::uint64_t i = 0; i < aInfo->myTagCount; ++i)
        {
            // A null tag pointer reads as empty, so it fails the prefix test.
            const std::string_view tag = aInfo->myTags[i] != nullptr ? aInfo->myTags[i] : "";
            if (!FactoryTags::HasPrefix(tag, "Skill"))
                continue;
            // A "Skill"-prefixed tag without a colon is skipped; "Skill:Slide" yields "Slide".
            const std::optional<std::string_view> skill = FactoryTags::AfterFirstColon(tag);
            if (!skill)
                continue;
            const Skill* known = nullptr;
            for (const Skill& entry : Skills)
            {
                if (entry.mySkill == *skill)
                    known = &entry;
            }
            if (known != nullptr)
            {
                index = known->myIndex;
                name = known->myName;
                model = FindFactoryAsset<AnimatedModelAsset>(known->myModel);
                // Given even when missing: the mesh reports it.
                mesh->SetModel(model);
                mesh->SetMaterial(0, FindFactoryMaterial(known->myMaterial));
                aObject->AddTag(known->myTag);
            }
            else
            {
                aObject->AddTag("Pickup_Invalid");
                LogGame.Log(LogLevel::Error, "Chrystal contains unvalid skill: {}", *skill);
            }

            // model is set only in the known branch, so a non-null model means index is 1 to 3 and
            // index - 1 is a valid clip slot. When a skill tag leaves model null, because the
            // skill is unknown or its asset is missing, the build stops here with no Pickup tag,
            // name, body, colliders, graph or sound.
            if (!model)
            {
                LogGameObjectFactories.Log(LogLevel::Error, "PlayerObject -> Failed to find Model for Pickup.");
                return;
            }
            SetClip(*mesh, CodeAssetNames::PickupIdleClips[index - 1].myName);
            mesh->GetAnimationPlayer().SetLooping(true);
            mesh->GetAnimationPlayer().Play();
        }
    }

    // Reached with an empty name when the actor has no skill tag, which gives the graph name
    // "VS_".
    aObject->AddTag("Pickup");
    aObject->SetName(name.c_str());

    aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    if (aInfo != nullptr)
    {
        // Each level bound becomes a collider on the AbilityPickup layer paired with Player only,
        // with the same true flag that the lever's kick volume uses.
        for (std::uint64_t i = 0; i < aInfo->myBoundsCount; ++i)
            AddBoundsCollider(aObject, aInfo->myBounds[i], true, FactoryLayer::AbilityPickup, FactoryLayer::Player);
    }

    // For example, "Skill:Plunge" gives the name "Pickup_2" and the graph "VS_Pickup_2".
    aObject->AddComponent<ScriptGraphComponent>()->SetGraph(("VS_" + name).c_str());

    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Gameplay/");
    sound->AddSound("Pickup");
    // The pickup sound starts as soon as the object is built.
    sound->PlaySound("Pickup");
}

void CreateFinalPickup(GameObject* aObject, FactoryInfo*)
{
    aObject->AddTag("FinalPickup");
    aObject->SetName("FinalPickup");

    auto* mesh = aObject->AddComponent<AnimatedMeshComponent>();
    mesh->SetModel(FindFactoryAsset<AnimatedModelAsset>("SK_Chest"));
    mesh->SetMaterial(0, FindFactoryMaterial("M_Chest"));
    // The first pose of the opening until the game plays it.
    SetClip(*mesh, "A_Chest_PickedUp");
    mesh->GetAnimationPlayer().Pause();

    AddSphereTrigger(aObject, FactoryLayer::FinalPickup);
}

void CreateDashBubble(GameObject* aObject, FactoryInfo*)
{
    aObject->AddTag("DashBubble");
    aObject->SetName("DashBubble");
    auto* mesh = aObject->AddComponent<StaticMeshComponent>();
    mesh->SetModel(FindFactoryAsset<StaticModelAsset>("SM_DashBubble"));
    // Each bubble glows on its own: an instance per bubble. Without the asset the model's own
    // material stays.
    std::shared_ptr<Material> master = FindFactoryMaterial("M_DashBubble");
    if (master)
    {
        auto instance = std::make_shared<Material>();
        // If instancing fails, the new instance is dropped and slot 0 keeps the model's material,
        // the same outcome as a missing master.
        if (GameGraphics::CreateMaterialInstance(*master, "M_DashBubble", *instance))
            mesh->SetMaterial(0, std::move(instance));
    }

    AddSphereTrigger(aObject, FactoryLayer::DashBubble);

    auto* sound = aObject->AddComponent<SoundComponent>();
    sound->SetEventPathPrefix("event:/Gameplay/");
    // All five events are registered, but only the ambience starts here.
    for (const char* name : {"BubbleAmbience", "BubbleJump", "BubbleEnter", "BubbleRespawn", "BubbleInside"})
        sound->AddSound(name);
    sound->PlaySound("BubbleAmbience");

    aObject->AddComponent<DashBubbleComponent>();
    // The particle system is added with no emitters.
    aObject->AddComponent<ParticleSystemComponent>();
}

// Walks the tags the same way CreateChrystal does, but without loading any assets.
FactoryGiven ChrystalGives(std::span<const std::string_view> someActorTags)
{
    FactoryGiven given;
    std::string name;
    bool modelFound = false;
    for (const std::string_view tag : someActorTags)
    {
        const std::optional<std::string_view> skill =
            FactoryTags::HasPrefix(tag, "Skill") ? FactoryTags::AfterFirstColon(tag) : std::nullopt;
        if (!skill)
            continue;
        const Skill* known = std::find_if(std::begin(Skills), std::end(Skills),
                                          [&](const Skill& aSkill) { return aSkill.mySkill == *skill; });
        if (known != std::end(Skills))
        {
            name = known->myName;
            // Stands in for the factory's model check. Because no assets are loaded here, any
            // known skill counts as found.
            modelFound = true;
            given.myTags.emplace_back(known->myTag);
        }
        else
            given.myTags.emplace_back("Pickup_Invalid");
        // As the factory: a skill tag before any model was found ends the build there.
        if (!modelFound)
            return given;
    }
    // For example, {"Skill:Slide"} gives SlidePickup's tag, then "Pickup", the name "Pickup_1" and
    // the graphs {"VS_Pickup_1"}, while {"Skill:Dash"} has already returned with just
    // {"Pickup_Invalid"}.
    given.myTags.emplace_back("Pickup");
    // MovingBody matches the kinematic body that CreateChrystal adds.
    given.myParts = ScriptObjectPart::MovingBody;
    given.myName = name;
    given.myGraphs = {"VS_" + name};
    return given;
}

FactoryGiven FinalPickupGives(std::span<const std::string_view>)
{
    // Gives no graphs, and MovingBody matches the kinematic body from AddSphereTrigger;
    // DashBubbleGives follows the same pattern.
    return {{"FinalPickup"}, "FinalPickup", {}, std::nullopt, ScriptObjectPart::MovingBody};
}

FactoryGiven DashBubbleGives(std::span<const std::string_view>)
{
    return {{"DashBubble"}, "DashBubble", {}, std::nullopt, ScriptObjectPart::MovingBody};
}
} // namespace PickupFactories
