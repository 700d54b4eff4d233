#pragma once
// Registers every game-object factory of the game under its FactoryID, in one fixed order. The
// application calls it once at start-up, before any level populates. Each row also declares what
// its factory reads of a level actor, which the level compiler checks sources against.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class GameObject;
class GameObjectFactoryRegistry;
struct FactoryInfo;

// A prefix tag whose value, the text after the tag's first "_", the factory reads as a number.
struct FactoryNumberTag
{
    const char* myPrefix;
    bool myIsFloat; // else an index: a whole number from 0
};

// What the value of a "Key: value" tag names.
enum class FactoryTagValue
{
    AnimatedModel, // an "SK_" model asset
    Animation,     // an "A_" animation asset
    Material,      // an "M_" material asset
    Boolean,       // true or false, in any case
};

// A "Key: value" tag a factory reads, its key compared lower-cased through FactoryTags::HashKey
// from FactoryKeyTagSeed.
struct FactoryKeyTag
{
    const char* myKey;
    FactoryTagValue myValue;
    bool myIsRequired; // without it the factory builds nothing
};
inline constexpr std::uint32_t FactoryKeyTagSeed = 0xFFFFFFFFu;

// A tag a factory reads by its beginning ("Fade_In", "EmitterName:<emitter>") or whole ("Cyclic"),
// beyond its number, skill, script and "Key: value" tags.
struct FactoryTagWord
{
    const char* myWord; // as an author writes it: the word, or what its value follows
    bool myIsWhole = false;
    // How many of its first characters the factory compares ("2DSound:" 2); 0: all.
    std::size_t myCompared = 0;
    // What the text after the word names ("line"); null for a word that takes no value.
    const char* myValue = nullptr;
    // The value is read as std::stoi reads it: a tag holding no whole number is not read as meant.
    bool myValueIsIndex = false;
};

// What a factory gives the object it builds that scripts and camera sequences find it by: the tags
// it adds, the name it sets, the script graphs it attaches, the index of its waypoint and the parts
// script nodes ask it for, as it works them out from the actor's tags (assuming the assets it asks
// for are there).
struct FactoryGiven
{
    std::vector<std::string> myTags;
    std::optional<std::string> myName; // none: the level's name stays
    std::vector<std::string> myGraphs;
    std::optional<int> myWaypointIndex = std::nullopt; // its WaypointComponent's; none without one
    std::uint8_t myParts = 0;                          // ScriptObjectPart values (scripting/ScriptNamePins.h)
};
using FactoryGivesFunction = FactoryGiven (*)(std::span<const std::string_view> someActorTags);

// What a factory reads of its actor beyond the tags every factory shares.
struct FactoryLevelFacts
{
    std::span<const FactoryNumberTag> myNumberTags{};
    // Its volumes or shapes are built from the actor's bounds, so an actor without any does nothing.
    bool myReadsBounds = false;
    // The values its "Skill" tags may take; empty when it reads none.
    std::span<const std::string_view> mySkills{};
    // It adds a script graph per "Script...:<graph>" tag.
    bool myReadsScriptTags = false;
    // Its "Key: value" tags; it reads no other key.
    std::span<const FactoryKeyTag> myKeyTags{};
    // Its other tags; with the above, every tag it reads.
    std::span<const FactoryTagWord> myWords{};
    // It reads every tag with a colon as "Key: value" (those of myKeyTags, or the level exit's
    // scene, warning of any other key); a factory with key tags does so too.
    bool myReadsKeyValues = false;
    // It reads every tag in turn and keeps the last: the event trigger's event.
    bool myReadsEveryTag = false;
    // What it gives its object; null when it gives nothing.
    FactoryGivesFunction myGives = nullptr;
};

struct GameObjectFactoryEntry
{
    const char* myFactoryID;
    void (*myFunction)(GameObject* aObject, FactoryInfo* aInfo);
    FactoryLevelFacts myFacts;
};

// Whether the factory reads the tag, by what its row declares: a tag it does not read changes
// nothing of what it builds.
bool FactoryReadsTag(const FactoryLevelFacts& someFacts, std::string_view aTag);

// How a factory takes a tag among its actor tags.
enum class FactoryTagUse
{
    None,    // for no word of its own: passed over, or read as the name of something else
    Misread, // for one of its words, though not written as that word: a longer tag beginning as the
             // factory compares it ("Fade_Input", "2DZone", "ScriptedDoor"), or one whose value is
             // not of the word's kind ("Index_Door"); the factory acts on it or logs it
    Own,     // one of its words as written, whatever the value names
};
struct FactoryTagReading
{
    FactoryTagUse myUse = FactoryTagUse::None;
    std::string myWord;     // the word it is taken for, as written: "Script:<graph>", "Fade_In"
    std::string myCompared; // the beginning the factory takes it by: "Script", "2D"
};
// By what the row declares; FactoryReadsTag is true for every tag taken for a word.
FactoryTagReading FactoryReadingOf(const FactoryLevelFacts& someFacts, std::string_view aTag);

// The table RegisterGameObjectFactories walks, in registration order.
const GameObjectFactoryEntry* GetGameObjectFactoryTable(int& aOutCount);
// The row of the factory registered under the exact id; null when there is none.
const GameObjectFactoryEntry* FindGameObjectFactoryEntry(std::string_view aFactoryID);
void RegisterGameObjectFactories(GameObjectFactoryRegistry& aRegistry);
