// Checking the source: names that must resolve, the level's objects and their tags.

#include "Compiler.h"

#include "assets/AnimationAsset.h"
#include "assets/AnimationClip.h"
#include "assets/MeshFile.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/GameObjectFactories.h"

#include <cctype>
#include <optional>
#include <span>

namespace LevelCompiler
{
// The variable type a property's value sets (population sets a variable only of that type).
std::string Compiler::VariableTypeOf(const BinaryLevelProperty& aProperty)
{
    static const std::map<std::uint32_t, std::string> names = {
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Bool), "Boolean"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Int), "Integer"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Float), "Float"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Text), "String"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Vector2), "Vector2f"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Vector3), "Vector3f"}};
    const auto found = names.find(aProperty.Type);
    const std::string name = found != names.end() ? found->second : "?";
    return aProperty.Count == BinaryLevelPropertySingle ? name : name + "List";
}

// The graph's readable source declares each variable a level sets, of the value's type.
// Graphs made without a source in Assets/Graphs are not checked here.
void Compiler::CheckGraphVariables(const BinaryLevelPropertyGroup& aGroup)
{
    const std::string object = "object \"" + myResult.myLevel.Entities[aGroup.Entity].Name + "\"";
    auto cached = myGraphVariables.find(aGroup.GraphName);
    if (cached == myGraphVariables.end())
    {
        std::map<std::string, std::string> variables;
        std::ifstream file(myOptions.myAssetsDir / "Graphs" / (aGroup.GraphName + ".graph.json"), std::ios::binary);
        if (file)
        {
            std::ostringstream text;
            text << file.rdbuf();
            rapidjson::Document graph;
            graph.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.str().c_str());
            if (graph.IsObject() && graph.HasMember("variables") && graph["variables"].IsArray())
            {
                for (const Json& variable : graph["variables"].GetArray())
                {
                    if (variable.IsObject() && variable.HasMember("name") && variable["name"].IsString() &&
                        variable.HasMember("type") && variable["type"].IsString())
                        variables[variable["name"].GetString()] = variable["type"].GetString();
                }
            }
        }
        else
        {
            variables["*"] = "*"; // no source: unchecked
        }
        cached = myGraphVariables.emplace(aGroup.GraphName, std::move(variables)).first;
    }
    if (cached->second.count("*") != 0)
        return;
    for (const BinaryLevelProperty& property : aGroup.Properties)
    {
        if (property.Name.rfind("Exec_", 0) == 0)
            continue;
        const auto variable = cached->second.find(property.Name);
        const std::string given = VariableTypeOf(property);
        if (variable == cached->second.end())
            Fail(object, "graph " + aGroup.GraphName + " has no variable \"" + property.Name + "\"");
        else if (variable->second != given)
            Fail(object, "graph " + aGroup.GraphName + ": variable \"" + property.Name + "\" is " + variable->second +
                             ", the value a " + given);
    }
}

bool Compiler::Known(const std::string& anExtension, const std::string& aStem) const
{
    const auto found = myAssets.find(anExtension);
    return found != myAssets.end() && found->second.count(aStem) != 0;
}

// A readable source in Graphs or a compiled ".graph" of the content tool.
bool Compiler::KnownGraph(const std::string& aName) const
{
    return Known(".json", aName + ".graph") || Known(".graph", aName);
}

// Names a source gives that must resolve to files, checked only with an assets folder.
void Compiler::ResolveNames()
{
    if (myOptions.myAssetsDir.empty())
        return;
    for (const auto& [name, material] : myResult.myLevel.Materials)
    {
        for (const std::string& texture :
             {material.AlbedoTexture, material.NormalTexture, material.MaterialTexture, material.EffectsTexture})
        {
            if (!texture.empty() && !Known(".dds", texture))
                Fail("material \"" + name + "\"", "texture \"" + texture + "\" is no .dds file of the assets");
        }
        if (!KnownMaterial(material.MasterMaterial) || myResult.myLevel.Materials.count(material.MasterMaterial) != 0)
            Fail("material \"" + name + "\"",
                 "master \"" + material.MasterMaterial + "\" is no material of the assets");
    }
    for (const BinaryLevelPropertyGroup& group : myResult.myLevel.PropertyGroups)
    {
        if (!KnownGraph(group.GraphName))
            Fail("object \"" + myResult.myLevel.Entities[group.Entity].Name + "\"",
                 "graph \"" + group.GraphName + "\" is no script graph of the assets");
        else
            CheckGraphVariables(group);
    }
    for (const BinaryLevelMesh& mesh : myResult.myLevel.StaticMeshes)
    {
        const std::string object = "object \"" + myResult.myLevel.Entities[mesh.Entity].Name + "\"";
        const bool generatedHere = mesh.ModelName.rfind("SM_" + myResult.myShortName + "_Geo_", 0) == 0;
        if (!generatedHere && !Known(".bm", mesh.ModelName))
            Fail(object, "model \"" + mesh.ModelName + "\" is no .bm file of the assets");
    }
    for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
    {
        const BinaryLevelEntity& entity = myResult.myLevel.Entities[index];
        const std::string object = "object \"" + entity.Name + "\"";
        std::string value;
        if (FindTag(entity.ActorTags, "EmitterName:", value) && !Known(".json", value))
            Fail(object, "emitter \"" + value + "\" is no particle emitter of the assets");
        // An audio source plays "event:/Custom/" + its "Event:" name; an event trigger's
        // "Event:" names a game event, no sound.
        if (myFactories[index] == "AudioSource" && FindTag(entity.ActorTags, "Event:", value) &&
            myBankText.find("\"event:/Custom/" + value + "\"") == std::string::npos)
            Fail(object,
                 "\"Event:" + value + "\" has no event \"event:/Custom/" + value + "\" in Audio/Master.bank.json");
        for (const std::string& tag : entity.ActorTags)
        {
            if (tag.rfind("2DSound:", 0) != 0)
                continue;
            std::string line = tag.substr(8);
            line.erase(0, line.find_first_not_of(' '));
            if (myLinesRead && myLines.count(line) == 0)
                Fail(object, "\"" + tag + "\" names no line of Audio/Lines.json");
            else if (myBankText.find("\"event:/Custom/" + line + "\"") == std::string::npos)
                Fail(object, "\"" + tag + "\" has no event \"event:/Custom/" + line + "\" in Audio/Master.bank.json");
        }
    }
}

void Compiler::CheckTagValues(const std::string& aFactory, const std::vector<std::string>& someTags,
                              const std::string& aName)
{
    for (const FactoryNumberTag& number : GameFactoryFacts(aFactory).myNumberTags)
    {
        for (const std::string& tag : someTags)
        {
            if (!FactoryTags::HasPrefix(tag, number.myPrefix))
                continue;
            // Read as the factory reads it; the game would keep its default and warn.
            const std::string_view text = FactoryTags::AfterFirstUnderscore(tag);
            if (number.myIsFloat)
            {
                const std::optional<float> value = FactoryTags::ParseFloat(text);
                if (!value || !std::isfinite(*value))
                    Fail(aName, "\"" + tag + "\" is not a finite number");
            }
            else
            {
                const std::optional<int> value = FactoryTags::ParseInt(text);
                if (!value || *value < 0)
                    Fail(aName, "\"" + tag + "\" is not an index from 0 to 2147483647");
            }
        }
    }
}

std::optional<Compiler::Index> Compiler::IndexTag(const std::vector<std::string>& someTags, const std::string& aPrefix)
{
    std::optional<Index> index;
    for (const std::string& tag : someTags)
    {
        if (!FactoryTags::HasPrefix(tag, aPrefix))
            continue;
        if (const std::optional<int> value = FactoryTags::ParseInt(FactoryTags::AfterFirstUnderscore(tag)))
            index = Index{*value, tag};
    }
    return index;
}

// Value after "<key>" in an actor tag list ("Skill:Slide", "CheckpointIndex:2"), trimmed.
bool Compiler::FindTag(const std::vector<std::string>& someTags, const std::string& aKey, std::string& outValue)
{
    for (const std::string& tag : someTags)
    {
        if (tag.rfind(aKey, 0) == 0)
        {
            outValue = tag.substr(aKey.size());
            outValue.erase(0, outValue.find_first_not_of(' '));
            return true;
        }
    }
    return false;
}

void Compiler::CheckLevel()
{
    const BinaryLevelFileContents& level = myResult.myLevel;
    if (level.Entities.size() > MaxObjects)
        Fail("", std::to_string(level.Entities.size()) + " objects, more than " + std::to_string(MaxObjects));
    if (myShadowedLights > MaxShadowedLights)
        Fail("", std::to_string(myShadowedLights) + " shadowed lights, more than " + std::to_string(MaxShadowedLights));
    int players = 0, cameras = 0;
    const BinaryLevelEntity* player = nullptr;
    std::map<int, const BinaryLevelEntity*> spawns, checkpoints;
    for (std::size_t index = 0; index < level.Entities.size(); ++index)
    {
        const BinaryLevelEntity& entity = level.Entities[index];
        const std::string& factory = myFactories[index];
        const std::string name = "object \"" + entity.Name + "\"";
        std::string value;
        if (factory == "Player")
        {
            ++players;
            player = &entity;
        }
        else if (factory == "Camera")
            ++cameras;
        else if (factory == "FreeCamera" && !myOptions.myMenuBackdrop)
            Fail(name, "a game level has no FreeCamera");
        else if (factory == "LevelExit")
        {
            if (!FindTag(entity.ActorTags, "SceneID:", value) ||
                !std::binary_search(GameSceneNames().begin(), GameSceneNames().end(), value))
                Fail(name, "\"SceneID: " + value + "\" names no scene");
            // The exit's factory warns of any other key and ignores it.
            for (const std::string& tag : entity.ActorTags)
            {
                const std::optional<FactoryTags::KeyValue> keyValue = FactoryTags::MatchKeyValue(tag);
                if (keyValue && FactoryTags::HashKey(keyValue->key, 0u) != FactoryTags::HashKey("Factory", 0u) &&
                    FactoryTags::HashKey(keyValue->key, 0u) != FactoryTags::HashKey("SceneID", 0u))
                    Fail(name, "\"" + tag + "\" is no tag of a LevelExit (\"SceneID: <scene>\")");
            }
        }
        else if (factory == "EventTrigger" && entity.ActorTags.size() <= 1)
            Fail(name, "an EventTrigger needs a tag naming its event (\"Event:<name>\")");
        else if (factory == "EventTrigger")
        {
            // The factory's own reading: the last tag it does not skip names the event, whole
            // unless it is an "Event:" tag.
            std::string event, decidingTag;
            bool keyed = false;
            for (const std::string& tag : entity.ActorTags)
            {
                FactoryTags::ReadEventTriggerTag(tag, event, keyed);
                if (!FactoryTags::HasPrefix(tag, "FactoryID:"))
                    decidingTag = tag;
            }
            if (!keyed)
                Fail(name,
                     "\"" + decidingTag +
                         "\" would be the whole name of the event: an EventTrigger's last tag is \"Event:<name>\"");
            else if (event.empty() || event.front() == ' ')
                Fail(name,
                     "\"" + decidingTag + "\" names the event \"" + event + "\": the name follows \"Event:\" directly");
        }
        else if (factory == "SwingingAxe")
        {
            for (const char* key : {"MaxAngle_", "Milliseconds_"})
            {
                const std::optional<float> number =
                    FindTag(entity.ActorTags, key, value) ? FactoryTags::ParseFloat(value) : std::nullopt;
                if (!number || *number == 0.0f)
                    Fail(name, std::string("needs a non-zero \"") + key + "\" tag");
            }
        }
        CheckTagValues(factory, entity.ActorTags, name);
        CheckSkillTags(factory, entity.ActorTags, name);
        CheckScriptTags(factory, entity.ActorTags, name);
        CheckKeyTags(factory, entity.ActorTags, name);
        if (factory == "Spawnpoint" || factory == "CheckpointTrigger")
        {
            int checkpoint = -1;
            const std::optional<int> number = FindTag(entity.ActorTags, "CheckpointIndex:", value) && !value.empty() &&
                                                      value.find_first_not_of("0123456789") == std::string::npos
                                                  ? FactoryTags::ParseInt(value)
                                                  : std::nullopt;
            if (!number)
                Fail(name, "has no \"CheckpointIndex:N\" tag");
            else
                checkpoint = *number;
            auto& list = factory == "Spawnpoint" ? spawns : checkpoints;
            if (checkpoint >= 0 && !list.insert({checkpoint, &entity}).second)
                Fail(name, "a second " + factory + " " + std::to_string(checkpoint));
        }
    }
    if (myOptions.myMenuBackdrop)
    {
        if (players != 0 || !spawns.empty())
            Fail("", "a menu backdrop has no \"Player\" and no Spawnpoint");
    }
    else if (players != 1)
        Fail("", "a level has one \"Player\", this one " + std::to_string(players));
    if (cameras != (myOptions.myMenuBackdrop ? 0 : 1))
        Fail("", std::string(myOptions.myMenuBackdrop ? "a menu backdrop has no" : "a level has one") +
                     " \"Camera\", this one " + std::to_string(cameras));
    const auto spawn0 = spawns.find(0);
    if (spawn0 == spawns.end() && !myOptions.myMenuBackdrop)
        Fail("", "no Spawnpoint \"CheckpointIndex:0\"");
    else if (player && spawn0 != spawns.end() &&
             (spawn0->second->WorldMatrix.GetTranslation() - player->WorldMatrix.GetTranslation()).Length() > 1.0f)
        Fail("object \"" + spawn0->second->Name + "\"", "Spawnpoint 0 is not at the player");
    CheckCheckpointPlaces(checkpoints);
    CheckFinalPickupGround();
    CheckScriptedMovers();
    CheckWatchers();
    CheckAudioPairs();
    for (const auto& [index, entity] : checkpoints)
    {
        if (spawns.count(index) == 0)
            Fail("object \"" + entity->Name + "\"",
                 "CheckpointTrigger " + std::to_string(index) + " has no Spawnpoint");
    }
    for (const auto& [index, entity] : spawns)
    {
        if (index != 0 && checkpoints.count(index) == 0)
            Fail("object \"" + entity->Name + "\"",
                 "Spawnpoint " + std::to_string(index) + " has no CheckpointTrigger");
    }
}

// Whether aPoint lies within one of the entity's box colliders.
bool Compiler::InsideBoxes(std::uint32_t anEntity, const Vector3f& aPoint) const
{
    for (const BinaryLevelBox& box : myResult.myLevel.Boxes)
    {
        if (box.Entity != anEntity)
            continue;
        const Matrix world = box.LocalMatrix * myResult.myLevel.Entities[anEntity].WorldMatrix;
        const Vector3f offset = aPoint - world.GetTranslation();
        if (std::abs(offset.Dot(world.GetRight())) <= box.HalfExtents.x &&
            std::abs(offset.Dot(world.GetUp())) <= box.HalfExtents.y &&
            std::abs(offset.Dot(world.GetForward())) <= box.HalfExtents.z)
            return true;
    }
    return false;
}

// Taking the final pickup sets the player down on the ground found straight below the point
// 100 cm ahead of it, within 500 cm, among layer-1 shapes that are no triggers: the level's
// blocks. A ray that starts on a top finds nothing, so the top must lie below that point.
// Without it the player would stay at the height it touched the pickup.
void Compiler::CheckFinalPickupGround()
{
    constexpr float Ahead = 100.0f, Depth = 500.0f, Clear = 1.0f; // cm
    for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
    {
        if (myFactories[index] != "FinalPickup")
            continue;
        const BinaryLevelEntity& pickup = myResult.myLevel.Entities[index];
        Vector3f forward = pickup.WorldMatrix.GetForward();
        forward = forward * (1.0f / std::max(forward.Length(), 1e-6f));
        const Vector3f probe = pickup.WorldMatrix.GetTranslation() + forward * Ahead;
        float ground = 0.0f;
        if (FloorAt(probe.x, probe.z, probe.y - Depth, probe.y - Clear, ground) < 0)
            Fail("object \"" + pickup.Name + "\"",
                 "no block top 1 to 500 cm below the point 100 cm ahead of the final pickup [" +
                     std::to_string(std::lround(probe.x)) + ", " + std::to_string(std::lround(probe.y)) + ", " +
                     std::to_string(std::lround(probe.z)) + "]: the layer-1 ground the player is set down on");
    }
}

// A checkpoint stands on a block's top, and not in a hazard.
void Compiler::CheckCheckpointPlaces(const std::map<int, const BinaryLevelEntity*>& someCheckpoints)
{
    for (const auto& [index, entity] : someCheckpoints)
    {
        const Vector3f at = entity->WorldMatrix.GetTranslation();
        const bool onTop = std::any_of(myBlocks.begin(), myBlocks.end(), [&](const Block& aBlock) {
            return std::abs(aBlock.myMax.y - at.y) < 1.0f && at.x >= aBlock.myMin.x && at.x <= aBlock.myMax.x &&
                   at.z >= aBlock.myMin.z && at.z <= aBlock.myMax.z;
        });
        if (!onTop)
            Fail("object \"" + entity->Name + "\"",
                 "CheckpointTrigger " + std::to_string(index) + " is not on a block's top");
        for (std::uint32_t other = 0; other < myResult.myLevel.Entities.size(); ++other)
        {
            if ((myFactories[other] == "HazardFloor" || myFactories[other] == "HazardFloorNoGlow") &&
                InsideBoxes(other, at))
                Fail("object \"" + entity->Name + "\"", "CheckpointTrigger " + std::to_string(index) +
                                                            " lies in the hazard \"" +
                                                            myResult.myLevel.Entities[other].Name + "\"");
        }
    }
}

bool Compiler::HasFactoryWithIndex(const std::string& aFactory, int anIndex,
                                   std::initializer_list<std::string> someTags) const
{
    for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
    {
        const std::vector<std::string>& tags = myResult.myLevel.Entities[index].ActorTags;
        const std::optional<Index> tagged = IndexTag(tags, "Index_");
        if (myFactories[index] == aFactory && tagged && tagged->myValue == anIndex &&
            std::all_of(someTags.begin(), someTags.end(), [&](const std::string& aTag) {
                return std::find(tags.begin(), tags.end(), aTag) != tags.end();
            }))
            return true;
    }
    return false;
}

// The graphs that move things name movers that exist.
void Compiler::CheckScriptedMovers()
{
    for (const BinaryLevelPropertyGroup& group : myResult.myLevel.PropertyGroups)
    {
        const std::string object = "object \"" + myResult.myLevel.Entities[group.Entity].Name + "\"";
        if (group.GraphName == "SG_Lever_Platform")
        {
            const auto index =
                std::find_if(group.Properties.begin(), group.Properties.end(),
                             [](const BinaryLevelProperty& aProperty) { return aProperty.Name == "PlatformIndex"; });
            if (index == group.Properties.end() ||
                index->Type != static_cast<std::uint32_t>(BinaryLevelPropertyType::Int) ||
                index->Count != BinaryLevelPropertySingle)
            {
                Fail(object, "SG_Lever_Platform needs a whole-number \"PlatformIndex\"");
                continue;
            }
            std::int32_t platform = 0;
            std::memcpy(&platform, index->Value.data(), sizeof(platform));
            if (!HasFactoryWithIndex("MovingPlatform", platform, {}))
                Fail(object, "SG_Lever_Platform's \"PlatformIndex\" " + std::to_string(platform) +
                                 " names no MovingPlatform \"Index_" + std::to_string(platform) + "\"");
        }
        else if (group.GraphName == "SG_PlatformPatrol")
        {
            for (const int waypoint : {1, 2})
            {
                if (!HasFactoryWithIndex("Waypoint", waypoint, {"Type_Platform"}))
                    Fail(object, "SG_PlatformPatrol needs a Waypoint \"Type_Platform\" \"Index_" +
                                     std::to_string(waypoint) + "\"");
            }
        }
        else if (group.GraphName == "SG_Gate")
        {
            // The graph finds the gate by its tag.
            const bool gate = std::any_of(myResult.myLevel.Entities.begin(), myResult.myLevel.Entities.end(),
                                          [](const BinaryLevelEntity& anEntity) {
                                              return anEntity.BodyType == 2 &&
                                                     std::find(anEntity.Tags.begin(), anEntity.Tags.end(), "Gate") !=
                                                         anEntity.Tags.end();
                                          });
            if (!gate)
                Fail(object, "SG_Gate needs a kinematic object tagged \"Gate\"");
        }
    }
}

// Each watcher: a unique enemy index, none or two or more targets of distinct queue indices, each
// inside a nav triangle, all of one island.
void Compiler::CheckWatchers()
{
    // Indices compared as the numbers the factories read: "EnemyIndex_00" is watcher 0.
    std::map<int, std::pair<const BinaryLevelEntity*, std::string>> watchers;
    for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
    {
        if (myFactories[index] != "PatrollingWatcher")
            continue;
        const BinaryLevelEntity& watcher = myResult.myLevel.Entities[index];
        const std::string object = "object \"" + watcher.Name + "\"";
        const std::optional<Index> enemy = IndexTag(watcher.ActorTags, "EnemyIndex_");
        if (!enemy)
        {
            Fail(object, "a watcher needs an \"EnemyIndex_\" tag");
            continue;
        }
        const auto [first, fresh] = watchers.emplace(enemy->myValue, std::make_pair(&watcher, enemy->myTag));
        if (!fresh)
            Fail(object, "\"" + enemy->myTag + "\" is watcher " + std::to_string(enemy->myValue) +
                             " to the game, as \"" + first->second.second + "\" of object \"" +
                             first->second.first->Name + "\" is");
        std::map<int, std::string> queue;
        std::size_t targets = 0;
        std::set<int> islands;
        for (std::size_t other = 0; other < myResult.myLevel.Entities.size(); ++other)
        {
            const BinaryLevelEntity& target = myResult.myLevel.Entities[other];
            const std::optional<Index> targetEnemy = IndexTag(target.ActorTags, "EnemyIndex_");
            if (myFactories[other] != "PatrolTarget" || !targetEnemy || targetEnemy->myValue != enemy->myValue)
                continue;
            ++targets;
            const std::string targetObject = "object \"" + target.Name + "\"";
            const std::optional<Index> order = IndexTag(target.ActorTags, "QueueIndex_");
            if (!order)
                Fail(targetObject, "patrol target without a \"QueueIndex_\"");
            else if (const auto [taken, freshOrder] = queue.emplace(order->myValue, target.Name); !freshOrder)
                Fail(targetObject, "\"" + order->myTag + "\" is place " + std::to_string(order->myValue) +
                                       " in the watcher's queue to the game, as that of object \"" + taken->second +
                                       "\" is");
            const int island = NavIslandAt(target.WorldMatrix.GetTranslation());
            if (island < 0)
                Fail(targetObject, "patrol target inside no nav triangle (off the mesh or on an edge)");
            else
                islands.insert(island);
        }
        // None: the watcher guards its start; one would be a route to nowhere.
        if (targets == 1)
            Fail(object, "a watcher needs no patrol target or two or more, has 1");
        if (islands.size() > 1)
            Fail(object, "the watcher's patrol targets lie on " + std::to_string(islands.size()) + " nav islands");
    }
}

void Compiler::CheckSkillTags(const std::string& aFactory, const std::vector<std::string>& someTags,
                              const std::string& aName)
{
    const std::span<const std::string_view> skills = GameFactoryFacts(aFactory).mySkills;
    if (skills.empty())
        return;
    std::string known;
    for (std::size_t i = 0; i < skills.size(); ++i)
        known += (i == 0 ? "" : i + 1 == skills.size() ? " or " : ", ") + std::string(skills[i]);
    bool named = false;
    for (const std::string& tag : someTags)
    {
        // As the factory reads it: any tag beginning "Skill", the text after its first colon, untrimmed.
        const std::optional<std::string_view> skill =
            FactoryTags::HasPrefix(tag, "Skill") ? FactoryTags::AfterFirstColon(tag) : std::nullopt;
        if (!skill)
            continue;
        named = true;
        if (std::find(skills.begin(), skills.end(), *skill) == skills.end())
            Fail(aName, "\"" + tag + "\" is not " + known);
    }
    if (!named)
        Fail(aName, "has no \"Skill:<skill>\" tag (" + known + ")");
}

void Compiler::CheckScriptTags(const std::string& aFactory, const std::vector<std::string>& someTags,
                               const std::string& aName)
{
    if (!GameFactoryFacts(aFactory).myReadsScriptTags)
        return;
    for (const std::string& tag : someTags)
    {
        std::string_view graph;
        switch (FactoryTags::ReadScriptTag(tag, graph))
        {
        case FactoryTags::ScriptTag::NotScript:
            break;
        case FactoryTags::ScriptTag::Malformed:
            Fail(aName, "\"" + tag + "\" names no graph (\"Script:<graph>\")");
            break;
        case FactoryTags::ScriptTag::Graph:
            if (!myOptions.myAssetsDir.empty() && !KnownGraph(std::string(graph)))
                Fail(aName, "\"" + tag + "\" names no script graph of the assets");
            break;
        }
    }
}

// A factory's "Key: value" tags, keys compared as the factory compares them: each key it reads,
// each value naming an asset of the kind the key asks for or a boolean, and the keys it needs.
void Compiler::CheckKeyTags(const std::string& aFactory, const std::vector<std::string>& someTags,
                            const std::string& aName)
{
    const std::span<const FactoryKeyTag> keys = GameFactoryFacts(aFactory).myKeyTags;
    if (keys.empty())
        return;
    const auto hashOf = [](std::string_view aKey) { return FactoryTags::HashKey(aKey, FactoryKeyTagSeed); };
    std::string known;
    for (std::size_t i = 0; i < keys.size(); ++i)
        known += (i == 0 ? "" : i + 1 == keys.size() ? " or " : ", ") + std::string(keys[i].myKey);
    std::set<const FactoryKeyTag*> given;
    bool stray = false;
    std::string model, clipTag, clip; // as the tags name them, when they name an asset
    for (const std::string& tag : someTags)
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
            Fail(aName, "\"" + tag + "\" is no tag of an " + aFactory + " (" + known + ")");
            stray = true;
            continue;
        }
        given.insert(&*row);
        const std::string& value = keyValue->value;
        const bool assets = !myOptions.myAssetsDir.empty();
        switch (row->myValue)
        {
        case FactoryTagValue::Boolean: {
            std::string lower = value;
            std::transform(lower.begin(), lower.end(), lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            if (lower != "true" && lower != "false")
                Fail(aName, "\"" + tag + "\" is not true or false");
            break;
        }
        case FactoryTagValue::AnimatedModel:
            if (assets && (value.rfind("SK_", 0) != 0 || !Known(".bm", value)))
                Fail(aName, "\"" + tag + "\" names no animated model (SK_) of the assets");
            else
                model = value;
            break;
        case FactoryTagValue::Animation:
            if (assets && (value.rfind("A_", 0) != 0 || !Known(".ba", value)))
                Fail(aName, "\"" + tag + "\" names no animation (A_) of the assets");
            else
            {
                clipTag = tag;
                clip = value;
            }
            break;
        case FactoryTagValue::Material:
            if (assets && (value.rfind("M_", 0) != 0 || !Known(".json", value)))
                Fail(aName, "\"" + tag + "\" names no material (M_) of the assets");
            break;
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
