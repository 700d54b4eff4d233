// Checking the source: names that must resolve, the level's objects and places.

#include "Compiler.h"

#include <optional>

namespace LevelCompiler
{
namespace
{
// A graph's readable source: Assets/Graphs/<name>.graph.json, or in a folder of Graphs/, as the
// graphs step builds both.
std::filesystem::path GraphSourceFile(const std::filesystem::path& anAssetsDir, const std::string& aName)
{
    // The graphs are looked for under the Graphs folder of the assets, at any depth.
    const std::filesystem::path folder = anAssetsDir / "Graphs";
    const std::string file = aName + ".graph.json";
    std::error_code error;
    // The walk stops at its first error, including when Graphs does not exist, and the function
    // then falls back to the direct path below.
    for (auto entry = std::filesystem::recursive_directory_iterator(folder, error);
         !error && entry != std::filesystem::recursive_directory_iterator(); entry.increment(error))
    {
        // The first file in the walk's order with the exact name "<name>.graph.json" wins. A
        // directory of that name is passed over.
        if (entry->path().filename() == file && entry->is_regular_file())
            return entry->path();
    }
    // When nothing matched, this path usually does not exist, so the caller's open fails and the
    // graph is treated as having no source.
    return folder / file;
}
} // namespace

// The variable type a property's value sets (population sets a variable only of that type).
std::string Compiler::VariableTypeOf(const BinaryLevelProperty& aProperty)
{
    // The keys are the numeric property types. A type missing from this table yields "?", which no
    // declared variable type equals, so such a property always fails the comparison in
    // CheckGraphVariables.
    static const std::map<std::uint32_t, std::string> names = {
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Bool), "Boolean"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Int), "Integer"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Float), "Float"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Text), "String"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Vector2), "Vector2f"},
        {static_cast<std::uint32_t>(BinaryLevelPropertyType::Vector3), "Vector3f"}};
    const auto found = names.find(aProperty.Type);
    const std::string name = found != names.end() ? found->second : "?";
    // A property whose Count is not BinaryLevelPropertySingle is a list, so "List" is appended.
    // For example, an Int list gives "IntegerList".
    return aProperty.Count == BinaryLevelPropertySingle ? name : name + "List";
}

// The graph's readable source declares each variable a level sets, of the value's type.
// Graphs made without a source below Assets/Graphs are not checked here.
void Compiler::CheckGraphVariables(const BinaryLevelPropertyGroup& aGroup)
{
    // aGroup.Entity must be a valid index into Entities; the text only prefixes the failure
    // messages.
    const std::string object = "object \"" + myResult.myLevel.Entities[aGroup.Entity].Name + "\"";
    // The declared variables are cached per graph name, so a graph shared by many objects is read
    // and parsed once per compile.
    auto cached = myGraphVariables.find(aGroup.GraphName);
    if (cached == myGraphVariables.end())
    {
        std::map<std::string, std::string> variables;
        std::ifstream file(GraphSourceFile(myOptions.myAssetsDir, aGroup.GraphName), std::ios::binary);
        if (file)
        {
            std::ostringstream text;
            text << file.rdbuf();
            rapidjson::Document graph;
            // Comments are accepted in the source, and iterative parsing avoids deep recursion on
            // nested JSON. On a parse error the document is not an object, the map stays empty,
            // and every property is then reported as undeclared.
            graph.Parse<rapidjson::kParseCommentsFlag | rapidjson::kParseIterativeFlag>(text.str().c_str());
            if (graph.IsObject() && graph.HasMember("variables") && graph["variables"].IsArray())
            {
                for (const Json& variable : graph["variables"].GetArray())
                {
                    // Entries without a string name and type are skipped. A name declared twice
                    // keeps the type of its last entry.
                    if (variable.IsObject() && variable.HasMember("name") && variable["name"].IsString() &&
                        variable.HasMember("type") && variable["type"].IsString())
                        variables[variable["name"].GetString()] = variable["type"].GetString();
                }
            }
        }
        else
        {
            // A "*" entry marks a graph with no readable source, so later lookups of this graph
            // skip the check at once.
            variables["*"] = "*"; // no source: unchecked
        }
        cached = myGraphVariables.emplace(aGroup.GraphName, std::move(variables)).first;
    }
    if (cached->second.count("*") != 0)
        return;
    for (const BinaryLevelProperty& property : aGroup.Properties)
    {
        // Properties whose names begin with "Exec_" are never compared against the graph's
        // variables.
        if (property.Name.rfind("Exec_", 0) == 0)
            continue;
        const auto variable = cached->second.find(property.Name);
        const std::string given = VariableTypeOf(property);
        // Every property is checked, so one group can report several missing or mistyped
        // variables.
        if (variable == cached->second.end())
            Fail(object, "graph " + aGroup.GraphName + " has no variable \"" + property.Name + "\"");
        else if (variable->second != given)
            Fail(object, "graph " + aGroup.GraphName + ": variable \"" + property.Name + "\" is " + variable->second +
                             ", the value a " + given);
    }
}

bool Compiler::Known(const std::string& anExtension, const std::string& aStem) const
{
    // myAssets maps an extension such as ".dds" to the set of file stems found. A missing
    // extension means no asset of that kind.
    const auto found = myAssets.find(anExtension);
    return found != myAssets.end() && found->second.count(aStem) != 0;
}

// Names a source gives that must resolve to files, checked only with an assets folder.
void Compiler::ResolveNames()
{
    // Without an assets folder there is nothing to resolve against, so none of the checks below
    // run.
    if (myOptions.myAssetsDir.empty())
        return;
    for (const auto& [name, material] : myResult.myLevel.Materials)
    {
        // All four texture slots are checked. An empty name means the slot is unused and is
        // skipped.
        for (const std::string& texture :
             {material.AlbedoTexture, material.NormalTexture, material.MaterialTexture, material.EffectsTexture})
        {
            if (!texture.empty() && !Known(".dds", texture))
                Fail("material \"" + name + "\"", "texture \"" + texture + "\" is no .dds file of the assets" +
                                                      DidYouMean(texture, AssetStems(".dds")));
        }
        // This fails both when the master is not a known material and when it names a material
        // defined in this level itself.
        if (!KnownMaterial(material.MasterMaterial) || myResult.myLevel.Materials.count(material.MasterMaterial) != 0)
            Fail("material \"" + name + "\"", "master \"" + material.MasterMaterial +
                                                  "\" is no material of the assets" +
                                                  DidYouMean(material.MasterMaterial, AssetStems(".json", "M_")));
    }
    for (const BinaryLevelPropertyGroup& group : myResult.myLevel.PropertyGroups)
    {
        // Variables are compared only once the graph itself resolves, so an unknown graph gets one
        // message, not one per property.
        if (!KnownGraph(group.GraphName))
            Fail("object \"" + myResult.myLevel.Entities[group.Entity].Name + "\"",
                 "graph \"" + group.GraphName + "\" is no script graph of the assets" +
                     DidYouMean(group.GraphName, GraphNames()));
        else
            CheckGraphVariables(group);
    }
    for (const BinaryLevelMesh& mesh : myResult.myLevel.StaticMeshes)
    {
        const std::string object = "object \"" + myResult.myLevel.Entities[mesh.Entity].Name + "\"";
        // Meshes named "SM_<short name>_Geo_..." are produced by this compile, not found among the
        // assets. With short name "L1", "SM_L1_Geo_7" is exempt from the .bm lookup.
        const bool generatedHere = mesh.ModelName.rfind("SM_" + myResult.myShortName + "_Geo_", 0) == 0;
        if (!generatedHere && !Known(".bm", mesh.ModelName))
            Fail(object, "model \"" + mesh.ModelName + "\" is no .bm file of the assets" +
                             DidYouMean(mesh.ModelName, AssetStems(".bm", "SM_")));
    }
}

// With anEntity set, only that entity's tags are checked, while every level-wide check below still
// runs. LevelFaults relies on this to compare fault lists with and without a trial tag.
void Compiler::CheckLevel(std::optional<std::size_t> anEntity)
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
        // myFactories is indexed in step with Entities.
        const std::string& factory = myFactories[index];
        const std::string name = "object \"" + entity.Name + "\"";
        if (factory == "Player")
        {
            ++players;
            // When several players exist, the last one is kept for the spawn-distance check; the
            // count still reports the error.
            player = &entity;
        }
        else if (factory == "Camera")
            ++cameras;
        else if (factory == "FreeCamera" && !myOptions.myMenuBackdrop)
            Fail(name, "a game level has no FreeCamera");
        if (!anEntity || *anEntity == index)
            CheckTags(index);
        if (factory == "Spawnpoint" || factory == "CheckpointTrigger")
        {
            // CheckpointIndexOf reports bad or missing index tags itself and returns nothing in
            // those cases, so such objects join neither map.
            const std::optional<int> checkpoint = CheckpointIndexOf(factory, Tags(entity.ActorTags), name);
            auto& list = factory == "Spawnpoint" ? spawns : checkpoints;
            // Spawnpoints and CheckpointTriggers have separate maps, so a spawn and a trigger may
            // share an index. A second object of the same kind and index fails, and the first one
            // stays in the map.
            if (checkpoint && !list.insert({*checkpoint, &entity}).second)
                Fail(name, "a second " + factory + " " + std::to_string(*checkpoint));
        }
    }
    if (myOptions.myMenuBackdrop)
    {
        if (players != 0 || !spawns.empty())
            Fail("", "a menu backdrop has no \"Player\" and no Spawnpoint");
    }
    else if (players != 1)
        Fail("", "a level has one \"Player\", this one " + std::to_string(players));
    // A game level needs exactly one Camera and a menu backdrop none. Two cameras in a game level
    // fail with the count 2.
    if (cameras != (myOptions.myMenuBackdrop ? 0 : 1))
        Fail("", std::string(myOptions.myMenuBackdrop ? "a menu backdrop has no" : "a level has one") +
                     " \"Camera\", this one " + std::to_string(cameras));
    // Spawnpoint 0 is where play starts. When a player exists, it must lie within 1 unit of the
    // player's position; with no player, only its presence is required.
    const auto spawn0 = spawns.find(0);
    if (spawn0 == spawns.end() && !myOptions.myMenuBackdrop)
        Fail("", "no Spawnpoint \"CheckpointIndex:0\"");
    else if (player && spawn0 != spawns.end() &&
             (spawn0->second->WorldMatrix.GetTranslation() - player->WorldMatrix.GetTranslation()).Length() > 1.0f)
        Fail("object \"" + spawn0->second->Name + "\"", "Spawnpoint 0 is not at the player");
    // These run after the loop because they scan all entities or need the collected checkpoint
    // map.
    CheckCheckpointPlaces(checkpoints);
    CheckFinalPickupGround();
    CheckWatchers();
    CheckAudioPairs();
    for (const auto& [index, entity] : checkpoints)
    {
        // Each CheckpointTrigger index needs a Spawnpoint of the same index.
        if (spawns.count(index) == 0)
            Fail("object \"" + entity->Name + "\"",
                 "CheckpointTrigger " + std::to_string(index) + " has no Spawnpoint");
    }
    for (const auto& [index, entity] : spawns)
    {
        // Spawnpoint 0 is exempt because it is the start, which no CheckpointTrigger leads to.
        if (index != 0 && checkpoints.count(index) == 0)
            Fail("object \"" + entity->Name + "\"",
                 "Spawnpoint " + std::to_string(index) + " has no CheckpointTrigger");
    }
}

// Whether aPoint lies within one of the entity's box colliders.
bool Compiler::InsideBoxes(std::uint32_t anEntity, const Vector3f& aPoint) const
{
    // Only boxes whose Entity is anEntity are tested, and an entity without boxes contains no
    // point.
    for (const BinaryLevelBox& box : myResult.myLevel.Boxes)
    {
        if (box.Entity != anEntity)
            continue;
        // The box's local transform is applied before the entity's world transform, giving the
        // box's placement in the world.
        const Matrix world = box.LocalMatrix * myResult.myLevel.Entities[anEntity].WorldMatrix;
        const Vector3f offset = aPoint - world.GetTranslation();
        // The offset from the box centre is projected on the box's three axes. A point exactly on
        // a face counts as inside.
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
    // The search starts 1 cm below the probe and reaches 500 cm down.
    constexpr float Ahead = 100.0f, Depth = 500.0f, Clear = 1.0f; // cm
    for (std::size_t index = 0; index < myResult.myLevel.Entities.size(); ++index)
    {
        if (myFactories[index] != "FinalPickup")
            continue;
        const BinaryLevelEntity& pickup = myResult.myLevel.Entities[index];
        Vector3f forward = pickup.WorldMatrix.GetForward();
        // Forward is normalised so that Ahead is a distance in cm whatever the matrix scale. The
        // 1e-6 floor avoids dividing by zero for a degenerate axis.
        forward = forward * (1.0f / std::max(forward.Length(), 1e-6f));
        const Vector3f probe = pickup.WorldMatrix.GetTranslation() + forward * Ahead;
        float ground = 0.0f;
        // A negative result means no layer-1 block top lies in that range. For a probe at y 200,
        // tops from y -300 to 199 qualify. The height written to ground is not used here.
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
        // The checkpoint counts as on a block when its height is within 1 of the block's top and
        // its x and z lie in the block's footprint, edges included.
        const bool onTop = std::any_of(myBlocks.begin(), myBlocks.end(), [&](const Block& aBlock) {
            return std::abs(aBlock.myMax.y - at.y) < 1.0f && at.x >= aBlock.myMin.x && at.x <= aBlock.myMax.x &&
                   at.z >= aBlock.myMin.z && at.z <= aBlock.myMax.z;
        });
        if (!onTop)
            Fail("object \"" + entity->Name + "\"",
                 "CheckpointTrigger " + std::to_string(index) + " is not on a block's top");
        // Every hazard whose box contains the checkpoint is reported, so one checkpoint can fail
        // several times.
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
        // IndexTag takes the last "EnemyIndex_" tag that converts to an integer, as the factory
        // does.
        const std::optional<Index> enemy = IndexTag(watcher.ActorTags, "EnemyIndex_");
        if (!enemy)
        {
            Fail(object, "a watcher needs an \"EnemyIndex_\" tag");
            continue;
        }
        // The map is keyed by the number, so "EnemyIndex_0" and "EnemyIndex_00" collide. The first
        // watcher keeps the entry.
        const auto [first, fresh] = watchers.emplace(enemy->myValue, std::make_pair(&watcher, enemy->myTag));
        // A duplicate still has its targets checked below.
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
            // A target belongs to this watcher when it is a PatrolTarget whose enemy index has the
            // same value.
            if (myFactories[other] != "PatrolTarget" || !targetEnemy || targetEnemy->myValue != enemy->myValue)
                continue;
            // Targets without a usable queue index are still counted, so the count check below
            // stays independent of queue errors.
            ++targets;
            const std::string targetObject = "object \"" + target.Name + "\"";
            const std::optional<Index> order = IndexTag(target.ActorTags, "QueueIndex_");
            if (!order)
                Fail(targetObject, "patrol target without a \"QueueIndex_\"");
            else if (const auto [taken, freshOrder] = queue.emplace(order->myValue, target.Name); !freshOrder)
                Fail(targetObject, "\"" + order->myTag + "\" is place " + std::to_string(order->myValue) +
                                       " in the watcher's queue to the game, as that of object \"" + taken->second +
                                       "\" is");
            // A negative island means the point lies on no nav triangle; such targets take no part
            // in the island count.
            const int island = NavIslandAt(target.WorldMatrix.GetTranslation());
            if (island < 0)
                Fail(targetObject, "patrol target inside no nav triangle (off the mesh or on an edge)");
            else
                islands.insert(island);
        }
        // None: the watcher guards its start; one would be a route to nowhere.
        if (targets == 1)
            Fail(object, "a watcher needs no patrol target or two or more, has 1");
        // Targets on two islands give size 2. Targets that lie on no triangle are not counted.
        if (islands.size() > 1)
            Fail(object, "the watcher's patrol targets lie on " + std::to_string(islands.size()) + " nav islands");
    }
}
} // namespace LevelCompiler
