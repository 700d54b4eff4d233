/*
 * Reads factory data out of level actor tags and turns bounds and script tags into components.
 * FactoryTags holds the string helpers: prefix tests and cuts, per-kind scans over a tag list, a
 * hand-written key:value matcher that splits as the regex kept beside it does, a case-insensitive
 * key hash, and number parsing. Parsing failures become nullopt, or a logged warning that keeps
 * the default. The free functions place a collider either on the owner or on a child carrying the
 * local matrix, and add one script graph per Script tag.
 */
#include "gameplay/population/FactoryRules.h"

#include <cmath>
#include <regex>
#include <stdexcept>

#include "foundation/SceneLogCategories.h"
#include "foundation/StringHash.h"
#include "physics/components/BoxColliderComponent.h"
#include "physics/components/CapsuleColliderComponent.h"
#include "physics/components/SphereColliderComponent.h"
#include "scene/FactoryBounds.h"
#include "scene/FactoryInfo.h"
#include "scene/GameObject.h"
#include "scene/GameObjectManager.h"
#include "scripting/ScriptGraphComponent.h"

namespace
{
// MatchKeyValue skips characters outside this set after the colon, as \W* does in
// MatchKeyValuePattern.
bool IsWordCharacter(char aChar)
{
    return (aChar >= '0' && aChar <= '9') || (aChar >= 'a' && aChar <= 'z') || (aChar >= 'A' && aChar <= 'Z') ||
           aChar == '_';
}

// What '.' of the pattern refuses.
bool IsLineTerminator(char aChar)
{
    return aChar == '\n' || aChar == '\r';
}

bool HasLineTerminator(std::string_view aText)
{
    for (const char c : aText)
    {
        if (IsLineTerminator(c))
            return true;
    }
    return false;
}
} // namespace

namespace FactoryTags
{
// Gathers the tags in ForEach's order for the span-based readers below.
std::vector<std::string_view> List(const FactoryInfo* aInfo)
{
    std::vector<std::string_view> tags;
    ForEach(aInfo, [&](std::string_view aTag) { tags.push_back(aTag); });
    return tags;
}

bool HasPrefix(std::string_view aTag, std::string_view aPrefix)
{
    // An empty prefix matches every tag.
    return aTag.size() >= aPrefix.size() && aTag.compare(0, aPrefix.size(), aPrefix) == 0;
}

std::string_view AfterFirstUnderscore(std::string_view aTag)
{
    // "EnemyIndex_3" gives "3", "A_B_C" gives "B_C", and a tag with no underscore gives an empty
    // view.
    const std::size_t at = aTag.find('_');
    return at == std::string_view::npos ? std::string_view() : aTag.substr(at + 1);
}

std::string_view AfterPrefix(std::string_view aTag, std::string_view aPrefix)
{
    // Cuts by the prefix's length alone without comparing text. A tag shorter than the prefix
    // gives an empty view.
    return aTag.size() >= aPrefix.size() ? aTag.substr(aPrefix.size()) : std::string_view();
}

// Distinguishes a tag with no colon (nullopt) from one ending in a colon (empty view).
std::optional<std::string_view> AfterFirstColon(std::string_view aTag)
{
    const std::size_t at = aTag.find(':');
    if (at == std::string_view::npos)
        return std::nullopt;
    return aTag.substr(at + 1);
}

// "Script:Door" gives Graph with "Door", and "ScriptX:Door" does too, since only the prefix is
// tested. "Script" and "Script:" are Malformed. The graph is everything after the first colon, and
// aOutGraph is written only for Graph.
ScriptTag ReadScriptTag(std::string_view aTag, std::string_view& aOutGraph)
{
    if (!HasPrefix(aTag, "Script"))
        return ScriptTag::NotScript;
    const std::size_t colon = aTag.find(':');
    if (colon == std::string_view::npos || aTag.back() == ':')
        return ScriptTag::Malformed;
    aOutGraph = aTag.substr(colon + 1);
    return ScriptTag::Graph;
}

// A FactoryID: tag leaves both outputs untouched. "Event:Open" gives the name Open with aOutKeyed
// true; any other tag is itself the name, with aOutKeyed false.
void ReadEventTriggerTag(std::string_view aTag, std::string& aOutName, bool& aOutKeyed)
{
    if (HasPrefix(aTag, "FactoryID:"))
        return;
    aOutKeyed = HasPrefix(aTag, "Event:");
    aOutName = aOutKeyed ? AfterPrefix(aTag, "Event:") : aTag;
}

// Keeps every emitter-name tag in order, each as its name plus the whole tag.
std::vector<TagValue> EmitterNames(std::span<const std::string_view> someTags)
{
    std::vector<TagValue> names;
    for (const std::string_view tag : someTags)
    {
        if (HasPrefix(tag, EmitterNamePrefix))
            names.push_back({AfterPrefix(tag, EmitterNamePrefix), tag});
    }
    return names;
}

// The last matching tag wins, and none gives nullopt.
std::optional<TagValue> AudioSourceEvent(std::span<const std::string_view> someTags)
{
    std::optional<TagValue> event;
    for (const std::string_view tag : someTags)
    {
        if (HasPrefix(tag, EventPrefix))
            event = TagValue{AfterPrefix(tag, EventPrefix), tag};
    }
    return event;
}

std::optional<TagValue> AudioTriggerSound(std::span<const std::string_view> someTags)
{
    std::optional<TagValue> sound;
    for (const std::string_view tag : someTags)
    {
        // The match tests SoundPrefix, but the cut removes as many characters as
        // SoundPrefixAsWritten holds.
        if (HasPrefix(tag, SoundPrefix))
            sound = TagValue{AfterPrefix(tag, SoundPrefixAsWritten), tag};
    }
    return sound;
}

// The first tag whose number parses wins and ends the scan. Unparsable tags before it go to
// myNotNumbers; later tags are never examined.
CheckpointIndex ReadCheckpointIndex(std::span<const std::string_view> someTags)
{
    CheckpointIndex index;
    for (const std::string_view tag : someTags)
    {
        if (!HasPrefix(tag, CheckpointIndexPrefix))
            continue;
        index.myIndex = ParseInt(AfterPrefix(tag, CheckpointIndexPrefix));
        // Presence, not value, is tested, so a tag reading 0 is taken.
        if (index.myIndex)
        {
            index.myTag = tag;
            break;
        }
        index.myNotNumbers.push_back(tag);
    }
    return index;
}

// Sorts each tag. A tag without key:value form goes to mySkipped, and the scene-id key sets
// myScene, with the last such tag winning. The Factory key is dropped, and any other key goes to
// myOtherKeys. Keys compare through HashKey, so case does not matter.
ExitTags ReadExitTags(std::span<const std::string_view> someTags)
{
    // Hashed from 0 as the exit's keys are.
    static const std::uint32_t factoryKey = HashKey("Factory", 0u);
    static const std::uint32_t sceneKey = HashKey(SceneIdKey, 0u);
    ExitTags exit;
    for (const std::string_view tag : someTags)
    {
        const std::optional<KeyValue> keyValue = MatchKeyValue(tag);
        if (!keyValue)
        {
            exit.mySkipped.push_back(tag);
            continue;
        }
        const std::uint32_t key = HashKey(keyValue->key, 0u);
        // keyValue owns copies that die with this iteration, so the scene value is cut from the
        // tag itself. For a value of 3 characters, that is the tag's last 3.
        if (key == sceneKey)
            // The value is a part of the tag: the scan drops only what precedes it.
            exit.myScene = TagValue{tag.substr(tag.size() - keyValue->value.size()), tag};
        else if (key != factoryKey)
            exit.myOtherKeys.push_back(tag);
    }
    return exit;
}

// The last tag with TypePrefix wins. Its value is the text after the tag's first underscore.
std::optional<TagValue> LastType(std::span<const std::string_view> someTags)
{
    std::optional<TagValue> type;
    for (const std::string_view tag : someTags)
    {
        if (HasPrefix(tag, TypePrefix))
            type = TagValue{AfterFirstUnderscore(tag), tag};
    }
    return type;
}

namespace
{
// The last tag with aPrefix whose text after the first underscore parses is the one kept;
// unparsable ones are skipped without a warning. For prefix "Index_" and tag "Index_4", the parsed
// text is "4".
template <typename T>
std::optional<Number<T>> LastNumber(std::span<const std::string_view> someTags, std::string_view aPrefix,
                                    std::optional<T> (*aParse)(std::string_view))
{
    std::optional<Number<T>> number;
    for (const std::string_view tag : someTags)
    {
        if (!HasPrefix(tag, aPrefix))
            continue;
        if (const std::optional<T> value = aParse(AfterFirstUnderscore(tag)))
            number = Number<T>{*value, tag};
    }
    return number;
}
} // namespace

std::optional<Number<int>> LastInt(std::span<const std::string_view> someTags, std::string_view aPrefix)
{
    return LastNumber(someTags, aPrefix, &ParseInt);
}

std::optional<Number<float>> LastFloat(std::span<const std::string_view> someTags, std::string_view aPrefix)
{
    return LastNumber(someTags, aPrefix, &ParseFloat);
}

// For "a:b: c", the last colon gives key "a:b", the space is skipped and the value is "c". A tag
// with no colon gives nullopt. A line break right after the colon is skipped as a non-word
// character, just as \W* skips it.
std::optional<KeyValue> MatchKeyValue(std::string_view aTag)
{
    // The greedy key ends at the last colon for which the rest can match: after the colon the
    // longest run of non-word characters, then a value free of line breaks. A shorter run only
    // hands more of the same characters to the value, so it cannot help.
    for (std::size_t colon = aTag.rfind(':'); colon != std::string_view::npos;
         colon = colon == 0 ? std::string_view::npos : aTag.rfind(':', colon - 1))
    {
        // Tries each colon from the last back to the first. At colon 0 the step yields npos
        // instead of searching from colon − 1, which would wrap.
        const std::string_view key = aTag.substr(0, colon);
        if (HasLineTerminator(key))
            continue;
        std::size_t valueBegin = colon + 1;
        while (valueBegin < aTag.size() && !IsWordCharacter(aTag[valueBegin]))
            ++valueBegin;
        const std::string_view value = aTag.substr(valueBegin);
        if (HasLineTerminator(value))
            continue;
        return KeyValue{std::string(key), std::string(value)};
    }
    return std::nullopt;
}

// The regex whose split MatchKeyValue reproduces by hand. regex_match requires the whole tag to
// match.
std::optional<KeyValue> MatchKeyValuePattern(std::string_view aTag)
{
    static const std::regex pattern(R"(^(.*):\W*(.*)$)", std::regex::ECMAScript);
    std::match_results<std::string_view::const_iterator> match;
    if (!std::regex_match(aTag.begin(), aTag.end(), match, pattern))
        return std::nullopt;
    return KeyValue{match[1].str(), match[2].str()};
}

// ASCII letters are lowered before the CRC seeded with aStart, so "Factory" and "FACTORY" hash
// alike. Other bytes pass through unchanged.
std::uint32_t HashKey(std::string_view aKey, std::uint32_t aStart)
{
    std::string lower(aKey);
    for (char& c : lower)
    {
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
    }
    return CommonUtilities::Detail::CrcBytewise(aStart, lower.data(), lower.size());
}

// std::stoi skips leading whitespace and stops at the first non-digit: "12abc" gives 12, while
// "abc" and out-of-range text give nullopt.
std::optional<int> ParseInt(std::string_view aText)
{
    try
    {
        return std::stoi(std::string(aText));
    }
    catch (const std::logic_error&) // invalid_argument, out_of_range
    {
        return std::nullopt;
    }
}

// "1.5x" gives 1.5 by the same stopping rule. Empty or non-numeric text gives nullopt.
std::optional<float> ParseFloat(std::string_view aText)
{
    try
    {
        const float value = std::stof(std::string(aText));
        // std::stof takes "nan" and "inf"; no tag means either, and they would spread through a transform.
        if (!std::isfinite(value))
            return std::nullopt;
        return value;
    }
    catch (const std::logic_error&)
    {
        return std::nullopt;
    }
}

namespace
{
void WarnNotANumber(const GameObject& aObject, std::string_view aFactory, std::string_view aTag)
{
    LogGameObjectFactories.Log(
        Logger::LogLevel::Warning,
        "{} factory: tag '{}' of GameObject '{}' does not hold a valid number! The value keeps its default.", aFactory,
        aTag, aObject.GetName());
}
} // namespace

// On failure, logs the warning and returns false with aOut untouched, so callers seed aOut with
// its default. On success, writes aOut and returns true.
bool ReadInt(const GameObject& aObject, std::string_view aFactory, std::string_view aTag, std::string_view aText,
             int& aOut)
{
    const std::optional<int> value = ParseInt(aText);
    if (!value)
    {
        WarnNotANumber(aObject, aFactory, aTag);
        return false;
    }
    aOut = *value;
    return true;
}

bool ReadFloat(const GameObject& aObject, std::string_view aFactory, std::string_view aTag, std::string_view aText,
               float& aOut)
{
    const std::optional<float> value = ParseFloat(aText);
    if (!value)
    {
        WarnNotANumber(aObject, aFactory, aTag);
        return false;
    }
    aOut = *value;
    return true;
}
} // namespace FactoryTags

// Sums the absolute differences of all 16 entries from a default-constructed matrix, and only a
// sum above 0.001 counts. A single entry off by 0.0005 still reads as unchanged.
bool DiffersFromIdentity(const CommonUtilities::Matrix4x4<float>& aMatrix)
{
    const CommonUtilities::Matrix4x4<float> identity;
    float sum = 0.0f;
    for (std::size_t i = 0; i < 16; ++i)
        sum += std::fabs(aMatrix[i] - identity[i]);
    return sum > 0.001f;
}

// Returns the owner itself for a near-default matrix. Otherwise it creates a child through the
// owner's manager, named from the child count before adding, e.g. "Door child #2" for a Door with
// two children. It then parents the child to the owner and gives it aLocalMatrix.
GameObject* PlacementTarget(GameObject* aOwner, const CommonUtilities::Matrix4x4<float>& aLocalMatrix)
{
    if (!DiffersFromIdentity(aLocalMatrix))
        return aOwner;
    const std::string name =
        fmt::format("{} child #{}", aOwner->GetName(), aOwner->GetTransform().GetChildren().size());
    GameObject* child = aOwner->GetManager()->CreateGameObject(name.c_str());
    child->GetTransform().SetParent(&aOwner->GetTransform());
    child->GetTransform().SetLocalMatrix(aLocalMatrix);
    return child;
}

// Sphere radius comes from myA, box half extents from myA, myB and myC, and capsule radius and
// half height from myA and myB. Trigger, layer and mask are set only on a supported shape;
// otherwise a warning is logged and null returned.
ColliderComponent* AddBoundsCollider(GameObject* aOwner, const FactoryBounds& aBounds, bool aTrigger, int aLayer,
                                     int aMask)
{
    GameObject* target = PlacementTarget(aOwner, aBounds.myLocalMatrix);
    ColliderComponent* collider = nullptr;
    switch (aBounds.myShapeType)
    {
    case FactoryBounds::Sphere: {
        auto* sphere = target->AddComponent<SphereColliderComponent>();
        sphere->SetRadius(aBounds.myA);
        collider = sphere;
        break;
    }
    case FactoryBounds::Box: {
        auto* box = target->AddComponent<BoxColliderComponent>();
        box->SetHalfExtents({aBounds.myA, aBounds.myB, aBounds.myC});
        collider = box;
        break;
    }
    case FactoryBounds::Capsule: {
        auto* capsule = target->AddComponent<CapsuleColliderComponent>();
        capsule->SetHalfHeight(aBounds.myB);
        capsule->SetRadius(aBounds.myA);
        collider = capsule;
        break;
    }
    default:
        LogGameObjectFactories.Log(Logger::LogLevel::Warning,
                                   "Failed to add collider to EventTrigger '{}'! Collider type '{}' is not supported.",
                                   target->GetName(), aBounds.myShapeType);
        return nullptr;
    }
    collider->SetTrigger(aTrigger);
    collider->SetLayer(aLayer);
    collider->SetMask(aMask);
    return collider;
}

// Each well-formed Script tag adds its own ScriptGraphComponent, so two such tags give two
// components. A null tag entry reads as empty and is no script tag, and a null object or info does
// nothing.
void AddScriptGraphsFromTags(GameObject* aObject, const FactoryInfo* aInfo)
{
    if (aObject == nullptr || aInfo == nullptr)
        return;
    for (std::uint64_t i = 0; i < aInfo->myTagCount; ++i)
    {
        const std::string_view tag = aInfo->myTags[i] != nullptr ? aInfo->myTags[i] : "";
        std::string_view graph;
        switch (FactoryTags::ReadScriptTag(tag, graph))
        {
        case FactoryTags::ScriptTag::NotScript:
            break;
        case FactoryTags::ScriptTag::Malformed:
            LogGameObjectFactories.Log(Logger::LogLevel::Error,
                                       "Game object '{}' failed to parse tag '{}'! Make sure you wrote it right!",
                                       aObject->GetName(), tag);
            break;
        case FactoryTags::ScriptTag::Graph:
            aObject->AddComponent<ScriptGraphComponent>()->SetGraph(std::string(graph).c_str());
            break;
        }
    }
}
