// Checking the actor tags through the factories' own readings (gameplay/population/FactoryRules.h),
// so that what is checked is the value the game will use, and every refused name comes with the
// nearest known one.

#include "Compiler.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/MeshFile.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/GameObjectFactories.h"

#include <cctype>

namespace LevelCompiler
{
namespace
{
std::string Quoted(std::string_view aText)
{
    return "\"" + std::string(aText) + "\"";
}

bool IsBlank(char aCharacter)
{
    return std::isspace(static_cast<unsigned char>(aCharacter)) != 0;
}

// What an unread tag is compared by: up to its first ":", "_" or blank, that included, or all of it.
std::string_view TagHead(std::string_view aTag)
{
    const std::size_t end = aTag.find_first_of(":_ ");
    return end == std::string_view::npos ? aTag : aTag.substr(0, end + 1);
}

// Whether the factory takes the tag for a word of its own, written so or not; the event trigger,
// which takes any tag for its event, is left out.
bool Reads(const std::string& aFactory, std::string_view aTag)
{
    const FactoryLevelFacts& facts = GameFactoryFacts(aFactory);
    return !facts.myReadsEveryTag && FactoryReadingOf(facts, aTag).myUse != FactoryTagUse::None;
}

std::string OneOf(std::span<const std::string_view> someNames, const char* aLast = " or ")
{
    std::string text;
    for (std::size_t i = 0; i < someNames.size(); ++i)
        text += (i == 0 ? "" : i + 1 == someNames.size() ? aLast : ", ") + std::string(someNames[i]);
    return text;
}
} // namespace

std::string Compiler::DidYouMean(std::string_view aName, const std::vector<std::string_view>& someNames)
{
    const std::string nearest = UnknownKeys::Nearest(aName, someNames);
    return nearest.empty() ? std::string() : "; did you mean " + Quoted(nearest) + "?";
}

std::vector<std::string_view> Compiler::AssetStems(const std::string& anExtension, std::string_view aPrefix,
                                                   std::string_view aSuffix) const
{
    std::vector<std::string_view> stems;
    const auto found = myAssets.find(anExtension);
    if (found == myAssets.end())
        return stems;
    for (const std::string& stem : found->second)
    {
        std::string_view name = stem;
        if (name.starts_with(aPrefix) && name.ends_with(aSuffix))
            stems.push_back(name.substr(0, name.size() - aSuffix.size()));
    }
    return stems;
}

// A readable source in Graphs or a compiled ".graph" of the content tool.
bool Compiler::KnownGraph(const std::string& aName) const
{
    return Known(".json", aName + ".graph") || Known(".graph", aName);
}

std::vector<std::string_view> Compiler::GraphNames() const
{
    std::vector<std::string_view> names = AssetStems(".json", "", ".graph");
    const std::vector<std::string_view> compiled = AssetStems(".graph");
    names.insert(names.end(), compiled.begin(), compiled.end());
    return names;
}

std::vector<std::string_view> Compiler::MaterialNames() const
{
    std::vector<std::string_view> names = AssetStems(".json", "M_");
    names.insert(names.end(), std::begin(RendererMaterials), std::end(RendererMaterials));
    for (const auto& [name, material] : myResult.myLevel.Materials)
        names.push_back(name);
    return names;
}

std::vector<std::string_view> Compiler::Tags(const std::vector<std::string>& someTags)
{
    return {someTags.begin(), someTags.end()};
}

bool Compiler::WrittenName(const std::string& anObject, std::string_view aTag, std::string_view aValue,
                           const char* aWhat)
{
    std::string_view name = aValue;
    while (!name.empty() && IsBlank(name.front()))
        name.remove_prefix(1);
    while (!name.empty() && IsBlank(name.back()))
        name.remove_suffix(1);
    if (name.empty())
    {
        Fail(anObject, Quoted(aTag) + " names no " + aWhat);
        return false;
    }
    if (name.size() == aValue.size())
        return true;
    // The value is a part of the tag: the fix keeps what precedes it.
    const std::string_view before = aTag.substr(0, static_cast<std::size_t>(aValue.data() - aTag.data()));
    Fail(anObject, Quoted(aTag) + " names the " + aWhat + " " + Quoted(aValue) + ", blank included: write " +
                       Quoted(std::string(before) + std::string(name)));
    return false;
}

void Compiler::PassedOver(const std::string& anObject, const std::string& aFactory, std::string_view aTag,
                          std::string_view aKept, std::string_view aKind, bool aKeepsFirst)
{
    Fail(anObject, Quoted(aTag) + " is passed over: the " + aFactory + " reads only its " +
                       (aKeepsFirst ? "first " : "last ") + Quoted(aKind) + " tag, " + Quoted(aKept));
}

void Compiler::CheckTags(std::size_t anEntity)
{
    const BinaryLevelEntity& entity = myResult.myLevel.Entities[anEntity];
    const std::string& factory = myFactories[anEntity];
    const std::string name = "object \"" + entity.Name + "\"";
    const std::vector<std::string_view> tags = Tags(entity.ActorTags);
    if (factory == "LevelExit")
        CheckExitTags(tags, name);
    else
        CheckUnreadTags(factory, tags, name);
    if (factory == "EventTrigger")
        CheckEventTriggerTags(tags, name);
    else if (factory == "ParticleSystem")
        CheckEmitterTags(tags, name);
    else if (factory == "SwingingAxe")
        CheckSwingTags(tags, name);
    CheckTagValues(factory, tags, name);
    CheckSkillTags(factory, tags, name);
    CheckScriptTags(factory, tags, name);
    CheckKeyTags(factory, tags, name);
    CheckSoundTags(factory, tags, name);
}

// "Tags" go to the object alone, for graphs to find it by; its factory never sees them. A word of
// its own there is refused once the level is read (AdviseOnObjectTags); a tag it would take for one
// among "ActorTags", not written as that word, builds, with a line against moving it there as it
// stands.
void Compiler::CheckObjectTags(const std::string& aFactory, const Json& anObject, std::uint32_t anEntity,
                               const std::string& aName)
{
    const auto tags = anObject.FindMember("Tags");
    if (aFactory.empty() || tags == anObject.MemberEnd() || !tags->value.IsArray())
        return;
    for (const Json& tag : tags->value.GetArray())
    {
        const std::string_view text = tag.IsString() ? std::string_view(tag.GetString(), tag.GetStringLength()) : "";
        const FactoryTagReading reading = FactoryReadingOf(GameFactoryFacts(aFactory), text);
        if (reading.myUse == FactoryTagUse::Own)
            myWordsUnderTags.push_back({&tag, text, anEntity, aFactory, aName});
        else if (reading.myUse == FactoryTagUse::Misread)
            Note(tag, aName,
                 Quoted(text) + " builds under \"Tags\", but would be misread under \"ActorTags\": the " + aFactory +
                     " takes a tag beginning " + Quoted(reading.myCompared) + " for its " + Quoted(reading.myWord) +
                     "; rename it");
    }
}

// "Belongs under ActorTags" holds only where the word does what it says there: beside a tag of its
// kind the factory reads one of the two, and a value may name nothing. So the word is tried there,
// as the author would move it, and the level's checks say what the factory would make of it.
void Compiler::AdviseOnObjectTags()
{
    for (const WordUnderTags& word : myWordsUnderTags)
    {
        std::vector<std::string>& actorTags = myResult.myLevel.Entities[word.myEntity].ActorTags;
        const std::string quoted = Quoted(word.myText);
        if (std::find(actorTags.begin(), actorTags.end(), word.myText) != actorTags.end())
        {
            Fail(*word.myTag, word.myName,
                 quoted + " does nothing under \"Tags\": the " + word.myFactory +
                     " reads it under \"ActorTags\", which holds it already; remove it from \"Tags\"");
            continue;
        }
        const std::vector<std::string> without = LevelFaults(word.myEntity);
        actorTags.emplace_back(word.myText);
        const std::vector<std::string> with = LevelFaults(word.myEntity);
        actorTags.pop_back();
        // The faults it adds, in the order the checks find them; the object's own without its name.
        std::map<std::string_view, int> before;
        for (const std::string& fault : without)
            ++before[fault];
        std::string found;
        const std::string own = word.myName + ": ";
        for (const std::string& fault : with)
        {
            if (before[fault]-- > 0)
                continue;
            found += (found.empty() ? "" : "; ") + (fault.starts_with(own) ? fault.substr(own.size()) : fault);
        }
        const std::string belongs =
            quoted + " belongs under \"ActorTags\": the " + word.myFactory + " reads it there, never under \"Tags\"";
        // A fault it would mend there (a word the object lacks) makes it the factory's, whatever else
        // the level then lacks.
        const bool mends =
            std::any_of(before.begin(), before.end(), [](const auto& aFault) { return aFault.second > 0; });
        if (found.empty())
            Fail(*word.myTag, word.myName, belongs);
        else if (mends)
            Fail(*word.myTag, word.myName, belongs + "; moved there, the level would still fail (" + found + ")");
        else
            Fail(*word.myTag, word.myName,
                 quoted + " does nothing under \"Tags\"; moved under \"ActorTags\", where the " + word.myFactory +
                     " reads it, it would fail the level (" + found + "): remove it from \"Tags\"");
    }
}

std::vector<std::string> Compiler::LevelFaults(std::size_t anEntity)
{
    std::vector<std::string> faults;
    myCapturedFaults = &faults;
    CheckLevel(anEntity);
    myCapturedFaults = nullptr;
    return faults;
}

// A tag is read when its factory's row declares it (FactoryReadsTag). Any other the game passes
// over without a word: refused, with the nearest tag the factory reads, or else the factories
// that read it, so a tag written on the wrong object is moved where it acts.
bool Compiler::CheckUnreadTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                               const std::string& aName, std::vector<std::string_view> someReadTags)
{
    bool misspelt = false;
    const FactoryLevelFacts& facts = GameFactoryFacts(aFactory);
    for (const FactoryNumberTag& number : facts.myNumberTags)
        someReadTags.push_back(number.myPrefix);
    for (const FactoryTagWord& word : facts.myWords)
        someReadTags.push_back(word.myWord);
    if (!facts.mySkills.empty())
        someReadTags.push_back("Skill:");
    if (facts.myReadsScriptTags)
        someReadTags.push_back("Script:");
    std::vector<std::string> keys; // as written, "Model:"
    for (const FactoryKeyTag& key : facts.myKeyTags)
        keys.push_back(std::string(key.myKey) + ":");
    someReadTags.insert(someReadTags.end(), keys.begin(), keys.end());
    for (const std::string_view tag : someTags)
    {
        // The level's own factory tag, which the compiler writes first.
        if (FactoryTags::HasPrefix(tag, "Factory:") || FactoryReadsTag(facts, tag))
            continue;
        // A tag another factory acts on was put on the wrong object; any other is taken for a
        // misspelling of the nearest the factory reads.
        std::vector<std::string_view> readers;
        for (const std::string& id : GameFactoryIds())
        {
            if (Reads(id, tag))
                readers.push_back(id);
        }
        const std::string nearest = readers.empty() ? DidYouMean(TagHead(tag), someReadTags) : std::string();
        misspelt = misspelt || !nearest.empty();
        if (!nearest.empty())
        {
            Fail(aName, Quoted(tag) + " is no tag the " + aFactory + " reads" + nearest);
            continue;
        }
        const std::string readBy =
            readers.empty() ? std::string()
                            : "; the " + OneOf(readers, " and ") + (readers.size() == 1 ? " reads it" : " read it");
        if (aFactory.empty())
            Fail(aName, Quoted(tag) + " is read by no factory: the object names none (\"Factory\")" + readBy);
        else
            Fail(aName, Quoted(tag) + " is no tag the " + aFactory + " reads" +
                            (someReadTags.empty() ? " (it reads none)" : " (" + OneOf(someReadTags) + ")") + readBy);
    }
    return misspelt;
}

void Compiler::CheckTagValues(const std::string& aFactory, std::span<const std::string_view> someTags,
                              const std::string& aName)
{
    for (const FactoryNumberTag& number : GameFactoryFacts(aFactory).myNumberTags)
    {
        for (const std::string_view tag : someTags)
        {
            if (!FactoryTags::HasPrefix(tag, number.myPrefix))
                continue;
            // Read as the factory reads it; the game would keep its default and warn.
            const std::string_view text = FactoryTags::AfterFirstUnderscore(tag);
            if (number.myIsFloat)
            {
                const std::optional<float> value = FactoryTags::ParseFloat(text);
                if (!value || !std::isfinite(*value))
                    Fail(aName, Quoted(tag) + " is not a finite number");
            }
            else
            {
                const std::optional<int> value = FactoryTags::ParseInt(text);
                if (!value || *value < 0)
                    Fail(aName, Quoted(tag) + " is not an index from 0 to 2147483647");
            }
        }
        // Each tag read in turn, the last that converts is kept.
        const auto passedOver = [&](const auto& aKept, const auto& aParse) {
            for (const std::string_view tag : someTags)
            {
                if (!FactoryTags::HasPrefix(tag, number.myPrefix))
                    continue;
                const auto value = aParse(FactoryTags::AfterFirstUnderscore(tag));
                if (value && *value != aKept->myValue)
                    PassedOver(aName, aFactory, tag, aKept->myTag, number.myPrefix, false);
            }
        };
        if (number.myIsFloat)
            passedOver(FactoryTags::LastFloat(someTags, number.myPrefix), FactoryTags::ParseFloat);
        else
            passedOver(FactoryTags::LastInt(someTags, number.myPrefix), FactoryTags::ParseInt);
    }
    // The type of a waypoint or an activatable trigger names it ("WP_<type>_<index>") and tags it.
    if (aFactory == "Waypoint" || aFactory == "ActivatableTrigger")
    {
        if (const std::optional<FactoryTags::TagValue> type = FactoryTags::LastType(someTags))
        {
            for (const std::string_view tag : someTags)
            {
                if (FactoryTags::HasPrefix(tag, FactoryTags::TypePrefix) &&
                    FactoryTags::AfterFirstUnderscore(tag) != type->myValue)
                    PassedOver(aName, aFactory, tag, type->myTag, FactoryTags::TypePrefix, false);
            }
        }
    }
}

std::optional<Compiler::Index> Compiler::IndexTag(const std::vector<std::string>& someTags, const std::string& aPrefix)
{
    const std::optional<FactoryTags::Number<int>> number = FactoryTags::LastInt(Tags(someTags), aPrefix);
    if (!number)
        return std::nullopt;
    return Index{number->myValue, std::string(number->myTag)};
}

std::optional<int> Compiler::CheckpointIndexOf(const std::string& aFactory, std::span<const std::string_view> someTags,
                                               const std::string& aName)
{
    const FactoryTags::CheckpointIndex index = FactoryTags::ReadCheckpointIndex(someTags);
    // The game logs each and reads on.
    for (const std::string_view tag : index.myNotNumbers)
        Fail(aName, Quoted(tag) + " holds no number after \"CheckpointIndex:\"");
    if (!index.myIndex)
    {
        if (index.myNotNumbers.empty())
            Fail(aName, "has no \"CheckpointIndex:N\" tag");
        return std::nullopt;
    }
    if (*index.myIndex < 0)
    {
        Fail(aName, Quoted(index.myTag) + " is not an index from 0 to 2147483647");
        return std::nullopt;
    }
    bool after = false;
    for (const std::string_view tag : someTags)
    {
        after = after || tag.data() == index.myTag.data();
        if (!after || tag.data() == index.myTag.data() ||
            !FactoryTags::HasPrefix(tag, FactoryTags::CheckpointIndexPrefix))
            continue;
        const std::optional<int> other =
            FactoryTags::ParseInt(FactoryTags::AfterPrefix(tag, FactoryTags::CheckpointIndexPrefix));
        if (other != index.myIndex)
            PassedOver(aName, aFactory, tag, index.myTag, FactoryTags::CheckpointIndexPrefix, true);
    }
    return index.myIndex;
}

void Compiler::CheckSkillTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                              const std::string& aName)
{
    const std::span<const std::string_view> skills = GameFactoryFacts(aFactory).mySkills;
    if (skills.empty())
        return;
    // As the factory reads them: each tag beginning "Skill", the text after its first colon,
    // untrimmed; the last names the pickup.
    std::vector<FactoryTags::TagValue> given;
    for (const std::string_view tag : someTags)
    {
        if (FactoryTags::HasPrefix(tag, "Skill"))
        {
            if (const std::optional<std::string_view> skill = FactoryTags::AfterFirstColon(tag))
                given.push_back({*skill, tag});
        }
    }
    if (given.empty())
        Fail(aName, "has no \"Skill:<skill>\" tag (" + OneOf(skills) + ")");
    for (const FactoryTags::TagValue& skill : given)
    {
        if (skill.myValue != given.back().myValue)
            PassedOver(aName, aFactory, skill.myTag, given.back().myTag, "Skill", false);
        if (WrittenName(aName, skill.myTag, skill.myValue, "skill") &&
            std::find(skills.begin(), skills.end(), skill.myValue) == skills.end())
            Fail(aName, Quoted(skill.myTag) + " is not " + OneOf(skills) +
                            DidYouMean(skill.myValue, {skills.begin(), skills.end()}));
    }
}

void Compiler::CheckScriptTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                               const std::string& aName)
{
    if (!GameFactoryFacts(aFactory).myReadsScriptTags)
        return;
    for (const std::string_view tag : someTags)
    {
        std::string_view graph;
        switch (FactoryTags::ReadScriptTag(tag, graph))
        {
        case FactoryTags::ScriptTag::NotScript:
            break;
        case FactoryTags::ScriptTag::Malformed:
            Fail(aName, Quoted(tag) + " names no graph (\"Script:<graph>\")");
            break;
        case FactoryTags::ScriptTag::Graph:
            if (WrittenName(aName, tag, graph, "graph") && !myOptions.myAssetsDir.empty() &&
                !KnownGraph(std::string(graph)))
                Fail(aName, Quoted(tag) + " names no script graph of the assets" + DidYouMean(graph, GraphNames()));
            break;
        }
    }
}

// A factory's "Key: value" tags, keys compared as the factory compares them: each key it reads,
// each value naming an asset of the kind the key asks for or a boolean, and the keys it needs.
void Compiler::CheckKeyTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                            const std::string& aName)
{
    const std::span<const FactoryKeyTag> keys = GameFactoryFacts(aFactory).myKeyTags;
    if (keys.empty())
        return;
    const auto hashOf = [](std::string_view aKey) { return FactoryTags::HashKey(aKey, FactoryKeyTagSeed); };
    std::vector<std::string_view> keyNames;
    for (const FactoryKeyTag& key : keys)
        keyNames.push_back(key.myKey);
    std::map<const FactoryKeyTag*, std::vector<std::pair<std::string_view, std::string>>> given; // tags, values
    bool stray = false;
    std::string model, clipTag, clip; // as the tags name them, when they name an asset
    for (const std::string_view tag : someTags)
    {
        const std::optional<FactoryTags::KeyValue> keyValue = FactoryTags::MatchKeyValue(tag);
        if (!keyValue)
            continue;
        const std::uint32_t key = hashOf(keyValue->key);
        if (key == hashOf("Factory") || key == hashOf("FactoryID"))
            continue;
        const auto row = std::find_if(keys.begin(), keys.end(),
                                      [&](const FactoryKeyTag& aRow) { return hashOf(aRow.myKey) == key; });
        if (row == keys.end())
        {
            Fail(aName, Quoted(tag) + " is no tag of an " + aFactory + " (" + OneOf(keyNames) + ")" +
                            DidYouMean(keyValue->key, keyNames));
            stray = true;
            continue;
        }
        const std::string& value = keyValue->value;
        given[&*row].emplace_back(tag, value);
        const bool assets = !myOptions.myAssetsDir.empty();
        switch (row->myValue)
        {
        case FactoryTagValue::Boolean: {
            std::string lower = value;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower != "true" && lower != "false")
                Fail(aName, Quoted(tag) + " is not true or false");
            break;
        }
        case FactoryTagValue::AnimatedModel:
            if (assets && (value.rfind("SK_", 0) != 0 || !Known(".bm", value)))
                Fail(aName, Quoted(tag) + " names no animated model (SK_) of the assets" +
                                DidYouMean(value, AssetStems(".bm", "SK_")));
            else
                model = value;
            break;
        case FactoryTagValue::Animation:
            if (assets && (value.rfind("A_", 0) != 0 || !Known(".ba", value)))
                Fail(aName, Quoted(tag) + " names no animation (A_) of the assets" +
                                DidYouMean(value, AssetStems(".ba", "A_")));
            else
            {
                clipTag = tag;
                clip = value;
            }
            break;
        case FactoryTagValue::Material:
            if (assets && (value.rfind("M_", 0) != 0 || !Known(".json", value)))
                Fail(aName, Quoted(tag) + " names no material (M_) of the assets" +
                                DidYouMean(value, AssetStems(".json", "M_")));
            break;
        }
    }
    // The last of a key is read.
    for (const auto& [row, tags] : given)
    {
        for (const auto& [tag, value] : tags)
        {
            if (value != tags.back().second)
                PassedOver(aName, aFactory, tag, tags.back().first, row->myKey, false);
        }
    }
    // A misspelt key already said why its value is missing.
    if (stray)
        return;
    if (!myOptions.myAssetsDir.empty() && !model.empty() && !clip.empty())
        CheckClipJoints(model, clipTag, clip, aName);
    for (const FactoryKeyTag& row : keys)
    {
        if (row.myIsRequired && given.count(&row) == 0)
            Fail(aName, "has no \"" + std::string(row.myKey) + ": <name>\" tag, which an " + aFactory + " needs");
    }
}

// The animation player refuses a clip with a joint its model's skeleton lacks (a clip made for
// another skeleton): the object stands still and the game logs an error at every load.
void Compiler::CheckClipJoints(const std::string& aModel, const std::string& aClipTag, const std::string& aClip,
                               const std::string& aName)
{
    const auto modelPath = myModelPaths.find(aModel);
    const auto clipPath = myAnimationPaths.find(aClip);
    BinaryMeshFileContents mesh;
    AnimationAsset animation;
    // A file that does not read is its own step's fault.
    if (modelPath == myModelPaths.end() || clipPath == myAnimationPaths.end() ||
        !MeshFile::Read(modelPath->second, mesh) || !animation.Load(clipPath->second) || !animation.myResource)
        return;
    std::set<std::string> missing;
    for (const AnimationClip::Frame& frame : animation.myResource->myFrames)
    {
        for (const auto& [joint, transform] : frame)
        {
            if (mesh.JointMap.count(joint) == 0)
                missing.insert(joint);
        }
    }
    if (!missing.empty())
        Fail(aName, "\"" + aClipTag + "\" is a clip of another skeleton: its joint \"" + *missing.begin() +
                        "\" is no joint of \"" + aModel + "\"" +
                        (missing.size() > 1 ? " (nor are " + std::to_string(missing.size() - 1) + " more)" : ""));
}

// Every "EmitterName:" tag adds its emitter, looked up by the text after the prefix as it stands.
void Compiler::CheckEmitterTags(std::span<const std::string_view> someTags, const std::string& aName)
{
    for (const FactoryTags::TagValue& emitter : FactoryTags::EmitterNames(someTags))
    {
        if (!WrittenName(aName, emitter.myTag, emitter.myValue, "emitter") || myOptions.myAssetsDir.empty())
            continue;
        const std::string name(emitter.myValue);
        if (name.rfind("PES_", 0) != 0 || !Known(".json", name))
            Fail(aName, Quoted(emitter.myTag) + " names no particle emitter (PES_) of the assets" +
                            DidYouMean(name, AssetStems(".json", "PES_")));
    }
}

void Compiler::CheckExitTags(std::span<const std::string_view> someTags, const std::string& aName)
{
    const FactoryTags::ExitTags exit = FactoryTags::ReadExitTags(someTags);
    // A tag without a colon is skipped without a word.
    const bool misspelt = CheckUnreadTags("LevelExit", exit.mySkipped, aName, {"SceneID:"});
    // The exit's factory warns of any other key and ignores it.
    for (const std::string_view tag : exit.myOtherKeys)
        Fail(aName, Quoted(tag) + " is no tag of a LevelExit (\"SceneID: <scene>\")" +
                        DidYouMean(FactoryTags::MatchKeyValue(tag)->key, {FactoryTags::SceneIdKey}));
    if (!exit.myScene)
    {
        if (!misspelt)
            Fail(aName, "has no \"SceneID: <scene>\" tag");
        return;
    }
    for (const std::string_view tag : someTags)
    {
        const std::optional<FactoryTags::ExitTags> alone =
            tag == exit.myScene->myTag ? std::nullopt : std::optional(FactoryTags::ReadExitTags({&tag, 1}));
        if (alone && alone->myScene && alone->myScene->myValue != exit.myScene->myValue)
            PassedOver(aName, "LevelExit", tag, exit.myScene->myTag, FactoryTags::SceneIdKey, false);
    }
    if (!WrittenName(aName, exit.myScene->myTag, exit.myScene->myValue, "scene"))
        return;
    std::vector<std::string_view> scenes(GameSceneNames().begin(), GameSceneNames().end());
    if (!std::binary_search(scenes.begin(), scenes.end(), exit.myScene->myValue))
        Fail(aName, Quoted(exit.myScene->myTag) + " names no scene" + DidYouMean(exit.myScene->myValue, scenes));
}

void Compiler::CheckEventTriggerTags(std::span<const std::string_view> someTags, const std::string& aName)
{
    if (someTags.size() <= 1)
    {
        Fail(aName, "an EventTrigger needs a tag naming its event (\"Event:<name>\")");
        return;
    }
    // The factory's own reading: the last tag it does not skip names the event, whole unless it
    // is an "Event:" tag.
    std::string event;
    std::string_view decidingTag;
    bool keyed = false;
    for (const std::string_view tag : someTags)
    {
        FactoryTags::ReadEventTriggerTag(tag, event, keyed);
        if (!FactoryTags::HasPrefix(tag, "FactoryID:"))
            decidingTag = tag;
    }
    const std::vector<std::string_view> events(std::begin(FactoryTags::TriggerEvents),
                                               std::end(FactoryTags::TriggerEvents));
    // The factory takes a tag whole as the event's name: whole, it must be one of the events.
    const bool whole = !keyed && std::find(events.begin(), events.end(), decidingTag) != events.end();
    if (!keyed && !whole)
    {
        Fail(aName, Quoted(decidingTag) +
                        " would be the whole name of the event: an EventTrigger's last tag is \"Event:<name>\"" +
                        DidYouMean(TagHead(decidingTag), {FactoryTags::EventPrefix}));
        return;
    }
    // Each tag before the deciding one names an event the trigger never posts.
    for (const std::string_view tag : someTags)
    {
        if (tag.data() != decidingTag.data() && !FactoryTags::HasPrefix(tag, "Factory:") &&
            !FactoryTags::HasPrefix(tag, "FactoryID:"))
            PassedOver(aName, "EventTrigger", tag, decidingTag, FactoryTags::EventPrefix, false);
    }
    if (whole)
        return;
    const std::string_view named = FactoryTags::AfterPrefix(decidingTag, FactoryTags::EventPrefix);
    if (!WrittenName(aName, decidingTag, named, "event"))
        return;
    if (std::find(events.begin(), events.end(), named) == events.end())
        Fail(aName, Quoted(decidingTag) + " names no event the game acts on from a trigger (" + OneOf(events) + ")" +
                        DidYouMean(named, events));
}

bool Compiler::KnownSound(const std::string& anObject, std::string_view aTag, std::string_view aName)
{
    if (mySounds.count(std::string(aName)) != 0)
        return true;
    Fail(anObject, Quoted(aTag) + " has no event \"event:/Custom/" + std::string(aName) +
                       "\" in Audio/Master.bank.json" +
                       DidYouMean(aName, std::vector<std::string_view>(mySounds.begin(), mySounds.end())));
    return false;
}

// An audio source plays "event:/Custom/" + its "Event:" name, an audio trigger its line's event
// and subtitles; an event trigger's "Event:" names a game event, no sound. No other factory
// reads a sound's tag.
void Compiler::CheckSoundTags(const std::string& aFactory, std::span<const std::string_view> someTags,
                              const std::string& aName)
{
    const bool assets = !myOptions.myAssetsDir.empty();
    if (aFactory == "AudioSource")
    {
        const std::optional<FactoryTags::TagValue> event = FactoryTags::AudioSourceEvent(someTags);
        if (!event)
            return;
        for (const std::string_view tag : someTags)
        {
            if (tag != event->myTag && FactoryTags::HasPrefix(tag, FactoryTags::EventPrefix) &&
                FactoryTags::AfterPrefix(tag, FactoryTags::EventPrefix) != event->myValue)
                PassedOver(aName, aFactory, tag, event->myTag, FactoryTags::EventPrefix, false);
        }
        if (WrittenName(aName, event->myTag, event->myValue, "event") && assets)
            KnownSound(aName, event->myTag, event->myValue);
        return;
    }
    if (aFactory == "AudioTrigger")
    {
        const std::optional<FactoryTags::TagValue> sound = FactoryTags::AudioTriggerSound(someTags);
        if (!sound)
            return;
        for (const std::string_view tag : someTags)
        {
            if (tag != sound->myTag && FactoryTags::HasPrefix(tag, FactoryTags::SoundPrefix) &&
                FactoryTags::AfterPrefix(tag, FactoryTags::SoundPrefixAsWritten) != sound->myValue)
                PassedOver(aName, aFactory, tag, sound->myTag, FactoryTags::SoundPrefixAsWritten, false);
        }
        // Only the "2D" of the first eight characters is read: the line begins at the ninth.
        if (!FactoryTags::HasPrefix(sound->myTag, FactoryTags::SoundPrefixAsWritten))
        {
            Fail(aName, Quoted(sound->myTag) + " is read as the line " + Quoted(sound->myValue) +
                            ", what follows its eighth character: write \"2DSound:<line>\"");
            return;
        }
        if (!WrittenName(aName, sound->myTag, sound->myValue, "line") || !assets)
            return;
        if (myLinesRead && myLines.count(std::string(sound->myValue)) == 0)
            Fail(aName, Quoted(sound->myTag) + " names no line of Audio/Lines.json" +
                            DidYouMean(sound->myValue, std::vector<std::string_view>(myLines.begin(), myLines.end())));
        else
            KnownSound(aName, sound->myTag, sound->myValue);
    }
}

void Compiler::CheckSwingTags(std::span<const std::string_view> someTags, const std::string& aName)
{
    for (const char* key : {"MaxAngle_", "Milliseconds_"})
    {
        const std::optional<FactoryTags::Number<float>> number = FactoryTags::LastFloat(someTags, key);
        if (!number)
            Fail(aName, std::string("needs a non-zero \"") + key + "\" tag");
        else if (number->myValue == 0.0f)
            Fail(aName, Quoted(number->myTag) + " is zero: the axe does not swing");
    }
}

// An audio trigger plays the audio sources of its "TriggerIndex_", and a source sounds only so.
void Compiler::CheckAudioPairs()
{
    // By index: each object's name and tag.
    std::map<int, std::vector<std::pair<std::string, std::string>>> triggers, sources;
    for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
    {
        const bool trigger = myFactories[index] == "AudioTrigger";
        if (!trigger && myFactories[index] != "AudioSource")
            continue;
        const BinaryLevelEntity& entity = myResult.myLevel.Entities[index];
        const std::optional<Index> paired = IndexTag(entity.ActorTags, "TriggerIndex_");
        if (paired && paired->myValue >= 0)
            (trigger ? triggers : sources)[paired->myValue].emplace_back(entity.Name, paired->myTag);
        else if (!trigger && !paired)
            Fail("object \"" + entity.Name + "\"",
                 "an AudioSource without a \"TriggerIndex_N\" tag makes no sound (the AudioTrigger of index N plays "
                 "it)");
    }
    for (const auto& [index, list] : triggers)
    {
        for (const auto& [name, tag] : list)
        {
            if (sources.count(index) == 0)
                Fail("object \"" + name + "\"", "\"" + tag + "\" plays no AudioSource: none has that index");
        }
    }
    for (const auto& [index, list] : sources)
    {
        for (const auto& [name, tag] : list)
        {
            if (triggers.count(index) == 0)
                Fail("object \"" + name + "\"", "\"" + tag + "\": no AudioTrigger has that index, so it never plays");
        }
    }
}
} // namespace LevelCompiler
