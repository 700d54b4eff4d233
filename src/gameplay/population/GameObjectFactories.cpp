#include "gameplay/population/GameObjectFactories.h"

#include <iterator>

#include "gameplay/population/CharacterFactories.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/PickupFactories.h"
#include "gameplay/population/PropFactories.h"
#include "gameplay/population/TriggerFactories.h"
#include "scene/GameObjectFactoryRegistry.h"
#include "scripting/ScriptNamePins.h"

namespace
{
// The number tags each factory reads (FactoryTags::ReadInt or ReadFloat on the value after "_").
constexpr FactoryNumberTag WatcherNumbers[] = {{"EnemyIndex_", false}};
constexpr FactoryNumberTag PatrolTargetNumbers[] = {{"EnemyIndex_", false}, {"QueueIndex_", false}};
constexpr FactoryNumberTag IndexNumber[] = {{"Index_", false}};
constexpr FactoryNumberTag TriggerIndexNumber[] = {{"TriggerIndex_", false}};
constexpr FactoryNumberTag AxeNumbers[] = {{"MaxAngle_", true}, {"Milliseconds_", true}};

// The other tags each reads.
constexpr FactoryTagWord EmitterWords[] = {{FactoryTags::EmitterNamePrefix.data()}};
constexpr FactoryTagWord WatcherWords[] = {{"Cyclic", true}, {"Noncyclic", true}};
constexpr FactoryTagWord TypeWord[] = {{FactoryTags::TypePrefix.data()}};
constexpr FactoryTagWord AudioTriggerWords[] = {
    {FactoryTags::SoundPrefixAsWritten.data(), false, FactoryTags::SoundPrefix.size()},
    {"Fade_In"},
    {"Fade_Out"},
    {"Veskel"}};
constexpr FactoryTagWord AudioSourceWords[] = {{FactoryTags::EventPrefix.data()}};
constexpr FactoryTagWord CheckpointWords[] = {{FactoryTags::CheckpointIndexPrefix.data()}};
constexpr FactoryTagWord PlatformWords[] = {{"IncrementLever"}};

// A factory that gives its object nothing scripts look for but the body its volumes are built on.
FactoryGiven GivesBody(std::span<const std::string_view>)
{
    return {.myParts = ScriptObjectPart::MovingBody};
}

// An event trigger builds nothing without a tag beyond its factory's.
FactoryGiven EventTriggerGives(std::span<const std::string_view> someActorTags)
{
    return someActorTags.size() > 1 ? GivesBody(someActorTags) : FactoryGiven{};
}

constexpr FactoryLevelFacts Bounded{.myReadsBounds = true, .myGives = &GivesBody};

// In the order of the FactoryID list.
constexpr GameObjectFactoryEntry ourFactories[] = {
    {"Camera", &CharacterFactories::CreateCamera, {.myGives = &CharacterFactories::CameraGives}},
    {"FreeCamera", &CharacterFactories::CreateFreeCamera, {}},
    {"AnimatedObject", &PropFactories::CreateAnimatedObject, {.myKeyTags = PropFactories::AnimatedObjectTags}},
    {"Player", &CharacterFactories::CreatePlayer, {.myGives = &CharacterFactories::PlayerGives}},
    {"PatrollingWatcher",
     &CharacterFactories::CreatePatrollingWatcher,
     {.myNumberTags = WatcherNumbers, .myWords = WatcherWords, .myGives = &CharacterFactories::PatrollingWatcherGives}},
    {"PatrolTarget",
     &CharacterFactories::CreatePatrolTarget,
     {.myNumberTags = PatrolTargetNumbers, .myGives = &CharacterFactories::PatrolTargetGives}},
    {"Waypoint",
     &CharacterFactories::CreateWaypoint,
     {.myNumberTags = IndexNumber, .myWords = TypeWord, .myGives = &CharacterFactories::WaypointGives}},
    {"Lever", &PropFactories::CreateLever, {.myReadsBounds = true, .myGives = &PropFactories::LeverGives}},
    {"ParticleSystem",
     &PropFactories::CreateParticleSystem,
     {.myWords = EmitterWords, .myGives = &PropFactories::ParticleSystemGives}},
    {"LevelExit",
     &TriggerFactories::CreateLevelExit,
     {.myReadsBounds = true, .myReadsKeyValues = true, .myGives = &GivesBody}},
    {"EventTrigger",
     &TriggerFactories::CreateEventTrigger,
     {.myReadsBounds = true, .myReadsEveryTag = true, .myGives = &EventTriggerGives}},
    {"AudioTrigger",
     &TriggerFactories::CreateAudioTrigger,
     {.myNumberTags = TriggerIndexNumber,
      .myReadsBounds = true,
      .myWords = AudioTriggerWords,
      .myGives = &TriggerFactories::AudioTriggerGives}},
    {"ActivatableTrigger",
     &TriggerFactories::CreateActivatableTrigger,
     {.myNumberTags = IndexNumber,
      .myReadsBounds = true,
      .myReadsScriptTags = true,
      .myWords = TypeWord,
      .myGives = &TriggerFactories::ActivatableTriggerGives}},
    {"AudioSource",
     &TriggerFactories::CreateAudioSource,
     {.myNumberTags = TriggerIndexNumber, .myWords = AudioSourceWords, .myGives = &TriggerFactories::AudioSourceGives}},
    {"CheckpointTrigger",
     &TriggerFactories::CreateCheckpointTrigger,
     {.myReadsBounds = true, .myWords = CheckpointWords, .myGives = &GivesBody}},
    {"Spawnpoint", &TriggerFactories::CreateSpawnpoint, {.myWords = CheckpointWords}},
    {"DashBubble", &PickupFactories::CreateDashBubble, {.myGives = &PickupFactories::DashBubbleGives}},
    {"MovingPlatform",
     &PropFactories::CreateMovingPlatform,
     {.myNumberTags = IndexNumber,
      .myReadsBounds = true,
      .myWords = PlatformWords,
      .myGives = &PropFactories::MovingPlatformGives}},
    {"SwingingAxe",
     &PropFactories::CreateSwingingAxe,
     {.myNumberTags = AxeNumbers, .myReadsBounds = true, .myGives = &GivesBody}},
    {"HazardFloor", &PropFactories::CreateHazardFloor, Bounded},
    {"HazardFloorNoGlow", &PropFactories::CreateHazardFloorNoGlow, Bounded},
    {"Chrystal",
     &PickupFactories::CreateChrystal,
     {.myReadsBounds = true, .mySkills = PickupFactories::ChrystalSkills, .myGives = &PickupFactories::ChrystalGives}},
    {"FinalPickup", &PickupFactories::CreateFinalPickup, {.myGives = &PickupFactories::FinalPickupGives}},
};
} // namespace

bool FactoryReadsTag(const FactoryLevelFacts& someFacts, std::string_view aTag)
{
    if (someFacts.myReadsEveryTag)
        return true;
    if ((someFacts.myReadsKeyValues || !someFacts.myKeyTags.empty()) && FactoryTags::MatchKeyValue(aTag))
        return true;
    for (const FactoryNumberTag& number : someFacts.myNumberTags)
    {
        if (FactoryTags::HasPrefix(aTag, number.myPrefix))
            return true;
    }
    for (const FactoryTagWord& word : someFacts.myWords)
    {
        const std::string_view compared =
            std::string_view(word.myWord).substr(0, word.myCompared == 0 ? std::string_view::npos : word.myCompared);
        if (word.myIsWhole ? aTag == compared : FactoryTags::HasPrefix(aTag, compared))
            return true;
    }
    return (!someFacts.mySkills.empty() && FactoryTags::HasPrefix(aTag, "Skill")) ||
           (someFacts.myReadsScriptTags && FactoryTags::HasPrefix(aTag, "Script"));
}

const GameObjectFactoryEntry* GetGameObjectFactoryTable(int& aOutCount)
{
    aOutCount = static_cast<int>(std::size(ourFactories));
    return ourFactories;
}

const GameObjectFactoryEntry* FindGameObjectFactoryEntry(std::string_view aFactoryID)
{
    for (const GameObjectFactoryEntry& entry : ourFactories)
    {
        if (aFactoryID == entry.myFactoryID)
            return &entry;
    }
    return nullptr;
}

void RegisterGameObjectFactories(GameObjectFactoryRegistry& aRegistry)
{
    for (const GameObjectFactoryEntry& entry : ourFactories)
        aRegistry.Register(entry.myFactoryID, entry.myFunction);
}
