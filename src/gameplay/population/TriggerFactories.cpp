/*
 * Builds the trigger-like objects from a level's factory info. Each Create function reads the
 * object's tags through FactoryTags, adds the components its kind needs and, for most kinds, a
 * kinematic body with a player trigger collider for each bounds entry through AddTriggerVolume.
 * The event, checkpoint and spawn-point builders check aInfo and its counts first and log what
 * they refuse or lack. Checkpoint triggers and spawn points share LoggedCheckpointIndex, so
 * unconvertible indices are reported the same way for both. The Gives functions compute, from the
 * actor's tag list alone, the tags, name and graphs their Create function gives, so a naming
 * change in one needs the same change in the other.
 */
#include "gameplay/population/TriggerFactories.h"

#include <any>
#include <string>
#include <string_view>

#include "audio/components/SoundComponent.h"
#include "foundation/SceneLogCategories.h"
#include "gameplay/interactables/ActivatableTriggerComponent.h"
#include "gameplay/interactables/AudioTriggerComponent.h"
#include "gameplay/interactables/LevelExitComponent.h"
#include "gameplay/player/CheckpointHost.h"
#include "gameplay/population/FactoryRules.h"
#include "physics/components/EventTriggerComponent.h"
#include "physics/components/RigidDynamicComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/GameObject.h"
#include "scene/Scene.h"
#include "scripting/ScriptNamePins.h"

using Logger::LogLevel;

namespace
{
// A kinematic body with one player-only trigger per bounds entry.
void AddTriggerVolume(GameObject* aObject, const FactoryInfo& aInfo)
{
    // Kinematic, so the volume stays where the level placed it instead of being moved by physics.
    aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
    // Each bounds entry becomes its own collider; with a count of 0 the object gets the body but
    // no volume.
    for (std::uint64_t i = 0; i < aInfo.myBoundsCount; ++i)
        AddBoundsCollider(aObject, aInfo.myBounds[i], true, FactoryLayer::LevelVolume, FactoryLayer::Player);
}
// The first "CheckpointIndex:" that converts; -1 without one. A spawn point words its errors apart.
int LoggedCheckpointIndex(const FactoryInfo& aInfo, bool aSpawnpoint)
{
    // Every tag that fails to convert is logged below, whether or not another tag gave an index.
    const FactoryTags::CheckpointIndex index = FactoryTags::ReadCheckpointIndex(FactoryTags::List(&aInfo));
    for (const std::string_view tag : index.myNotNumbers)
    {
        if (aSpawnpoint)
            LogGameObjectFactories.Log(LogLevel::Error,
                                       "Failed to convert Spawnpoint's CheckpointIndex '{}' to integer!", tag);
        else
            LogGameObjectFactories.Log(LogLevel::Error, "Failed to convert CheckpointIndex '{}' to integer!", tag);
    }
    // A missing index and an unconvertible one both give -1, which the callers test for.
    return index.myIndex.value_or(-1);
}
} // namespace

namespace TriggerFactories
{
// Refuses with a single warning a null info, a tag count of 0 or 1, or no bounds; the first
// failing check picks the message.
void CreateEventTrigger(GameObject* aObject, FactoryInfo* aInfo)
{
    const char* refusal = nullptr;
    if (aInfo == nullptr)
        refusal = "Tried to create EventTrigger but aInfo was nullptr. This is not allowed!";
    else if (aInfo->myTagCount <= 1)
        refusal = "Tried to create EventTrigger but it had no tags? LD please fix.";
    else if (aInfo->myBoundsCount == 0)
        refusal = "Tried to create EventTrigger but it had no bounds? LD please fix.";
    if (refusal != nullptr)
    {
        LogGameObjectFactories.Log(LogLevel::Warning, refusal);
        return;
    }

    // The last tag not skipped names the event, the level's own factory tag included.
    std::string eventName;
    bool keyed = false;
    // ForEach visits the tags in order, so a later naming tag overwrites the eventName an earlier
    // one wrote.
    FactoryTags::ForEach(aInfo,
                         [&](std::string_view aTag) { FactoryTags::ReadEventTriggerTag(aTag, eventName, keyed); });

    // Bounds are known to be non-empty here because of the refusal above.
    AddTriggerVolume(aObject, *aInfo);
    aObject->AddComponent<EventTriggerComponent>()->SetEventName(eventName.data(), eventName.size());
}

// Only a null info stops this builder. Missing tags or bounds are warned about, and the trigger is
// still made; with no bounds it gets no volume.
void CreateCheckpointTrigger(GameObject* aObject, FactoryInfo* aInfo)
{
    if (aInfo == nullptr)
    {
        LogGameObjectFactories.Log(LogLevel::Warning,
                                   "Tried to create CheckpointTrigger but aInfo was nullptr. This is not allowed!");
        return;
    }
    if (aInfo->myTagCount <= 1)
        LogGameObjectFactories.Log(LogLevel::Warning,
                                   "Tried to create CheckpointTrigger but it had no tags? LD please fix.");
    if (aInfo->myBoundsCount == 0)
        LogGameObjectFactories.Log(LogLevel::Warning,
                                   "Tried to create CheckpointTrigger but it had no bounds? LD please fix.");

    // A conversion failure is logged inside. If no tag converted, the index is -1 and is logged
    // again below as missing.
    const int index = LoggedCheckpointIndex(*aInfo, false);
    if (index == -1)
        LogGameObjectFactories.Log(LogLevel::Error,
                                   "Failed to get Checkpoint Index on GameObject '{}' Did LD not set it?",
                                   aObject->GetName());

    if (aInfo->myBoundsCount > 0)
        AddTriggerVolume(aObject, *aInfo);

    // Every checkpoint trigger raises this same event name, and the triggers are told apart only
    // by the payload index.
    auto* trigger = aObject->AddComponent<EventTriggerComponent>();
    const std::string_view name = "CHECKPOINT_TRIGGER";
    trigger->SetEventName(name.data(), name.size());
    // -1 travels as 0xFFFFFFFF, which no checkpoint uses.
    trigger->SetPayload(std::any(static_cast<unsigned int>(index)));
}

// Sets a fixed tag and name, then reads the tags onto the AudioTriggerComponent; the sound tag is
// read separately afterwards.
void CreateAudioTrigger(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("AudioTrigger");
    aObject->SetName("AudioTrigger");
    auto* trigger = aObject->AddComponent<AudioTriggerComponent>();
    // The prefixes are tested in this order, so a tag matching several takes the first branch;
    // unrecognized tags are ignored.
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "TriggerIndex_"))
        {
            int index = -1;
            // When the number after the first underscore fails to convert, SetTriggerIndex is
            // skipped for that tag.
            if (FactoryTags::ReadInt(*aObject, "AudioTrigger", aTag, FactoryTags::AfterFirstUnderscore(aTag), index))
                trigger->SetTriggerIndex(index);
        }
        else if (FactoryTags::HasPrefix(aTag, FactoryTags::SoundPrefix))
            return; // the sound, read below
        else if (FactoryTags::HasPrefix(aTag, "Fade_In"))
            trigger->SetMusicFade(1);
        else if (FactoryTags::HasPrefix(aTag, "Fade_Out"))
            trigger->SetMusicFade(2);
        else if (FactoryTags::HasPrefix(aTag, "Veskel"))
            trigger->SetDanceZone(true);
    });
    // Without a sound tag the event name is the literal "N/A".
    const std::optional<FactoryTags::TagValue> sound = FactoryTags::AudioTriggerSound(FactoryTags::List(aInfo));
    trigger->SetEventName(sound ? std::string(sound->myValue) : std::string("N/A"));
    if (aInfo != nullptr && aInfo->myBoundsCount > 0)
        AddTriggerVolume(aObject, *aInfo);
}

// Even with a null info the object gets a tag and a name built from the defaults. No tags gives
// "ActiveTriggerInvalid" and "AT_Invalid_-1"; a type tag with value Door and Index_3 gives
// "ActiveTriggerDoor" and "AT_Door_3".
void CreateActivatableTrigger(GameObject* aObject, FactoryInfo* aInfo)
{
    int index = -1;
    std::string type = "Invalid";
    if (aInfo != nullptr)
    {
        // Each Index_ tag is read into the same index, so a later one can overwrite an earlier
        // one.
        FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
            if (FactoryTags::HasPrefix(aTag, "Index_"))
                FactoryTags::ReadInt(*aObject, "ActivatableTrigger", aTag, FactoryTags::AfterFirstUnderscore(aTag),
                                     index);
        });
        if (const std::optional<FactoryTags::TagValue> typeTag = FactoryTags::LastType(FactoryTags::List(aInfo)))
            type = typeTag->myValue;
        // The same body and colliders that AddTriggerVolume makes, with the
        // ActivatableTriggerComponent added between them.
        aObject->AddComponent<RigidDynamicComponent>()->SetKinematic(true);
        aObject->AddComponent<ActivatableTriggerComponent>();
        for (std::uint64_t i = 0; i < aInfo->myBoundsCount; ++i)
            AddBoundsCollider(aObject, aInfo->myBounds[i], true, FactoryLayer::LevelVolume, FactoryLayer::Player);
    }
    aObject->AddTag(("ActiveTrigger" + type).c_str());
    aObject->SetName(("AT_" + type + "_" + std::to_string(index)).c_str());
    AddScriptGraphsFromTags(aObject, aInfo);
}

// Without a TriggerIndex_ tag that leaves triggerIndex other than -1, the object keeps only its
// tag and name and gets no sound.
void CreateAudioSource(GameObject* aObject, FactoryInfo* aInfo)
{
    aObject->AddTag("AudioSource");
    aObject->SetName("AudioSource");
    int triggerIndex = -1;
    FactoryTags::ForEach(aInfo, [&](std::string_view aTag) {
        if (FactoryTags::HasPrefix(aTag, "TriggerIndex_"))
            FactoryTags::ReadInt(*aObject, "AudioSource", aTag, FactoryTags::AfterFirstUnderscore(aTag), triggerIndex);
    });
    if (triggerIndex == -1)
        return;
    const std::optional<FactoryTags::TagValue> event = FactoryTags::AudioSourceEvent(FactoryTags::List(aInfo));
    auto* sound = aObject->AddComponent<SoundComponent>();
    // The event tag's value is taken as a path under event:/Custom/, and "N/A" is used when the
    // tag is missing.
    sound->SetEventPathPrefix("event:/Custom/");
    sound->SetSound(event ? std::string(event->myValue) : std::string("N/A"));
    sound->SetTriggerIndex(triggerIndex);
}

void CreateLevelExit(GameObject* aObject, FactoryInfo* aInfo)
{
    // Keys that the exit reader does not recognize come back in myOtherKeys; each one is warned
    // about, but the exit is still built.
    const FactoryTags::ExitTags tags = FactoryTags::ReadExitTags(FactoryTags::List(aInfo));
    for (const std::string_view tag : tags.myOtherKeys)
        LogGameObjectFactories.Log(LogLevel::Warning, "Invalid tag found on LevelExit! Tag: '{}'", tag);
    auto* exit = aObject->AddComponent<LevelExitComponent>();
    // The temporary std::string lives to the end of the full expression, so its c_str stays valid
    // during SetSceneName. Without a scene tag the name is "N/A".
    exit->SetSceneName(tags.myScene ? std::string(tags.myScene->myValue).c_str() : "N/A");
    exit->SetFadeDuration(2.0f);
    if (aInfo != nullptr && aInfo->myBoundsCount > 0)
        AddTriggerVolume(aObject, *aInfo);
}

// Stops on a null info or a tag count of 0 or 1. Bounds are not checked, because a spawn point
// only registers a position and rotation.
void CreateSpawnpoint(GameObject* aObject, FactoryInfo* aInfo)
{
    if (aInfo == nullptr)
    {
        LogGameObjectFactories.Log(LogLevel::Warning,
                                   "Tried to create Spawnpoint but aInfo was nullptr. This is not allowed!");
        return;
    }
    if (aInfo->myTagCount <= 1)
    {
        LogGameObjectFactories.Log(LogLevel::Warning, "Tried to create Spawnpoint but it had no tags? LD please fix.");
        return;
    }
    // Passing true makes conversion failures name the spawn point in their message.
    const int index = LoggedCheckpointIndex(*aInfo, true);
    if (index == -1)
        LogGameObjectFactories.Log(LogLevel::Error,
                                   "Failed to get Spawnpoint's Checkpoint Index on GameObject '{}' Did LD not set it?",
                                   aObject->GetName());
    // Only a level scene keeps checkpoints; no other thread sees it while it populates.
    if (auto* host = dynamic_cast<CheckpointHost*>(aObject->GetScene()))
        host->RegisterSpawnpoint(index, aObject->GetTransform().GetPosition(), aObject->GetTransform().GetRotation());
}

// Matches the fixed tag and name that CreateAudioTrigger sets; the actor tags are not needed.
FactoryGiven AudioTriggerGives(std::span<const std::string_view>)
{
    return {{"AudioTrigger"}, "AudioTrigger", {}, std::nullopt, ScriptObjectPart::MovingBody};
}

// Builds the same tag and name pattern as CreateActivatableTrigger from the last Index_ number and
// the last type tag, with -1 and "Invalid" when they are missing.
FactoryGiven ActivatableTriggerGives(std::span<const std::string_view> someActorTags)
{
    const std::optional<FactoryTags::Number<int>> index = FactoryTags::LastInt(someActorTags, "Index_");
    const std::optional<FactoryTags::TagValue> type = FactoryTags::LastType(someActorTags);
    const std::string kind = type ? std::string(type->myValue) : std::string("Invalid");
    FactoryGiven given{{"ActiveTrigger" + kind},
                       "AT_" + kind + "_" + std::to_string(index ? index->myValue : -1),
                       {},
                       std::nullopt,
                       ScriptObjectPart::MovingBody};
    // Only tags that ReadScriptTag classifies as a graph are added to myGraphs, in tag order.
    for (const std::string_view tag : someActorTags)
    {
        std::string_view graph;
        if (FactoryTags::ReadScriptTag(tag, graph) == FactoryTags::ScriptTag::Graph)
            given.myGraphs.emplace_back(graph);
    }
    return given;
}

// Gives only the tag and name that CreateAudioSource always sets, leaving the other fields at
// FactoryGiven's defaults.
FactoryGiven AudioSourceGives(std::span<const std::string_view>)
{
    return {{"AudioSource"}, "AudioSource", {}};
}
} // namespace TriggerFactories
