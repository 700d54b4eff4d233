/*
 * Holds the game's one table of factory rows, each pairing a FactoryID with its create function
 * and the facts of what it reads of an actor. RegisterGameObjectFactories hands each row's
 * function to the engine's registry in table order. FindGameObjectFactoryEntry and
 * GetGameObjectFactoryTable expose the same rows. FactoryReadsTag and FactoryReadingOf judge one
 * actor tag against a row's facts, using the same FactoryTags readers the factories call, so a tag
 * is classed as the factory would take it.
 */
#include "gameplay/population/GameObjectFactories.h"

#include <algorithm>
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
// Both values are read as indices; a tag "QueueIndex_x" still matches the prefix, and
// FactoryReadingOf classes it Misread because its value does not parse as an int.
constexpr FactoryNumberTag PatrolTargetNumbers[] = {{"EnemyIndex_", false}, {"QueueIndex_", false}};
constexpr FactoryNumberTag IndexNumber[] = {{"Index_", false}};
constexpr FactoryNumberTag TriggerIndexNumber[] = {{"TriggerIndex_", false}};
// The axe's two numbers are floats, so their values go through ParseFloat; "Milliseconds_fast"
// matches the prefix but fails to parse, so it is Misread.
constexpr FactoryNumberTag AxeNumbers[] = {{"MaxAngle_", true}, {"Milliseconds_", true}};

// The other tags each reads.
constexpr FactoryTagWord EmitterWords[] = {{FactoryTags::EmitterNamePrefix.data(), false, 0, "emitter"}};
// Whole words: only the exact tags "Cyclic" and "Noncyclic" match. "Cyclical" is not even Misread,
// because it is compared whole.
constexpr FactoryTagWord WatcherWords[] = {{"Cyclic", true}, {"Noncyclic", true}};
constexpr FactoryTagWord TypeWord[] = {{FactoryTags::TypePrefix.data(), false, 0, "type"}};
// The sound word compares only its first SoundPrefix.size() characters, 2. So "2DZone" matches as
// Misread with compared "2D", while "2DSound:Hit" is Own. The fade words take no value and are Own
// only when written exactly.
constexpr FactoryTagWord AudioTriggerWords[] = {
    {FactoryTags::SoundPrefixAsWritten.data(), false, FactoryTags::SoundPrefix.size(), "line"},
    {"Fade_In"},
    {"Fade_Out"},
    {"Veskel"}};
constexpr FactoryTagWord AudioSourceWords[] = {{FactoryTags::EventPrefix.data(), false, 0, "event"}};
// With myValueIsIndex, "CheckpointIndex:3" is Own, and so is "CheckpointIndex: 3" because ParseInt
// skips leading blanks; "CheckpointIndex:A" is only Misread.
constexpr FactoryTagWord CheckpointWords[] = {{FactoryTags::CheckpointIndexPrefix.data(), false, 0, "index", true}};
constexpr FactoryTagWord PlatformWords[] = {{"IncrementLever"}};

// A factory that gives its object nothing scripts look for but the body its volumes are built on.
FactoryGiven GivesBody(std::span<const std::string_view>)
{
    // Only myParts is set; tags, name, graphs and waypoint index keep their empty defaults.
    return {.myParts = ScriptObjectPart::MovingBody};
}

// An event trigger builds nothing without a tag beyond its factory's.
FactoryGiven EventTriggerGives(std::span<const std::string_view> someActorTags)
{
    // With two or more tags it gives exactly what GivesBody gives, whatever the tags say.
    return someActorTags.size() > 1 ? GivesBody(someActorTags) : FactoryGiven{};
}

// Shared by the two hazard-floor rows: bounds are read and a body is given, and nothing else is
// declared.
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

// The cheapest checks come first. An every-tag reader takes every tag. A key-value reader takes
// any tag MatchKeyValue accepts, even one whose key it only warns of. Otherwise a tag counts when
// FactoryReadingOf finds any word for it, Misread included.
bool FactoryReadsTag(const FactoryLevelFacts& someFacts, std::string_view aTag)
{
    if (someFacts.myReadsEveryTag)
        return true;
    if ((someFacts.myReadsKeyValues || !someFacts.myKeyTags.empty()) && FactoryTags::MatchKeyValue(aTag))
        return true;
    return FactoryReadingOf(someFacts, aTag).myUse != FactoryTagUse::None;
}

FactoryTagReading FactoryReadingOf(const FactoryLevelFacts& someFacts, std::string_view aTag)
{
    // Starts at None; each matching rule below may raise it.
    FactoryTagReading reading;
    // A tag its own word as written outweighs one it is mistaken for.
    const auto take = [&](bool anOwn, std::string aWord, std::string_view aCompared) {
        // Rank follows the enum order None < Misread < Own, and only a strictly higher rank
        // replaces the reading. Among equal matches the first rule checked keeps its word; e.g.
        // "Index_Door" stays Misread "Index_<number>" unless a later rule finds it Own.
        const FactoryTagUse use = anOwn ? FactoryTagUse::Own : FactoryTagUse::Misread;
        if (use > reading.myUse)
            reading = {use, std::move(aWord), std::string(aCompared)};
    };
    for (const FactoryNumberTag& number : someFacts.myNumberTags)
    {
        if (!FactoryTags::HasPrefix(aTag, number.myPrefix))
            continue;
        // The value follows the tag's first underscore, which for these prefixes is the prefix's
        // own trailing one. "Index_12" gives "12" and is Own; "Index_Door" gives "Door" and is
        // Misread.
        const std::string_view value = FactoryTags::AfterFirstUnderscore(aTag);
        take(number.myIsFloat ? FactoryTags::ParseFloat(value).has_value() : FactoryTags::ParseInt(value).has_value(),
             std::string(number.myPrefix) + "<number>", number.myPrefix);
    }
    for (const FactoryTagWord& word : someFacts.myWords)
    {
        const std::string_view written = word.myWord;
        // myCompared trims the word to the part the factory tests: "2DSound:" with 2 compares
        // "2D", and 0 keeps the whole word.
        const std::string_view compared = written.substr(0, word.myCompared == 0 ? written.size() : word.myCompared);
        if (word.myIsWhole ? aTag != compared : !FactoryTags::HasPrefix(aTag, compared))
            continue;
        const std::string asWritten =
            std::string(written) + (word.myValue ? "<" + std::string(word.myValue) + ">" : "");
        // Own needs the full word as written: for a valued word the tag must begin with it, and
        // for a bare word it must equal it. "Fade_Input" begins with "Fade_In" but is not it, so
        // it is Misread with word "Fade_In".
        bool own = word.myValue ? FactoryTags::HasPrefix(aTag, written) : aTag == written;
        if (own && word.myValueIsIndex)
            own = FactoryTags::ParseInt(FactoryTags::AfterPrefix(aTag, written)).has_value();
        take(own, asWritten, compared);
    }
    // Both take the text after the tag's first colon, wherever it stands.
    if (!someFacts.mySkills.empty() && FactoryTags::HasPrefix(aTag, "Skill") && FactoryTags::AfterFirstColon(aTag))
        take(FactoryTags::HasPrefix(aTag, "Skill:"), "Skill:<skill>", "Skill");
    // A "Script" tag is Own only when it parses as a graph and starts "Script:". "ScriptedDoor"
    // (no colon) and "Script:" (colon last) come back Malformed and are Misread, and so is
    // "ScriptX:Door".
    if (someFacts.myReadsScriptTags)
    {
        std::string_view graph;
        const FactoryTags::ScriptTag script = FactoryTags::ReadScriptTag(aTag, graph);
        if (script != FactoryTags::ScriptTag::NotScript)
            take(script == FactoryTags::ScriptTag::Graph && FactoryTags::HasPrefix(aTag, "Script:"), "Script:<graph>",
                 "Script");
    }
    // Keys compared whole, in any case: a tag holds one of them or none.
    if (!someFacts.myKeyTags.empty())
    {
        if (const std::optional<FactoryTags::KeyValue> keyValue = FactoryTags::MatchKeyValue(aTag))
        {
            // HashKey lower-cases before hashing, so "MESH: x" and "Mesh: x" hit the same row. The
            // key is compared whole, so a space before the colon makes "Mesh " a different key.
            const std::uint32_t key = FactoryTags::HashKey(keyValue->key, FactoryKeyTagSeed);
            for (const FactoryKeyTag& row : someFacts.myKeyTags)
            {
                if (FactoryTags::HashKey(row.myKey, FactoryKeyTagSeed) == key)
                    take(true, std::string(row.myKey) + ": <value>", row.myKey);
            }
        }
    }
    else if (someFacts.myReadsKeyValues && FactoryTags::ReadExitTags({&aTag, 1}).myScene)
        take(true, std::string(FactoryTags::SceneIdKey) + ": <scene>", FactoryTags::SceneIdKey);
    // The event trigger takes any tag for its event's name: its own are those naming an event it posts.
    if (someFacts.myReadsEveryTag)
    {
        // Only a tag that ReadEventTriggerTag marks keyed ("Event:..."), or one equal to a
        // TriggerEvents name, is Own. Any other tag keeps whatever reading came before, though
        // FactoryReadsTag still counts it as read.
        std::string event;
        bool keyed = false;
        FactoryTags::ReadEventTriggerTag(aTag, event, keyed);
        if (keyed || std::find(std::begin(FactoryTags::TriggerEvents), std::end(FactoryTags::TriggerEvents), aTag) !=
                         std::end(FactoryTags::TriggerEvents))
            take(true, std::string(FactoryTags::EventPrefix) + "<event>", FactoryTags::EventPrefix);
    }
    return reading;
}

// The row count comes back as an int through the out-parameter; the returned pointer is to a
// static array that lives for the whole program.
const GameObjectFactoryEntry* GetGameObjectFactoryTable(int& aOutCount)
{
    aOutCount = static_cast<int>(std::size(ourFactories));
    return ourFactories;
}

// A linear, case-sensitive comparison over the rows, so "camera" finds nothing.
const GameObjectFactoryEntry* FindGameObjectFactoryEntry(std::string_view aFactoryID)
{
    for (const GameObjectFactoryEntry& entry : ourFactories)
    {
        if (aFactoryID == entry.myFactoryID)
            return &entry;
    }
    return nullptr;
}

// Hands the registry every row's id and function in table order; no id appears twice in the table.
void RegisterGameObjectFactories(GameObjectFactoryRegistry& aRegistry)
{
    for (const GameObjectFactoryEntry& entry : ourFactories)
        aRegistry.Register(entry.myFactoryID, entry.myFunction);
}
