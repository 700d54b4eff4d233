#pragma once
// What every game-object factory shares: reading the level actor's tags, the physics layers of
// the volumes they build, colliders from the actor's bounds and script graphs from its tags.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "foundation/Matrix4x4.h"
#include "scene/FactoryInfo.h"

class ColliderComponent;
class GameObject;
struct FactoryBounds;

// Filter words of factory-built shapes: a shape's own category bits, tested by the player's
// controller on contact.
namespace FactoryLayer
{
inline constexpr int LevelVolume = 0x01;
inline constexpr int Player = 0x02;
inline constexpr int Enemy = 0x04;
inline constexpr int DashBubble = 0x08;
inline constexpr int Hazard = 0x10;
inline constexpr int AbilityPickup = 0x20;
inline constexpr int HazardFloor = 0x51; // 0x40 | Hazard | LevelVolume
inline constexpr int FinalPickup = 0x80;
inline constexpr int AllLayers = static_cast<int>(0xFFFFFFFFu);
} // namespace FactoryLayer

namespace FactoryTags
{
// The tags of a record that may be null, in order.
template <typename Visit>
void ForEach(const FactoryInfo* aInfo, Visit&& aVisit)
{
    if (aInfo == nullptr)
        return;
    for (std::uint64_t i = 0; i < aInfo->myTagCount; ++i)
        aVisit(std::string_view(aInfo->myTags[i] != nullptr ? aInfo->myTags[i] : ""));
}

// The tags of a record that may be null, as one list; the views are into the record.
std::vector<std::string_view> List(const FactoryInfo* aInfo);

// At least as long as the prefix and beginning with exactly it (case-sensitive).
bool HasPrefix(std::string_view aTag, std::string_view aPrefix);
// For "Index_12"-style prefixes: the text after the tag's first "_" (empty without one).
std::string_view AfterFirstUnderscore(std::string_view aTag);
// For "Event:"-style prefixes: the text after the prefix, untrimmed.
std::string_view AfterPrefix(std::string_view aTag, std::string_view aPrefix);
// For "Script" and "Skill": the text after the first colon, wherever it stands; none without one.
std::optional<std::string_view> AfterFirstColon(std::string_view aTag);

// For "Script" tags (the first six characters "Script"): the graph named after the first colon,
// untrimmed. Malformed: no colon, or the colon last; such a tag adds nothing and is logged.
enum class ScriptTag
{
    NotScript,
    Malformed,
    Graph,
};
ScriptTag ReadScriptTag(std::string_view aTag, std::string_view& aOutGraph);

// One tag of the EventTrigger's event name, in tag order: a "FactoryID:" tag is skipped, an
// "Event:" tag names the event by the text after its prefix (aOutKeyed set), any other tag by the
// whole tag (aOutKeyed cleared). The last tag not skipped decides.
void ReadEventTriggerTag(std::string_view aTag, std::string& aOutName, bool& aOutKeyed);

// EventTrigger: the events its tag may name, those the game acts on when one is posted without a
// payload, as a trigger posts it: the scene manager's exits and new game (scene/SceneManager.cpp)
// and the engine's and the game's window and camera toggles (app/EngineFrame.cpp, app/Game.cpp).
// Any other name is posted to no listener, or to one that wants a payload and drops it.
inline constexpr std::string_view TriggerEvents[] = {
    "EXIT_SCENE",   "EXIT_GAME",           "START_NEW_GAME",      "TOGGLE_FULLSCREEN",
    "TOGGLE_VSYNC", "TOGGLE_CAMERA_SHAKE", "CYCLE_RESOLUTION_UP", "CYCLE_RESOLUTION_DOWN"};

struct KeyValue
{
    std::string key;   // everything before the last colon that lets the rest match
    std::string value; // after the colon and any run of non-word characters
};
// "^(.*):\W*(.*)$" (ECMAScript) without recursion, so tags of any length are safe.
std::optional<KeyValue> MatchKeyValue(std::string_view aTag);
// The pattern itself through std::regex: the scanner's reference, for tests.
std::optional<KeyValue> MatchKeyValuePattern(std::string_view aTag);
// The key lower-cased byte by byte, then CRC-32 (reflected 0xEDB88320, no final inversion) from
// aStart: 0xFFFFFFFF for the animated object's keys, 0 (the name-id hash) for the level exit's.
std::uint32_t HashKey(std::string_view aKey, std::uint32_t aStart);

// The readings of the tags that name something, each the one its factory and the level compiler
// share, so that the compiler checks the very value the game will use.
// A value a factory takes from a tag, and the tag it took it from.
struct TagValue
{
    std::string_view myValue;
    std::string_view myTag;
};
// ParticleSystem: every "EmitterName:" tag names an emitter, in tag order, untrimmed.
inline constexpr std::string_view EmitterNamePrefix = "EmitterName:";
std::vector<TagValue> EmitterNames(std::span<const std::string_view> someTags);
// AudioSource: the last "Event:" tag names the sound it plays, untrimmed.
inline constexpr std::string_view EventPrefix = "Event:";
std::optional<TagValue> AudioSourceEvent(std::span<const std::string_view> someTags);
// AudioTrigger: the last tag beginning "2D" names its sound from its ninth character on, after a
// prefix of which only the "2D" is read ("2DSound:"); a shorter tag names none.
inline constexpr std::string_view SoundPrefix = "2D";
inline constexpr std::string_view SoundPrefixAsWritten = "2DSound:";
std::optional<TagValue> AudioTriggerSound(std::span<const std::string_view> someTags);
// CheckpointTrigger and Spawnpoint: the first "CheckpointIndex:" tag whose value converts, and the
// tags before it that do not (each an error line of the factory).
inline constexpr std::string_view CheckpointIndexPrefix = "CheckpointIndex:";
struct CheckpointIndex
{
    std::optional<int> myIndex;
    std::string_view myTag;
    std::vector<std::string_view> myNotNumbers;
};
CheckpointIndex ReadCheckpointIndex(std::span<const std::string_view> someTags);
// LevelExit: "Key: value" tags, keys in any case. The last "SceneID" names the scene; a
// "Factory" key is passed over; any other key is warned of; a tag with no colon is skipped.
inline constexpr std::string_view SceneIdKey = "SceneID";
struct ExitTags
{
    std::optional<TagValue> myScene;
    std::vector<std::string_view> myOtherKeys;
    std::vector<std::string_view> mySkipped;
};
ExitTags ReadExitTags(std::span<const std::string_view> someTags);
// Waypoint and ActivatableTrigger: the last "Type_" tag's text after its first "_".
inline constexpr std::string_view TypePrefix = "Type_";
std::optional<TagValue> LastType(std::span<const std::string_view> someTags);
// The number of the "<prefix>N" tags as a factory keeps it after reading each in turn: the last
// whose text after the first "_" converts (ReadInt and ReadFloat keep the value before on one that
// does not); with that tag.
template <typename T>
struct Number
{
    T myValue;
    std::string_view myTag;
};
std::optional<Number<int>> LastInt(std::span<const std::string_view> someTags, std::string_view aPrefix);
std::optional<Number<float>> LastFloat(std::span<const std::string_view> someTags, std::string_view aPrefix);

// As std::stoi / std::stof read them (leading blanks skipped, text after the number ignored);
// none when there is no number or it is out of range, and for a float also for NaN and infinity.
std::optional<int> ParseInt(std::string_view aText);
std::optional<float> ParseFloat(std::string_view aText);
// A number that does not parse leaves aOut as it was and logs a warning naming the object, the
// factory and the tag: a level's typo must not end the program on a loading worker.
bool ReadInt(const GameObject& aObject, std::string_view aFactory, std::string_view aTag, std::string_view aText,
             int& aOut);
bool ReadFloat(const GameObject& aObject, std::string_view aFactory, std::string_view aTag, std::string_view aText,
               float& aOut);
} // namespace FactoryTags

// Whether a local matrix is far enough from the identity (summed absolute element differences
// over 0.001) that what it places needs a child object of its own.
bool DiffersFromIdentity(const CommonUtilities::Matrix4x4<float>& aMatrix);
// The owner itself for an identity placement; otherwise a new child "<owner> child #<n>" (n: the
// owner's children before it) placed at aLocalMatrix.
GameObject* PlacementTarget(GameObject* aOwner, const CommonUtilities::Matrix4x4<float>& aLocalMatrix);

// One collider from a bounds entry (trigger, then layer, then mask set on it); null for a shape
// kind other than sphere, box or capsule, after a warning.
ColliderComponent* AddBoundsCollider(GameObject* aOwner, const FactoryBounds& aBounds, bool aTrigger, int aLayer,
                                     int aMask);
// One script graph component per "Script...:<graph>" tag; a malformed one is logged and skipped.
void AddScriptGraphsFromTags(GameObject* aObject, const FactoryInfo* aInfo);
