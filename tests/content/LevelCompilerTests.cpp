#include "LevelCompiler.h"
#include "gameplay/population/FactoryRules.h"
#include "gameplay/population/GameObjectFactories.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <regex>
#include <set>
#include <string>

namespace
{
// The least a level needs around the blocks under test: player, camera and the first spawn point.
std::string Source(const std::string& someBlocks, const std::string& someExtraObjects = "")
{
    return R"({
  "Materials": {"MI_Tile": {"Master": "M_DeferredDefault", "Albedo": "T_Floor_C", "Tint": [1, 0.9, 0.8, 1]}},
  "Styles": {"Stone": {"Top": "MI_Tile", "Side": "M_DeferredDefault"}},
  "Blocks": [)" +
           someBlocks + R"(],
  "Objects": [
    {"Name": "Player", "At": [100, 0, 100], "Factory": "Player"},
    {"Name": "Camera", "At": [100, 200, -300], "Factory": "Camera"},
    {"Name": "Spawn0", "At": [100, 0, 100], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:0"]})" +
           someExtraObjects + R"(
  ]
})";
}

// A fault's line as "<file>: <reason>", its place taken out: empty when it gives none, as every
// fault of a source that parsed gives one.
std::string Placed(const std::string& anError)
{
    static const std::regex placed(R"(^([^:\n]+):[0-9]+:[0-9]+: ([^\n]*)\n)");
    std::smatch match;
    return std::regex_search(anError, match, placed) ? std::string(match[1]) + ": " + std::string(match[2]) : "";
}

LevelCompiler::CompiledLevel Compile(const std::string& aSource)
{
    return LevelCompiler::CompileText(aSource, "Fixtures/Test.level.json");
}

std::set<std::uint32_t> Islands(const BinaryNavMeshFileContents& aNavMesh)
{
    std::set<std::uint32_t> islands;
    for (const BinaryNavMeshTriangle& triangle : aNavMesh.Triangles)
        islands.insert(triangle.Island);
    return islands;
}

const char* Floor = R"({"Style": "Stone", "Min": [0, -100, 0], "Max": [1000, 0, 1000]})";

TEST(LevelCompiler, ABlockBecomesAMergedMeshABoxColliderAndErodedNavCells)
{
    const LevelCompiler::CompiledLevel level = Compile(Source(Floor));
    ASSERT_TRUE(level.Succeeded()) << level.myErrors.front();

    ASSERT_EQ(level.myModels.size(), 1u);
    const BinaryMeshFileContents& mesh = level.myModels[0];
    EXPECT_EQ(mesh.Name, "SM_Test_Geo_0");
    EXPECT_EQ(mesh.Vertices.size(), 24u);
    ASSERT_EQ(mesh.Submeshes.size(), 2u);
    EXPECT_EQ(mesh.Submeshes[0].Values[3], 6u);  // the top, slot 0
    EXPECT_EQ(mesh.Submeshes[1].Values[3], 30u); // five sides, slot 1
    EXPECT_EQ(mesh.Submeshes[1].Values[4], 1u);
    EXPECT_EQ(MeshFile::FindGeometryError(mesh), "");
    // The top's vertices face up, their UVs repeat every 200 cm of world.
    for (std::uint32_t i = 0; i < 6; ++i)
    {
        const BinaryMeshVertex& vertex = mesh.Vertices[mesh.Indices[i]];
        EXPECT_FLOAT_EQ(vertex.Position[1], 0.0f);
        EXPECT_NEAR(vertex.Normal[1], 1.0f, 1e-5f);
        EXPECT_NEAR(vertex.UV[0] * 200.0f, vertex.Position[0], 1e-2f);
    }

    // A static Geometry_0 entity draws it with the style's materials and collides as the block.
    const BinaryLevelFileContents& file = level.myLevel;
    ASSERT_EQ(file.StaticMeshes.size(), 1u);
    EXPECT_EQ(file.StaticMeshes[0].ModelName, "SM_Test_Geo_0");
    EXPECT_EQ(file.StaticMeshes[0].Materials, (std::vector<std::string>{"MI_Tile", "M_DeferredDefault"}));
    EXPECT_EQ(file.Entities[file.StaticMeshes[0].Entity].Name, "Geometry_0");
    EXPECT_EQ(file.Entities[file.StaticMeshes[0].Entity].BodyType, 1);
    ASSERT_EQ(file.Boxes.size(), 1u);
    EXPECT_FLOAT_EQ(file.Boxes[0].HalfExtents.x, 500.0f);
    EXPECT_FLOAT_EQ(file.Boxes[0].HalfExtents.y, 50.0f);
    EXPECT_FLOAT_EQ(file.Boxes[0].LocalMatrix(3, 1), -50.0f);
    EXPECT_FLOAT_EQ(file.Materials.at("MI_Tile").Tint.y, 0.9f);
    EXPECT_EQ(file.Materials.at("MI_Tile").EmissionStrength, BinaryLevelMaterial::Unset);

    // 20 x 20 cells of 50 cm less 100 cm all round: 16 x 16 cells, two triangles each, one island.
    EXPECT_EQ(level.myNavMesh.Triangles.size(), 16u * 16u * 2u);
    EXPECT_EQ(Islands(level.myNavMesh).size(), 1u);
    EXPECT_EQ(level.myNavMesh.Vertices.size(), 17u * 17u); // shared between neighbours
    for (const auto& vertex : level.myNavMesh.Vertices)
    {
        EXPECT_GE(vertex[0], 100.0f);
        EXPECT_LE(vertex[0], 900.0f);
        EXPECT_FLOAT_EQ(vertex[1], 0.0f);
    }
}

TEST(LevelCompiler, NavCellsSplitByHeightAndByWallsAndDropUnderLowCeilings)
{
    const struct
    {
        const char* myCase;
        std::string myBlocks;
        std::size_t myIslands;
        std::size_t myTriangles;
    } cases[] = {
        // A second floor 200 cm up beside the first: no shared vertices, two islands.
        {"two heights", std::string(Floor) + R"(, {"Style": "Stone", "Min": [1000, 100, 0], "Max": [2000, 200, 1000]})",
         2, 2 * 16 * 16 * 2},
        // A wall across the floor: cells under it go, the erosion widens the cut, two islands.
        {"wall cutting the floor", R"({"Style": "Stone", "Min": [0, -100, 0], "Max": [2000, 0, 1000]},
           {"Style": "Stone", "Min": [950, 0, 0], "Max": [1050, 300, 1000], "Nav": false})",
         2, 2 * 15 * 16 * 2},
        // A slab 500 cm up covers the whole floor: nothing a watcher can stand under; the slab's
        // own top stays.
        {"low ceiling", std::string(Floor) + R"(, {"Style": "Stone", "Min": [0, 500, 0], "Max": [1000, 550, 1000]})", 1,
         16 * 16 * 2},
        // The same slab at 700 cm leaves room under it.
        {"high ceiling", std::string(Floor) + R"(, {"Style": "Stone", "Min": [0, 700, 0], "Max": [1000, 750, 1000]})",
         2, 2 * 16 * 16 * 2},
        // Repeat/Step: three stones 150 cm apart, each too small to survive the erosion alone.
        {"repeated stones", std::string(Floor) + R"(, {"Style": "Stone", "Min": [2000, -100, 0], "Max": [2100, 0, 100],
           "Repeat": 3, "Step": [150, 0, 0]})",
         1, 16 * 16 * 2},
    };
    for (const auto& testCase : cases)
    {
        const LevelCompiler::CompiledLevel level = Compile(Source(testCase.myBlocks));
        ASSERT_TRUE(level.Succeeded()) << testCase.myCase << ": " << level.myErrors.front();
        EXPECT_EQ(Islands(level.myNavMesh).size(), testCase.myIslands) << testCase.myCase;
        EXPECT_EQ(level.myNavMesh.Triangles.size(), testCase.myTriangles) << testCase.myCase;
    }
}

TEST(LevelCompiler, BlocksMergePerStyleAndFortyMetreCell)
{
    const std::string blocks = std::string(Floor) + R"(,
      {"Style": "Stone", "Min": [1000, -100, 0], "Max": [2000, 0, 1000]},
      {"Style": "Stone", "Min": [5000, -100, 0], "Max": [6000, 0, 1000]},
      {"Style": "Metal", "Min": [0, 0, 0], "Max": [100, 100, 100], "Rotation": [0, 45, 0]})";
    std::string source = Source(blocks);
    source.replace(source.find("\"Styles\": {"), 11, R"("Styles": {"Metal": {"Top": "M_Metal", "Side": "M_Metal"}, )");
    const LevelCompiler::CompiledLevel level = Compile(source);
    ASSERT_TRUE(level.Succeeded()) << level.myErrors.front();
    ASSERT_EQ(level.myModels.size(), 3u);
    std::multiset<std::size_t> vertexCounts;
    for (const BinaryMeshFileContents& model : level.myModels)
        vertexCounts.insert(model.Vertices.size());
    EXPECT_EQ(vertexCounts, (std::multiset<std::size_t>{24, 24, 48}));
    EXPECT_EQ(level.myLevel.Boxes.size(), 4u); // one collider per block
    // The turned block's top still faces up.
    const BinaryMeshFileContents& metal = level.myModels[0];
    EXPECT_NEAR(metal.Vertices[metal.Indices[0]].Normal[1], 1.0f, 1e-5f);
}

TEST(LevelCompiler, ObjectsCarryFactoryTagsGraphVarsByLiteralLightsAndBounds)
{
    const std::string objects = R"(,
    {"Name": "Lever1", "At": [300, 0, 300], "Rotation": [0, 90, 0], "Factory": "Lever",
     "Bounds": [{"Box": [50, 100, 50], "At": [0, 100, 0]}],
     "Graphs": [{"Name": "SG_Lever_Platform", "Vars": {"PlatformIndex": 1, "Duration": 3.0, "Offset": [0, 450, 0],
                 "Label": "lift", "Loop": false}}]},
    {"Name": "Platform1", "At": [300, 0, 600], "Factory": "MovingPlatform", "ActorTags": ["Index_1", "IncrementLever"],
     "Bounds": [{"Box": [100, 20, 100]}]},
    {"Name": "Sun", "At": [0, 5000, 0], "Rotation": [50, 30, 0], "Light": {"Kind": "Directional", "Intensity": 2.5, "Shadows": true}},
    {"Name": "Speakers", "At": [0, 0, 800], "Model": "SM_Speakers", "Materials": ["M_Prop_Speaker"], "Body": "Static",
     "Colliders": [{"Sphere": 80}, {"Capsule": [30, 60]}]},
    {"Name": "Swatch", "At": [500, 50, 500], "Rotation": [0, 90, 0], "Scale": [100, 200, 50], "Model": "SM_Cube", "Materials": ["M_A"]})";
    const LevelCompiler::CompiledLevel level = Compile(Source(Floor, objects));
    ASSERT_TRUE(level.Succeeded()) << level.myErrors.front();
    const BinaryLevelFileContents& file = level.myLevel;
    const BinaryLevelEntity* lever = nullptr;
    const BinaryLevelEntity* platform = nullptr;
    for (const BinaryLevelEntity& entity : file.Entities)
    {
        if (entity.Name == "Lever1")
            lever = &entity;
        if (entity.Name == "Platform1")
            platform = &entity;
    }
    ASSERT_NE(lever, nullptr);
    ASSERT_NE(platform, nullptr);
    EXPECT_EQ(lever->ActorTags, (std::vector<std::string>{"Factory: Lever"}));
    EXPECT_EQ(platform->ActorTags, (std::vector<std::string>{"Factory: MovingPlatform", "Index_1", "IncrementLever"}));
    EXPECT_NEAR(lever->WorldMatrix.GetForward().x, 1.0f, 1e-5f); // yaw 90 faces +x
    const BinaryLevelEntity& swatch = file.Entities[file.StaticMeshes[1].Entity];
    ASSERT_EQ(swatch.Name, "Swatch");
    EXPECT_NEAR(swatch.WorldMatrix.GetForward().x, 50.0f, 1e-3f); // scaled along its own axes, then turned
    EXPECT_NEAR(swatch.WorldMatrix.GetUp().y, 200.0f, 1e-3f);
    EXPECT_NEAR(swatch.WorldMatrix.GetRight().z, -100.0f, 1e-3f);
    EXPECT_NEAR(swatch.WorldMatrix.GetTranslation().x, 500.0f, 1e-3f);
    ASSERT_EQ(file.PropertyGroups.size(), 1u);
    std::map<std::string, std::pair<std::int32_t, std::uint32_t>> kinds;
    for (const BinaryLevelProperty& property : file.PropertyGroups[0].Properties)
        kinds[property.Name] = {property.Count, property.Type};
    EXPECT_EQ(kinds["PlatformIndex"].second, static_cast<std::uint32_t>(BinaryLevelPropertyType::Int));
    EXPECT_EQ(kinds["Duration"].second, static_cast<std::uint32_t>(BinaryLevelPropertyType::Float));
    EXPECT_EQ(kinds["Offset"].second, static_cast<std::uint32_t>(BinaryLevelPropertyType::Vector3));
    EXPECT_EQ(kinds["Label"].second, static_cast<std::uint32_t>(BinaryLevelPropertyType::Text));
    EXPECT_EQ(kinds["Loop"].second, static_cast<std::uint32_t>(BinaryLevelPropertyType::Bool));
    ASSERT_EQ(file.DirectionalLights.size(), 1u);
    EXPECT_EQ(file.DirectionalLights[0].CastShadows, 1);
    EXPECT_EQ(file.Spheres.size(), 1u);
    EXPECT_EQ(file.Capsules.size(), 1u);
    EXPECT_EQ(file.Boxes.size(), 3u); // the lever's and platform's bounds and the floor block
}

// A factory sees only its object's "ActorTags"; "Tags" are the object's own, for graphs to find it
// by. Under "Tags", a word of each kind each row of the factories' table reads is refused with one
// line at its place there: on an object that lacks it, as belonging under "ActorTags" (with what the
// level would then still lack), and beside the same word under "ActorTags", as doing nothing; a word
// only a graph looks up, or one only another factory reads, builds.
TEST(LevelCompiler, AFactorysWordUnderTagsIsRefusedAtItsPlaceAndAGraphsWordBuilds)
{
    // "<line>:<column>" of a byte offset.
    const auto place = [](const std::string& aText, std::size_t anOffset) {
        const std::size_t lineStart = aText.rfind('\n', anOffset - 1) + 1;
        return std::to_string(std::count(aText.begin(), aText.begin() + anOffset, '\n') + 1) + ":" +
               std::to_string(anOffset - lineStart + 1);
    };
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    int refused = 0;
    std::set<std::string> stillFailing;
    for (int i = 0; i < count; ++i)
    {
        const GameObjectFactoryEntry& row = table[i];
        const FactoryLevelFacts& facts = row.myFacts;
        // A word of each kind the row declares, as an author writes it.
        std::vector<std::string> words;
        for (const FactoryNumberTag& number : facts.myNumberTags)
            words.push_back(std::string(number.myPrefix) + "1");
        for (const FactoryTagWord& word : facts.myWords)
        {
            const std::string_view written = word.myWord;
            words.push_back(std::string(written) + (written.ends_with(":") || written.ends_with("_") ? "1" : ""));
        }
        if (!facts.mySkills.empty())
            words.push_back("Skill:" + std::string(facts.mySkills.front()));
        if (facts.myReadsScriptTags)
            words.push_back("Script:SG_Tour_Flow");
        for (const FactoryKeyTag& key : facts.myKeyTags)
            words.push_back(std::string(key.myKey) + ": x");
        if (facts.myReadsKeyValues && facts.myKeyTags.empty())
            words.push_back(std::string(FactoryTags::SceneIdKey) + ": Level2Loading");
        if (facts.myReadsEveryTag)
        {
            words.push_back(std::string(FactoryTags::EventPrefix) + "EXIT_SCENE");
            words.push_back(std::string(FactoryTags::TriggerEvents[0]));
        }
        for (const std::string& word : words)
        {
            for (const bool alsoActorTag : {false, true})
            {
                const std::string actorTags = alsoActorTag ? "\"ActorTags\": [\"" + word + "\"], " : "";
                const std::string source =
                    Source(Floor, ",\n    {\"Name\": \"Thing\", \"At\": [500, 0, 500], \"Factory\": \"" +
                                      std::string(row.myFactoryID) + "\", \"Bounds\": [{\"Sphere\": 50}], " +
                                      actorTags + "\"Tags\": [\"Gate\", \"" + word + "\"]}");
                const LevelCompiler::CompiledLevel level = Compile(source);
                // The object may lack what its factory needs; one line stands at the word.
                const std::string at = "Fixtures/Test.level.json:" + place(source, source.rfind(", \"" + word) + 2) +
                                       ": object \"Thing\": \"" + word + "\" ";
                std::vector<std::string> there;
                for (const std::string& error : level.myErrors)
                {
                    if (error.starts_with(at))
                        there.push_back(error.substr(at.size(), error.find('\n') - at.size()));
                }
                ASSERT_EQ(there.size(), 1u) << row.myFactoryID << " " << word << (alsoActorTag ? " twice" : "")
                                            << (level.myErrors.empty() ? "" : "\n" + level.myErrors[0]);
                const std::string belongs = "belongs under \"ActorTags\": the " + std::string(row.myFactoryID) +
                                            " reads it there, never under \"Tags\"";
                if (alsoActorTag)
                    EXPECT_EQ(there[0], "does nothing under \"Tags\": the " + std::string(row.myFactoryID) +
                                            " reads it under \"ActorTags\", which holds it already; remove it from "
                                            "\"Tags\"");
                else if (there[0] != belongs)
                {
                    // What the object then still lacks, with the word where its factory reads it; or,
                    // when the word mends nothing there, what it would break.
                    const bool still = there[0].starts_with(belongs + "; moved there, the level would still fail (") &&
                                       there[0].ends_with(")");
                    const bool breaks =
                        there[0].starts_with("does nothing under \"Tags\"; moved under \"ActorTags\", "
                                             "where the " +
                                             std::string(row.myFactoryID) + " reads it, it would fail the level (") &&
                        there[0].ends_with("): remove it from \"Tags\"");
                    EXPECT_TRUE(still || breaks) << there[0];
                    stillFailing.insert(row.myFactoryID + (" " + there[0]));
                }
                ++refused;
            }
        }
    }
    EXPECT_EQ(stillFailing.count("CheckpointTrigger belongs under \"ActorTags\": the CheckpointTrigger reads it there, "
                                 "never under \"Tags\"; moved there, the level would still fail (CheckpointTrigger 1 "
                                 "has no Spawnpoint)"),
              1u);
    EXPECT_GT(refused, 40);
    // Tags a graph looks up, which the object's factory does not read: the lever graph finds its
    // platform by "MovingPlatform" and the index its name ends in.
    const char* builds[] = {
        R"({"Name": "Lever_1", "At": [300, 0, 300], "Factory": "Lever", "Bounds": [{"Box": [50, 100, 50]}],
     "Graphs": [{"Name": "SG_Lever_Platform", "Vars": {"PlatformIndex": 1}}]},
    {"Name": "Platform_1", "At": [300, 0, 600], "Factory": "MovingPlatform", "ActorTags": ["Index_1", "IncrementLever"],
     "Tags": ["MovingPlatform", "Gate"], "Bounds": [{"Box": [100, 20, 100]}]})",
        // A word the event trigger would take whole, but for no event it posts.
        R"({"Name": "Pad", "At": [500, 0, 500], "Factory": "EventTrigger", "ActorTags": ["Event:EXIT_SCENE"],
     "Tags": ["Gate"], "Bounds": [{"Sphere": 50}]})",
        // "Key: value", but no key the factory acts on.
        R"({"Name": "Exit", "At": [500, 0, 500], "Factory": "LevelExit", "ActorTags": ["SceneID: Level2Loading"],
     "Tags": ["Door: North"], "Bounds": [{"Sphere": 50}]})",
        R"({"Name": "Dummy", "At": [500, 0, 500], "Factory": "AnimatedObject",
     "ActorTags": ["Model: SK_TestDummy", "Animation: A_TestDummy_Sway"], "Tags": ["Door: North"]})",
        // Another factory's word.
        R"({"Name": "Lever", "At": [500, 0, 500], "Factory": "Lever", "Tags": ["IncrementLever", "Fade_In"],
     "Bounds": [{"Box": [50, 100, 50]}]})",
    };
    for (const char* objects : builds)
    {
        const LevelCompiler::CompiledLevel level = Compile(Source(Floor, std::string(",\n    ") + objects));
        EXPECT_TRUE(level.Succeeded()) << objects << "\n" << (level.myErrors.empty() ? "" : level.myErrors[0]);
    }
}

// The words a row declares, each with the values it is tried with: the one its object is built
// with, another naming something of the game, and one naming nothing the game has or can use (no
// third for a waypoint's type, which names nothing the compiler looks up); none for a word alone.
struct RowWord
{
    std::string myWritten;  // "Script:", "Fade_In"
    std::string myCompared; // "Script"
    std::vector<std::string> myValues;
    bool myIsIndex = false;
};
std::vector<RowWord> WordsOfRow(const FactoryLevelFacts& someFacts)
{
    std::vector<RowWord> words;
    for (const FactoryNumberTag& number : someFacts.myNumberTags)
        words.push_back({number.myPrefix, number.myPrefix, {"1", "2", number.myIsFloat ? "0" : "-1"}, true});
    const std::map<std::string, std::vector<std::string>> values = {
        {"emitter", {"PES_LandPuff", "PES_GlitterTrail", "PES_Nope"}},
        {"line", {"Guards", "FirstCrystal", "Nope"}},
        {"event", {"ClockChime", "ThrobbingClock", "Nope"}},
        {"index", {"2", "7", "-1"}},
        {"type", {"Gate", "Door"}}};
    for (const FactoryTagWord& word : someFacts.myWords)
    {
        const std::string written = word.myWord;
        const auto value = word.myValue ? values.find(word.myValue) : values.end();
        EXPECT_TRUE(!word.myValue || value != values.end())
            << "no values for \"" << written << "<" << word.myValue << ">\"";
        words.push_back({written, written.substr(0, word.myCompared == 0 ? written.size() : word.myCompared),
                         value == values.end() ? std::vector<std::string>{} : value->second, word.myValueIsIndex});
    }
    if (!someFacts.mySkills.empty())
    {
        for (const std::string_view skill : {"Slide", "AirKick"})
            EXPECT_NE(std::find(someFacts.mySkills.begin(), someFacts.mySkills.end(), skill), someFacts.mySkills.end());
        words.push_back({"Skill:", "Skill", {"Slide", "AirKick", "Nope"}});
    }
    if (someFacts.myReadsScriptTags)
        words.push_back({"Script:", "Script", {"SG_Tour_Flow", "SG_Gate", "SG_Nope"}});
    const std::map<FactoryTagValue, std::vector<std::string>> keyValues = {
        {FactoryTagValue::AnimatedModel, {" SK_TestDummy", " SK_Player", " SK_Nope"}},
        {FactoryTagValue::Animation, {" A_TestDummy_Sway", " A_TestDummy_Bow", " A_Nope"}},
        {FactoryTagValue::Material, {" M_Cube", " M_Chest", " M_Nope"}},
        {FactoryTagValue::Boolean, {" true", " false", " maybe"}}};
    for (const FactoryKeyTag& key : someFacts.myKeyTags)
        words.push_back({std::string(key.myKey) + ":", std::string(key.myKey) + ":", keyValues.at(key.myValue)});
    if (someFacts.myReadsKeyValues && someFacts.myKeyTags.empty())
        words.push_back({std::string(FactoryTags::SceneIdKey) + ":",
                         std::string(FactoryTags::SceneIdKey) + ":",
                         {" Level2Loading", " Level3Loading", "Nope"}});
    if (someFacts.myReadsEveryTag)
    {
        words.push_back({std::string(FactoryTags::EventPrefix),
                         std::string(FactoryTags::EventPrefix),
                         {"EXIT_SCENE", "EXIT_GAME", "NOPE"}});
        words.push_back({"EXIT_SCENE", "EXIT_SCENE", {}});
        words.push_back({"EXIT_GAME", "EXIT_GAME", {}});
    }
    return words;
}

// Each word of the row with each of its values, and tags that begin as one does without being it:
// the beginning the factory compares with more after it, the word with more before its colon or
// underscore.
struct TriedTag
{
    std::string myTag;
    const char* myKind; // "word" or "begins like"
};
std::vector<TriedTag> TagsToTry(const std::vector<RowWord>& someWords)
{
    std::vector<TriedTag> tags;
    for (const RowWord& word : someWords)
    {
        if (word.myValues.empty())
            tags.push_back({word.myWritten, "word"});
        for (const std::string& value : word.myValues)
            tags.push_back({word.myWritten + value, "word"});
        const std::string value = word.myValues.empty() ? "" : word.myValues.front();
        // For a word taking a text, the beginning with more after it is the word's own.
        if (value.empty() || word.myIsIndex || word.myCompared != word.myWritten)
            tags.push_back({word.myCompared + "Zone", "begins like"});
        if (!value.empty())
            tags.push_back(
                {word.myWritten.substr(0, word.myWritten.size() - 1) + "Zone" + word.myWritten.back() + value,
                 "begins like"});
    }
    return tags;
}

// What makes each factory's object build beyond the words under test: its tags, and the objects it
// needs beside it.
struct Building
{
    std::vector<std::string> myActorTags;
    std::string myOthers;
};
const std::map<std::string, Building> BuildingTags = {
    {"AnimatedObject", {{"Model: SK_TestDummy", "Animation: A_TestDummy_Sway"}}},
    // An audio source sounds only with a trigger of its index, and a trigger's index needs a source.
    {"AudioSource",
     {{"TriggerIndex_1", "Event:ClockChime"},
      R"({"Name": "Pair", "At": [700, 0, 700], "Factory": "AudioTrigger", "ActorTags": ["TriggerIndex_1",
     "2DSound:Guards"], "Bounds": [{"Sphere": 50}]})"}},
    {"AudioTrigger",
     {{"TriggerIndex_1", "2DSound:Guards"},
      R"({"Name": "Pair", "At": [700, 0, 700], "Factory": "AudioSource", "ActorTags": ["TriggerIndex_1",
     "Event:ClockChime"]})"}},
    // A checkpoint is a trigger and a spawn point of one index.
    {"CheckpointTrigger",
     {{"CheckpointIndex:2"},
      R"({"Name": "Pair", "At": [700, 0, 700], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:2"]})"}},
    {"Spawnpoint",
     {{"CheckpointIndex:2"},
      R"({"Name": "Pair", "At": [700, 0, 700], "Factory": "CheckpointTrigger", "ActorTags": ["CheckpointIndex:2"],
     "Bounds": [{"Box": [50, 50, 50]}]})"}},
    {"Chrystal", {{"Skill:Slide"}}},
    {"EventTrigger", {{"Event:EXIT_SCENE"}}},
    {"LevelExit", {{"SceneID: Level2Loading"}}},
    {"PatrollingWatcher", {{"EnemyIndex_1"}}},
    {"SwingingAxe", {{"MaxAngle_1", "Milliseconds_1"}}},
};

// The rule on a factory's word under "Tags" sends no author in a circle. Each word each row of the
// factories' table declares, with a value the object is built with, another and one naming nothing,
// and each tag beginning as one does, is put under "Tags" of that factory's object, built with the
// least it needs and again carrying every word of its row: a word is refused with a line saying to
// move it under "ActorTags" or to remove it, and the line followed as written, the object's other
// tags kept, builds without a line; a tag the factory would misread among its actor tags builds with
// one note saying so and to rename it, and renamed it builds without one; any other tag builds
// without a line. So no tag is refused in both lists, and no advice followed is refused in turn.
TEST(LevelCompiler, NoAdviceOnAFactorysWordUnderTagsIsRefusedWhenFollowed)
{
    const auto list = [](const std::vector<std::string>& someTags) {
        std::string text;
        for (const std::string& tag : someTags)
            text += (text.empty() ? "\"" : ", \"") + tag + "\"";
        return "[" + text + "]";
    };
    const auto compile = [&](const std::string& aFactory, const std::vector<std::string>& someActorTags,
                             const std::vector<std::string>& someTags) {
        const auto building = BuildingTags.find(aFactory);
        const std::string others = building == BuildingTags.end() || building->second.myOthers.empty()
                                       ? ""
                                       : ",\n    " + building->second.myOthers;
        return LevelCompiler::CompileText(
            Source(Floor, others + ",\n    {\"Name\": \"Thing\", \"At\": [500, 0, 500], \"Factory\": \"" + aFactory +
                              "\", \"Bounds\": [{\"Sphere\": 50}], \"ActorTags\": " + list(someActorTags) +
                              ", \"Tags\": " + list(someTags) + "}"),
            "Fixtures/Test.level.json", {VIMO_ASSETS_DIR});
    };
    const auto lines = [](const LevelCompiler::CompiledLevel& aLevel) {
        std::string text;
        for (const std::string& line : aLevel.myErrors)
            text += "\nerror " + line.substr(0, line.find('\n'));
        for (const std::string& line : aLevel.myNotes)
            text += "\nnote " + line.substr(0, line.find('\n'));
        return text;
    };
    // The line's text after its place.
    const auto reason = [](const std::string& aLine) {
        const std::size_t end = aLine.find('\n');
        const std::size_t start = aLine.find(": ");
        return aLine.substr(start + 2, end - start - 2);
    };
    int count = 0;
    const GameObjectFactoryEntry* table = GetGameObjectFactoryTable(count);
    std::map<FactoryTagUse, int> tried;
    std::map<std::string, std::string> followed; // "<factory> <base> <tag>" -> "moved" or "removed"
    for (int i = 0; i < count; ++i)
    {
        const GameObjectFactoryEntry& row = table[i];
        const FactoryLevelFacts& facts = row.myFacts;
        const std::string factory = row.myFactoryID;
        const std::vector<RowWord> words = WordsOfRow(facts);
        if (words.empty())
            continue;
        const auto building = BuildingTags.find(factory);
        const std::vector<std::string> least =
            building == BuildingTags.end() ? std::vector<std::string>{} : building->second.myActorTags;
        // The object carrying every word of its row, with the value it is built with.
        std::vector<std::string> full = least;
        for (const RowWord& word : words)
        {
            const std::string tag = word.myWritten + (word.myValues.empty() ? "" : word.myValues.front());
            const std::string carried = FactoryReadingOf(facts, tag).myWord;
            if (std::none_of(full.begin(), full.end(), [&](const std::string& anOther) {
                    return FactoryReadingOf(facts, anOther).myWord == carried;
                }))
                full.push_back(tag);
        }
        for (const auto& [baseName, base] : {std::pair{"least", least}, std::pair{"full", full}})
        {
            {
                const LevelCompiler::CompiledLevel alone = compile(factory, base, {"Gate"});
                ASSERT_TRUE(alone.Succeeded() && alone.myNotes.empty()) << factory << " " << baseName << lines(alone);
            }
            for (const TriedTag& one : TagsToTry(words))
            {
                // What begins like a word is read alike whatever else the object carries.
                if (std::string(one.myKind) != "word" && std::string(baseName) == "full")
                    continue;
                const std::string& tag = one.myTag;
                SCOPED_TRACE(factory + " " + baseName + " " + one.myKind + " \"" + tag + "\"");
                const FactoryTagReading reading = FactoryReadingOf(facts, tag);
                ++tried[reading.myUse];
                // A word of the row as written is its own; a tag beginning as one is not.
                EXPECT_EQ(reading.myUse == FactoryTagUse::Own, std::string(one.myKind) == "word");
                const LevelCompiler::CompiledLevel first = compile(factory, base, {"Gate", tag});
                const std::string quoted = "object \"Thing\": \"" + tag + "\" ";
                std::vector<std::string> actorTags = base;
                std::vector<std::string> tags = {"Gate"};
                if (reading.myUse == FactoryTagUse::Own)
                {
                    ASSERT_EQ(first.myErrors.size(), 1u) << lines(first);
                    ASSERT_TRUE(first.myNotes.empty()) << lines(first);
                    const std::string line = reason(first.myErrors[0]);
                    std::string& how = followed[factory + " " + baseName + " " + tag];
                    if (line == quoted + "belongs under \"ActorTags\": the " + factory +
                                    " reads it there, never under \"Tags\"")
                    {
                        actorTags.push_back(tag);
                        how = "moved";
                    }
                    else if (line.starts_with(quoted + "does nothing under \"Tags\"") &&
                             line.ends_with("remove it from \"Tags\"") &&
                             (line.find("moved under \"ActorTags\", where the " + factory +
                                        " reads it, it would fail the level (") != std::string::npos ||
                              line.find("the " + factory + " reads it under \"ActorTags\", which holds it already") !=
                                  std::string::npos))
                        how = "removed";
                    else
                        ADD_FAILURE() << "no advice: " << line;
                }
                else if (reading.myUse == FactoryTagUse::Misread)
                {
                    ASSERT_TRUE(first.Succeeded()) << lines(first);
                    ASSERT_EQ(first.myNotes.size(), 1u) << lines(first);
                    EXPECT_EQ(reason(first.myNotes[0]),
                              quoted + "builds under \"Tags\", but would be misread under \"ActorTags\": the " +
                                  factory + " takes a tag beginning \"" + reading.myCompared + "\" for its \"" +
                                  reading.myWord + "\"; rename it")
                        << lines(first);
                    // Renamed, as a graph then finds it.
                    tags.push_back("Tag" + tag);
                }
                else
                {
                    EXPECT_TRUE(first.Succeeded() && first.myNotes.empty()) << lines(first);
                    continue;
                }
                const LevelCompiler::CompiledLevel again = compile(factory, actorTags, tags);
                EXPECT_TRUE(again.Succeeded() && again.myNotes.empty()) << "followed: " << lines(first) << lines(again);
            }
        }
    }
    EXPECT_GT(tried[FactoryTagUse::Own], 150);
    EXPECT_GT(tried[FactoryTagUse::Misread], 10);
    EXPECT_GT(tried[FactoryTagUse::None], 10);
    const auto howMany = [&](const char* aHow) {
        return std::count_if(followed.begin(), followed.end(), [&](const auto& aTry) { return aTry.second == aHow; });
    };
    EXPECT_GT(howMany("moved"), 20);
    EXPECT_GT(howMany("removed"), 60);
    // A word beside one of its kind the factory reads instead, or naming nothing, is not sent under
    // "ActorTags".
    for (const char* word : {"MovingPlatform full Index_2", "Waypoint full Type_Door",
                             "ActivatableTrigger full Type_Door", "AudioTrigger least 2DSound:FirstCrystal",
                             "CheckpointTrigger least CheckpointIndex:7", "Spawnpoint least CheckpointIndex:7",
                             "LevelExit least SceneID:Nope", "ParticleSystem least EmitterName:PES_Nope",
                             "AnimatedObject least Model: SK_Player", "SwingingAxe least MaxAngle_0"})
        EXPECT_EQ(followed[word], "removed") << word;
    // One that does what it says there is.
    for (const char* word : {"MovingPlatform least Index_2", "ParticleSystem full EmitterName:PES_GlitterTrail",
                             "AudioTrigger least Fade_In", "ActivatableTrigger full Script:SG_Gate"})
        EXPECT_EQ(followed[word], "moved") << word;
    for (const char* tag :
         {"ActivatableTrigger least ScriptZone", "AudioTrigger least 2DZone", "Chrystal least SkillZone"})
        EXPECT_EQ(followed.count(tag), 0u) << tag;
}

TEST(LevelCompiler, CatchAddsAHazardFloorUnderTheLevel)
{
    std::string source = Source(Floor);
    source.insert(1, R"("Catch": -2000, )");
    const LevelCompiler::CompiledLevel level = Compile(source);
    ASSERT_TRUE(level.Succeeded()) << level.myErrors.front();
    const BinaryLevelFileContents& file = level.myLevel;
    const BinaryLevelEntity& catchFloor = file.Entities.back();
    EXPECT_EQ(catchFloor.Name, "CatchFloor");
    EXPECT_EQ(catchFloor.ActorTags, (std::vector<std::string>{"Factory: HazardFloorNoGlow"}));
    EXPECT_FLOAT_EQ(catchFloor.WorldMatrix.GetTranslation().y, -2000.0f);
    const BinaryLevelBox& box = file.Boxes.back();
    EXPECT_EQ(&file.Entities[box.Entity], &catchFloor);
    EXPECT_GT(box.HalfExtents.x, 500.0f); // reaches past every edge
}

TEST(LevelCompiler, TheSameSourceGivesTheSameBytes)
{
    const std::string source =
        Source(std::string(Floor) + R"(, {"Style": "Stone", "Min": [1000, 100, 0], "Max": [2000, 200, 1000]})");
    const auto first = LevelCompiler::OutputFiles(Compile(source));
    const auto second = LevelCompiler::OutputFiles(Compile(source));
    ASSERT_EQ(first.size(), 3u); // level, nav mesh, one model
    EXPECT_EQ(first[0].first, std::filesystem::path("Levels/UE_Test_Level.bl"));
    EXPECT_EQ(first[1].first, std::filesystem::path("NavMeshes/NM_Test.bnm"));
    EXPECT_EQ(first[2].first, std::filesystem::path("Models/SM_Test_Geo_0.bm"));
    EXPECT_EQ(first, second);
}

std::string Watcher(const std::string& aName, int anIndex)
{
    return R"(, {"Name": ")" + aName +
           R"(", "At": [500, 0, 500], "Factory": "PatrollingWatcher", "ActorTags": ["EnemyIndex_)" +
           std::to_string(anIndex) + R"(", "Cyclic"]})";
}

std::string Target(const std::string& aName, int anEnemy, int aQueue, float anX, float aZ)
{
    return R"(, {"Name": ")" + aName + R"(", "At": [)" + std::to_string(anX) + ", 0, " + std::to_string(aZ) +
           R"(], "Factory": "PatrolTarget", "ActorTags": ["EnemyIndex_)" + std::to_string(anEnemy) +
           R"(", "QueueIndex_)" + std::to_string(aQueue) + R"("]})";
}

TEST(LevelCompiler, AWatcherPatrolsTargetsInsideOneIsland)
{
    const LevelCompiler::CompiledLevel level =
        Compile(Source(Floor, Watcher("Watcher", 0) + Target("T0", 0, 0, 310, 330) + Target("T1", 0, 1, 610, 630) +
                                  Target("T2", 0, 2, 810, 130) + Watcher("Guard", 1)));
    ASSERT_TRUE(level.Succeeded()) << level.myErrors.front(); // the guard without targets stands at its start
    // The same targets across two islands are refused.
    const std::string raised =
        std::string(Floor) + R"(, {"Style": "Stone", "Min": [1000, 100, 0], "Max": [2000, 200, 1000]})";
    const LevelCompiler::CompiledLevel split = Compile(Source(
        raised, Watcher("Watcher", 0) + Target("T0", 0, 0, 310, 330) + R"(, {"Name": "T1", "At": [1510, 200, 530],
            "Factory": "PatrolTarget", "ActorTags": ["EnemyIndex_0", "QueueIndex_1"]})"));
    ASSERT_FALSE(split.Succeeded());
    EXPECT_NE(split.myErrors.front().find("object \"Watcher\": the watcher's patrol targets lie on 2 nav islands"),
              std::string::npos)
        << split.myErrors.front();
}

TEST(LevelCompiler, BrokenSourcesFailNamingFileObjectAndFault)
{
    const std::string player = R"({"Name": "Player", "At": [100, 0, 100], "Factory": "Player"},
    {"Name": "Camera", "At": [100, 200, -300], "Factory": "Camera"})";
    const auto level = [&](const std::string& someObjects) {
        return R"({"Styles": {"Stone": {"Top": "M_A", "Side": "M_B"}}, "Blocks": [)" + std::string(Floor) +
               R"(], "Objects": [)" + player + someObjects + "]}";
    };
    const std::string spawn =
        R"(, {"Name": "Spawn0", "At": [100, 0, 100], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:0"]})";
    const struct
    {
        const char* myCase;
        std::string mySource;
        std::string myMessage;
    } cases[] = {
        {"not json", "{\"Blocks\": [", "Fixtures/Test.level.json:1:13: not valid json: Invalid value."},
        {"no spawn index", level(R"(, {"Name": "Spawn0", "At": [100, 0, 100], "Factory": "Spawnpoint"})"),
         "Fixtures/Test.level.json:2:79: object \"Spawn0\": has no \"CheckpointIndex:N\" tag"},
        {"no spawn 0", level(""), "Fixtures/Test.level.json:1:2: no Spawnpoint \"CheckpointIndex:0\""},
        {"spawn away from the player",
         level(
             R"(, {"Name": "Spawn0", "At": [900, 0, 100], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:0"]})"),
         "object \"Spawn0\": Spawnpoint 0 is not at the player"},
        {"misspelt skill",
         level(
             spawn +
             R"(, {"Name": "Crystal1", "Factory": "Chrystal", "ActorTags": ["Skill:Slid"], "Bounds": [{"Sphere": 50}]})"),
         "Fixtures/Test.level.json:2:230: object \"Crystal1\": \"Skill:Slid\" is not AirKick, Slide or Plunge"},
        {"unknown scene",
         level(
             spawn +
             R"(, {"Name": "Exit", "Factory": "LevelExit", "ActorTags": ["SceneID: Level4Loading"], "Bounds": [{"Sphere": 50}]})"),
         "object \"Exit\": \"SceneID: Level4Loading\" names no scene"},
        {"exit without bounds",
         level(spawn + R"(, {"Name": "Exit", "Factory": "LevelExit", "ActorTags": ["SceneID: Level2Loading"]})"),
         "Fixtures/Test.level.json:2:181: object \"Exit\": a LevelExit needs \"Bounds\""},
        {"model on a factory object",
         level(
             spawn +
             R"(, {"Name": "Bubble", "Factory": "DashBubble", "Model": "SM_Cube", "Materials": ["M_A"], "Bounds": [{"Sphere": 50}]})"),
         "object \"Bubble\": a factory object makes its own model"},
        {"free camera", level(spawn + R"(, {"Name": "Free", "Factory": "FreeCamera"})"),
         "object \"Free\": a game level has no FreeCamera"},
        {"checkpoint without spawn",
         level(
             spawn +
             R"(, {"Name": "Check1", "Factory": "CheckpointTrigger", "ActorTags": ["CheckpointIndex:1"], "Bounds": [{"Sphere": 50}]})"),
         "object \"Check1\": CheckpointTrigger 1 has no Spawnpoint"},
        {"axe without a period",
         level(
             spawn +
             R"(, {"Name": "Axe", "Factory": "SwingingAxe", "ActorTags": ["MaxAngle_50", "Milliseconds_0"], "Bounds": [{"Sphere": 50}]})"),
         "object \"Axe\": \"Milliseconds_0\" is zero: the axe does not swing"},
        {"scale of zero", level(spawn + R"(, {"Name": "Flat", "Scale": [1, 0, 1]})"),
         "object \"Flat\": \"Scale\" is not three positive factors"},
        {"unknown style",
         R"({"Styles": {}, "Blocks": [{"Style": "Rock", "Min": [0, 0, 0], "Max": [1, 1, 1]}], "Objects": []})",
         "Fixtures/Test.level.json:1:37: block 0: style \"Rock\" is not among \"Styles\""},
        {"inverted block",
         R"({"Styles": {"Stone": {"Top": "M_A", "Side": "M_B"}}, "Blocks": [{"Style": "Stone", "Min": [0, 0, 0], "Max": [-1, 1, 1]}]})",
         "block 0: \"Min\" is not below \"Max\" on every axis"},
        {"var of no type",
         level(spawn + R"(, {"Name": "Logic", "Graphs": [{"Name": "SG_LevelStart", "Vars": {"Thing": {"a": 1}}}]})"),
         "object \"Logic\": graph SG_LevelStart: variable \"Thing\" has a value of no variable type"},
        {"two players", level(spawn + R"(, {"Name": "Player2", "At": [100, 0, 100], "Factory": "Player"})"),
         "a level has one \"Player\", this one 2"},
        {"patrol target on a cell diagonal",
         level(spawn + Watcher("Watcher", 0) + Target("T0", 0, 0, 310, 330) + Target("T1", 0, 1, 625, 625)),
         "object \"T1\": patrol target inside no nav triangle (off the mesh or on an edge)"},
        {"patrol target off the mesh",
         level(spawn + Watcher("Watcher", 0) + Target("T0", 0, 0, 310, 330) + Target("T1", 0, 1, 60, 630)),
         "object \"T1\": patrol target inside no nav triangle"},
        {"one patrol target", level(spawn + Watcher("Watcher", 0) + Target("T0", 0, 0, 310, 330)),
         "object \"Watcher\": a watcher needs no patrol target or two or more, has 1"},
        {"two watchers of one index",
         level(spawn + Watcher("Watcher", 0) + Watcher("Watcher2", 0) + Target("T0", 0, 0, 310, 330) +
               Target("T1", 0, 1, 610, 630)),
         "object \"Watcher2\": \"EnemyIndex_0\" is watcher 0 to the game, as \"EnemyIndex_0\" of object \"Watcher\" "
         "is"},
        {"checkpoint in the air",
         level(
             spawn +
             R"(, {"Name": "Spawn1", "At": [500, 100, 500], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:1"]},
               {"Name": "Check1", "At": [500, 100, 500], "Factory": "CheckpointTrigger", "ActorTags": ["CheckpointIndex:1"], "Bounds": [{"Sphere": 50}]})"),
         "object \"Check1\": CheckpointTrigger 1 is not on a block's top"},
        {"final pickup over nothing",
         level(spawn +
               R"(, {"Name": "Chest", "At": [500, 0, 950], "Factory": "FinalPickup", "Bounds": [{"Sphere": 120}]})"),
         "object \"Chest\": no block top 1 to 500 cm below the point 100 cm ahead of the final pickup [500, 0, 1050]"},
        {"final pickup 600 cm above the floor",
         level(spawn +
               R"(, {"Name": "Chest", "At": [500, 600, 500], "Factory": "FinalPickup", "Bounds": [{"Sphere": 120}]})"),
         "object \"Chest\": no block top 1 to 500 cm below"},
        // The game's ray would start on the floor's top and find nothing.
        {"final pickup on the floor's top",
         level(spawn +
               R"(, {"Name": "Chest", "At": [500, 0, 500], "Factory": "FinalPickup", "Bounds": [{"Sphere": 120}]})"),
         "object \"Chest\": no block top 1 to 500 cm below the point 100 cm ahead of the final pickup [500, 0, 600]"},
        {"checkpoint in a hazard",
         level(
             spawn +
             R"(, {"Name": "Spawn1", "At": [500, 0, 500], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:1"]},
               {"Name": "Check1", "At": [500, 0, 500], "Factory": "CheckpointTrigger", "ActorTags": ["CheckpointIndex:1"], "Bounds": [{"Sphere": 50}]},
               {"Name": "Zapper", "At": [450, 0, 450], "Factory": "HazardFloor", "Bounds": [{"Box": [100, 20, 100]}]})"),
         "object \"Check1\": CheckpointTrigger 1 lies in the hazard \"Zapper\""},
    };
    for (const auto& testCase : cases)
    {
        const LevelCompiler::CompiledLevel compiled = Compile(testCase.mySource);
        ASSERT_FALSE(compiled.Succeeded()) << testCase.myCase;
        bool found = false;
        for (const std::string& error : compiled.myErrors)
            found = found || error.find(testCase.myMessage) != std::string::npos;
        EXPECT_TRUE(found) << testCase.myCase << ": first error was " << compiled.myErrors.front();
        EXPECT_TRUE(compiled.myLevel.Entities.empty()) << testCase.myCase; // nothing half-built
        EXPECT_TRUE(LevelCompiler::OutputFiles(compiled).empty()) << testCase.myCase;
    }
}

// With the assets folder, every name must be a file of it (the content tool wrote Generated/).
TEST(LevelCompiler, NamesResolveToTheAssets)
{
    const LevelCompiler::Options options{VIMO_ASSETS_DIR};
    const std::string good = R"(, {"Name": "Cube", "Model": "SM_Cube", "Materials": ["M_Cube"]},
        {"Name": "Glitter", "Factory": "ParticleSystem", "ActorTags": ["EmitterName:PES_GlitterTrail"]},
        {"Name": "Voice", "Factory": "AudioTrigger", "ActorTags": ["2DSound:Level1Intro", "TriggerIndex_3"], "Bounds": [{"Sphere": 50}]},
        {"Name": "Chime", "Factory": "AudioSource", "ActorTags": ["TriggerIndex_3", "Event:ClockChime"]},
        {"Name": "ExitPad", "Factory": "EventTrigger", "ActorTags": ["Event:EXIT_SCENE"], "Bounds": [{"Sphere": 50}]},
        {"Name": "Logic", "Graphs": [{"Name": "GR_SampleCounter", "Vars": {"Count": 2, "Step": 1.5, "Exec_Start": true}},
                                     {"Name": "GR_SampleValues", "Vars": {"Offset": [0, 1.0, 2], "Message": "hi", "Flag": false}}]})";
    // An event trigger's "Event:" names a game event, not a sound of the bank.
    const LevelCompiler::CompiledLevel resolved =
        LevelCompiler::CompileText(Source(Floor, good), "Fixtures/Test.level.json", options);
    ASSERT_TRUE(resolved.Succeeded()) << resolved.myErrors.front();

    const struct
    {
        std::string myObjects;
        std::string myMessage;
    } cases[] = {
        {R"(, {"Name": "Cube", "Model": "SM_Nowhere", "Materials": ["M_Cube"]})",
         "object \"Cube\": model \"SM_Nowhere\" is no .bm file"},
        {R"(, {"Name": "Cube", "Model": "SM_Cube", "Materials": ["M_Nowhere"]})",
         "object \"Cube\": material \"M_Nowhere\" is neither"},
        {R"(, {"Name": "Glitter", "Factory": "ParticleSystem", "ActorTags": ["EmitterName:PES_Nowhere"]})",
         "object \"Glitter\": \"EmitterName:PES_Nowhere\" names no particle emitter (PES_) of the assets"},
        {R"(, {"Name": "Voice", "Factory": "AudioTrigger", "ActorTags": ["2DSound:NoSuchLine"], "Bounds": [{"Sphere": 50}]})",
         "object \"Voice\": \"2DSound:NoSuchLine\" names no line of Audio/Lines.json"},
        {R"(, {"Name": "Logic", "Graphs": [{"Name": "GR_SampleCounter", "Vars": {"Count": 2.0}}]})",
         "object \"Logic\": graph GR_SampleCounter: variable \"Count\" is Integer, the value a Float"},
        // Population would leave the lever's platform index at the graph's own.
        {R"(, {"Name": "Lever", "Factory": "Lever", "Bounds": [{"Sphere": 50}],
               "Graphs": [{"Name": "SG_Lever_Platform", "Vars": {"PlatformIndex": 1.0}}]})",
         "object \"Lever\": graph SG_Lever_Platform: variable \"PlatformIndex\" is Integer, the value a Float"},
        {R"(, {"Name": "Logic", "Graphs": [{"Name": "GR_SampleCounter", "Vars": {"Steps": 0.5}}]})",
         "object \"Logic\": graph GR_SampleCounter has no variable \"Steps\""},
        {R"(, {"Name": "Logic", "Graphs": [{"Name": "SG_Nowhere"}]})",
         "object \"Logic\": graph \"SG_Nowhere\" is no script graph of the assets"},
        // A misspelt name comes with the nearest known one.
        {R"(, {"Name": "Cube", "Model": "SM_Cbe", "Materials": ["M_Cube"]})",
         "object \"Cube\": model \"SM_Cbe\" is no .bm file of the assets; did you mean \"SM_Cube\"?"},
        {R"(, {"Name": "Cube", "Model": "SM_Cube", "Materials": ["M_Cbe"]})",
         "object \"Cube\": material \"M_Cbe\" is neither a level material nor an M_ material; did you mean "
         "\"M_Cube\"?"},
        {R"(, {"Name": "Logic", "Graphs": [{"Name": "GR_SampleCountr"}]})",
         "object \"Logic\": graph \"GR_SampleCountr\" is no script graph of the assets; did you mean "
         "\"GR_SampleCounter\"?"},
        {R"(, {"Name": "Chime", "Factory": "AudioSource", "ActorTags": ["TriggerIndex_3", "Event:NoSuchChime"]})",
         "object \"Chime\": \"Event:NoSuchChime\" has no event \"event:/Custom/NoSuchChime\" in "
         "Audio/Master.bank.json"},
    };
    for (const auto& testCase : cases)
    {
        const LevelCompiler::CompiledLevel level =
            LevelCompiler::CompileText(Source(Floor, testCase.myObjects), "Fixtures/Test.level.json", options);
        ASSERT_FALSE(level.Succeeded()) << testCase.myMessage;
        EXPECT_NE(level.myErrors.front().find(testCase.myMessage), std::string::npos) << level.myErrors.front();
    }
    // A bound taken from a model's box: SM_Cube's, shifted by "At".
    const LevelCompiler::CompiledLevel fromModel = LevelCompiler::CompileText(
        Source(
            Floor,
            R"(, {"Name": "Bubble", "At": [300, 200, 300], "Factory": "DashBubble", "Bounds": [{"FromModel": "SM_Cube", "At": [0, 50, 0]}]})"),
        "Fixtures/Test.level.json", options);
    ASSERT_TRUE(fromModel.Succeeded()) << fromModel.myErrors.front();
    BinaryMeshFileContents cube;
    ASSERT_TRUE(MeshFile::Read(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Models" / "SM_Cube.bm", cube));
    const BinaryLevelBox& bound = fromModel.myLevel.Boxes.front();
    EXPECT_FLOAT_EQ(bound.HalfExtents.x, std::abs(cube.BoundingBox[3] - cube.BoundingBox[0]) * 0.5f);
    EXPECT_FLOAT_EQ(bound.LocalMatrix(3, 1), (cube.BoundingBox[1] + cube.BoundingBox[4]) * 0.5f + 50.0f);
    const LevelCompiler::CompiledLevel noModel = LevelCompiler::CompileText(
        Source(Floor, R"(, {"Name": "Bubble", "Factory": "DashBubble", "Bounds": [{"FromModel": "SM_Nowhere"}]})"),
        "Fixtures/Test.level.json", options);
    ASSERT_FALSE(noModel.Succeeded());
    EXPECT_EQ(Placed(noModel.myErrors.front()),
              "Fixtures/Test.level.json: object \"Bubble\": \"FromModel\" \"SM_Nowhere\" is "
              "no readable .bm file of the assets; did you mean \"SM_Sphere\"?");

    std::string badTexture = Source(Floor);
    badTexture.replace(badTexture.find("T_Floor_C"), 9, "T_Nowhere");
    const LevelCompiler::CompiledLevel texture =
        LevelCompiler::CompileText(badTexture, "Fixtures/Test.level.json", options);
    ASSERT_FALSE(texture.Succeeded());
    EXPECT_EQ(Placed(texture.myErrors.front()),
              "Fixtures/Test.level.json: material \"MI_Tile\": texture \"T_Nowhere\" is no .dds file of the assets");
}

// At the game's own numbers: a 300 cm wall is a jump and a grab, 600 cm of gap one kick.
TEST(LevelCompiler, RouteJumpsStayWithinThePlayersReach)
{
    const LevelCompiler::Options options{VIMO_ASSETS_DIR};
    const struct
    {
        const char* myStep;
        std::string myFault; // empty: allowed
    } cases[] = {
        {R"({"Step": "Jump", "From": [0, 0, 0], "To": [0, 300, 150], "Grab": true})", ""},
        {R"({"Step": "Jump", "From": [0, 0, 0], "To": [0, 300, 200]})",
         "route step 0 (Jump): rises 300 cm, more than the 203 cm allowed"},
        {R"({"Step": "Jump", "From": [0, 0, 0], "To": [0, 0, 600], "Kicks": 1})", ""},
        {R"({"Step": "Jump", "From": [0, 0, 0], "To": [0, 0, 600]})",
         "route step 0 (Jump): spans 600 cm, more than the 397 cm 0 kicks allow"},
        {R"({"Step": "PlungeJump", "From": [0, 0, 0], "To": [0, 500, 150], "Grab": true})", ""},
        {R"({"Step": "Jump", "From": [0, 0, 0], "To": [0, 500, 150], "Grab": true})",
         "route step 0 (Jump): rises 500 cm"},
        {R"({"Step": "Go", "To": [0, 0, 99999]})", ""},
    };
    for (const auto& testCase : cases)
    {
        std::string source = Source(Floor);
        source.insert(1, std::string(R"("Route": [)") + testCase.myStep + "], ");
        const LevelCompiler::CompiledLevel level =
            LevelCompiler::CompileText(source, "Fixtures/Test.level.json", options);
        if (testCase.myFault.empty())
        {
            EXPECT_TRUE(level.Succeeded()) << testCase.myStep << ": " << level.myErrors.front();
        }
        else
        {
            ASSERT_FALSE(level.Succeeded()) << testCase.myStep;
            EXPECT_NE(Placed(level.myErrors.front()).find("Fixtures/Test.level.json: " + testCase.myFault),
                      std::string::npos)
                << level.myErrors.front();
        }
    }
}

// Eight point or spot lights within 100 m of the route compile, a ninth does not; lights farther
// away do not count.
TEST(LevelCompiler, AtMostEightLightsNearTheRoute)
{
    const auto withLights = [](int aNear, int aFar) {
        std::string lights;
        for (int index = 0; index < aNear + aFar; ++index)
        {
            const int z = index < aNear ? index * 1000 : 20000 + index * 1000;
            lights += R"(, {"Name": "Lamp)" + std::to_string(index) + R"(", "At": [0, 300, )" + std::to_string(z) +
                      R"(], "Light": {"Kind": ")" + (index % 2 ? "Spot" : "Point") + R"("}})";
        }
        std::string source = Source(Floor, lights);
        source.insert(1, R"("Route": [{"Step": "Go", "To": [0, 0, 500]}], )");
        return LevelCompiler::CompileText(source, "Fixtures/Test.level.json");
    };
    const LevelCompiler::CompiledLevel eight = withLights(8, 3);
    EXPECT_TRUE(eight.Succeeded()) << eight.myErrors.front();
    const LevelCompiler::CompiledLevel nine = withLights(9, 0);
    ASSERT_FALSE(nine.Succeeded());
    EXPECT_EQ(Placed(nine.myErrors.front()),
              "Fixtures/Test.level.json: 9 point and spot lights within 100 m of the route, more than 8");
}

// The final pickup sets the player down on the ground below the point 100 cm ahead of it: a block
// top within 500 cm, here 450 cm below a pickup turned to face +x; 2 cm is enough.
TEST(LevelCompiler, AFinalPickupStandsOverGroundAheadOfIt)
{
    const LevelCompiler::CompiledLevel level = Compile(Source(
        Floor,
        R"(, {"Name": "Chest", "At": [880, 450, 500], "Rotation": [0, 90, 0], "Factory": "FinalPickup", "Bounds": [{"Sphere": 120}]})"));
    ASSERT_TRUE(level.Succeeded()) << level.myErrors.front();
    const LevelCompiler::CompiledLevel low = Compile(Source(
        Floor, R"(, {"Name": "Chest", "At": [500, 2, 500], "Factory": "FinalPickup", "Bounds": [{"Sphere": 120}]})"));
    ASSERT_TRUE(low.Succeeded()) << low.myErrors.front();
    // Turned to face -x at the floor's west edge, the point ahead is off the floor.
    const LevelCompiler::CompiledLevel off = Compile(Source(
        Floor,
        R"(, {"Name": "Chest", "At": [50, 2, 500], "Rotation": [0, -90, 0], "Factory": "FinalPickup", "Bounds": [{"Sphere": 120}]})"));
    ASSERT_FALSE(off.Succeeded());
    EXPECT_NE(off.myErrors.front().find(
                  "object \"Chest\": no block top 1 to 500 cm below the point 100 cm ahead of the final "
                  "pickup [-50, 2, 500]"),
              std::string::npos)
        << off.myErrors.front();
}

// The ways the route walks: at least 250 cm between walls or edges and 400 cm under anything
// overhead, except in a tunnel, which the route passes with a slide. The route walks from the
// player to (500, 0, 100), then north along x = 500 between the blocks under test.
TEST(LevelCompiler, RouteWaysAreWideAndHighEnoughOutsideTunnels)
{
    const auto walls = [](int aGap) {
        const int west = 500 - aGap / 2, east = 500 + aGap - aGap / 2;
        return R"(, {"Style": "Stone", "Min": [200, 0, 300], "Max": [)" + std::to_string(west) +
               R"(, 450, 700], "Nav": false}, {"Style": "Stone", "Min": [)" + std::to_string(east) +
               R"(, 0, 300], "Max": [800, 450, 700], "Nav": false})";
    };
    const auto roof = [](int aHeight) {
        return R"(, {"Style": "Stone", "Min": [0, )" + std::to_string(aHeight) + R"(, 300], "Max": [1000, )" +
               std::to_string(aHeight + 100) + R"(, 700], "Nav": false})";
    };
    const struct
    {
        const char* myCase;
        std::string myBlocks;
        const char* myStep;  // the second step's kind
        std::string myFault; // empty: allowed
    } cases[] = {
        {"open floor", "", "Go", ""},
        {"a way 250 cm wide", walls(250), "Go", ""},
        {"a way 200 cm wide", walls(200), "Go",
         "block 0: route step 1 (Go) walks a way 200 cm wide on it at [500, 0, "},
        {"a way 200 cm wide, slid", walls(200), "Slide", "block 0: route step 1 (Slide) walks a way 200 cm wide on it"},
        {"a way 249 cm wide", walls(249), "Go", "block 0: route step 1 (Go) walks a way 249 cm wide on it"},
        {"a ceiling 400 cm up", roof(400), "Go", ""},
        {"a ceiling 300 cm up", roof(300), "Go",
         "block 1: route step 1 (Go) passes under it with 300 cm of headroom at [500, 0, 325], less than 400 outside a "
         "tunnel"},
        {"a 110 cm tunnel walked", roof(110), "Go",
         "block 1: route step 1 (Go) passes under it with 110 cm of headroom"},
        {"a 110 cm tunnel slid", roof(110), "Slide", ""},
        // A tunnel with walls narrower than a way is still too narrow.
        {"a narrow tunnel slid", roof(110) + walls(200), "Slide",
         "block 0: route step 1 (Slide) walks a way 200 cm wide"},
    };
    for (const auto& testCase : cases)
    {
        std::string source = Source(std::string(Floor) + testCase.myBlocks);
        source.insert(1, std::string(R"("Route": [{"Step": "Go", "To": [500, 0, 100]}, {"Step": ")") + testCase.myStep +
                             R"(", "To": [500, 0, 900]}], )");
        const LevelCompiler::CompiledLevel level = Compile(source);
        if (testCase.myFault.empty())
        {
            EXPECT_TRUE(level.Succeeded()) << testCase.myCase << ": " << level.myErrors.front();
            continue;
        }
        ASSERT_FALSE(level.Succeeded()) << testCase.myCase;
        EXPECT_NE(Placed(level.myErrors.front()).find("Fixtures/Test.level.json: " + testCase.myFault),
                  std::string::npos)
            << testCase.myCase << ": " << level.myErrors.front();
    }
}

// A turned block's walkable top carries nav cells like a level one: turned about the up axis, on
// its own diamond; pitched, on its slope, as one island; too steep to walk, none.
TEST(LevelCompiler, TurnedBlocksCarryNavOnTheirWalkableTops)
{
    const auto navOf = [](const std::string& aBlock) {
        const LevelCompiler::CompiledLevel level = Compile(Source(aBlock));
        EXPECT_TRUE(level.Succeeded()) << aBlock << ": " << level.myErrors.front();
        return level.myNavMesh;
    };
    // A 1000 cm square turned 45 degrees about its centre (500, 500): its corners lie on the axes
    // through the centre, 707 cm out.
    const BinaryNavMeshFileContents diamond =
        navOf(R"({"Style": "Stone", "Min": [0, -100, 0], "Max": [1000, 0, 1000], "Rotation": [0, 45, 0]})");
    ASSERT_FALSE(diamond.Triangles.empty());
    EXPECT_EQ(Islands(diamond).size(), 1u);
    for (const auto& vertex : diamond.Vertices)
    {
        EXPECT_NEAR(vertex[1], 0.0f, 1e-2f);
        // Inside the diamond by the erosion at least (|dx| + |dz| <= 707 less 100 cm along the normal).
        EXPECT_LE(std::abs(vertex[0] - 500.0f) + std::abs(vertex[2] - 500.0f), 707.1f - 100.0f + 1.0f)
            << vertex[0] << ", " << vertex[2];
    }
    // Cells that survive the erosion cover more than half of the inner 800 cm square.
    EXPECT_GT(diamond.Triangles.size() / 2, 800u * 800u / 2500u / 2u);

    // Pitched 20 degrees: every vertex on its top plane, y + or - z tan 20 the same for all.
    const BinaryNavMeshFileContents ramp =
        navOf(R"({"Style": "Stone", "Min": [0, -100, 0], "Max": [1000, 0, 1000], "Rotation": [20, 0, 0]})");
    ASSERT_FALSE(ramp.Triangles.empty());
    EXPECT_EQ(Islands(ramp).size(), 1u);
    const float slope = std::tan(20.0f * 3.14159265f / 180.0f);
    float spread[2] = {0.0f, 0.0f};
    float lowest = 1e9f, highest = -1e9f;
    for (const auto& vertex : ramp.Vertices)
    {
        for (int sign = 0; sign < 2; ++sign)
        {
            const float first = ramp.Vertices[0][1] + (sign ? 1.0f : -1.0f) * slope * ramp.Vertices[0][2];
            spread[sign] =
                std::max(spread[sign], std::abs(vertex[1] + (sign ? 1.0f : -1.0f) * slope * vertex[2] - first));
        }
        lowest = std::min(lowest, vertex[1]);
        highest = std::max(highest, vertex[1]);
    }
    EXPECT_LT(std::min(spread[0], spread[1]), 0.1f);
    EXPECT_GT(highest - lowest, 200.0f); // 800 cm and more of the slope, tan 20 = 0.36
    EXPECT_LT(highest - lowest, 1000.0f * slope);

    // Pitched 50 degrees, away from the floor: the floor's cells alone.
    const BinaryNavMeshFileContents steep =
        navOf(std::string(Floor) +
              R"(, {"Style": "Stone", "Min": [3000, -100, 0], "Max": [4000, 0, 1000], "Rotation": [50, 0, 0]})");
    EXPECT_EQ(steep.Triangles.size(), 16u * 16u * 2u);
}

// The levels' axe bounds sit round the blade, 650 cm below the pivot the model hangs from.
TEST(LevelSources, TheSwingingAxesBladeHangs650CmBelowItsOrigin)
{
    BinaryMeshFileContents axe;
    ASSERT_TRUE(
        MeshFile::Read(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Models" / "SM_EN0_SwingingAxe.bm", axe));
    float lowest = 0.0f, bladeDepth = 0.0f;
    for (const BinaryMeshVertex& vertex : axe.Vertices)
    {
        lowest = std::min(lowest, vertex.Position[1]);
        if (vertex.Position[1] < -560.0f)
            bladeDepth = std::max(bladeDepth, std::abs(vertex.Position[2])); // the blade is wider than the shaft
    }
    EXPECT_NEAR(lowest, -710.0f, 20.0f);
    EXPECT_GT(bladeDepth, 60.0f);
}

TEST(LevelCompiler, AMenuBackdropHasNoPlayerAndMayHoldAFreeCamera)
{
    const auto backdrop = [](const std::string& someObjects) {
        return R"({"Styles": {"Stone": {"Top": "M_A", "Side": "M_B"}}, "Blocks": [)" + std::string(Floor) +
               R"(], "Objects": [{"Name": "Sun", "Light": {"Kind": "Directional", "Shadows": true}})" + someObjects +
               "]}";
    };
    LevelCompiler::Options menu;
    menu.myMenuBackdrop = true;
    const std::string freeCamera = R"(, {"Name": "Framing", "At": [0, 150, 0], "Factory": "FreeCamera"})";
    const LevelCompiler::CompiledLevel framed =
        LevelCompiler::CompileText(backdrop(freeCamera), "Menus/Menu.level.json", menu);
    ASSERT_TRUE(framed.Succeeded()) << framed.myErrors.front();
    EXPECT_EQ(framed.myLevel.Entities.size(), 3u); // sun, framing, one geometry
    const struct
    {
        const char* myCase;
        std::string myObjects;
        std::string myMessage;
    } cases[] = {
        {"a player", R"(, {"Name": "Player", "Factory": "Player"})",
         "Menus/Menu.level.json:1:220: a menu backdrop has no \"Player\" and no Spawnpoint"},
        {"a spawn point", R"(, {"Name": "Spawn0", "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:0"]})",
         "a menu backdrop has no \"Player\" and no Spawnpoint"},
        {"a game camera", R"(, {"Name": "Camera", "Factory": "Camera"})",
         "a menu backdrop has no \"Camera\", this one 1"},
    };
    for (const auto& testCase : cases)
    {
        const LevelCompiler::CompiledLevel level =
            LevelCompiler::CompileText(backdrop(testCase.myObjects), "Menus/Menu.level.json", menu);
        ASSERT_FALSE(level.Succeeded()) << testCase.myCase;
        EXPECT_NE(level.myErrors.front().find(testCase.myMessage), std::string::npos)
            << testCase.myCase << ": " << level.myErrors.front();
    }
    // The same backdrop as a game level lacks its player and refuses the free camera.
    const LevelCompiler::CompiledLevel asLevel =
        LevelCompiler::CompileText(backdrop(freeCamera), "Menus/Menu.level.json");
    EXPECT_FALSE(asLevel.Succeeded());
}

// A level exit may name any of the game's 21 registered scenes, the moving-platform test among them.
TEST(LevelCompiler, ALevelExitNamesAnyRegisteredScene)
{
    for (const char* scene : {"Level2Loading", "MainMenu", "MovingPlatformTest", "LightGym"})
    {
        const LevelCompiler::CompiledLevel level = Compile(
            Source(Floor, std::string(R"(, {"Name": "Exit", "Factory": "LevelExit", "ActorTags": ["SceneID: )") +
                              scene + R"("], "Bounds": [{"Sphere": 50}]})"));
        EXPECT_TRUE(level.Succeeded()) << scene << ": " << level.myErrors.front();
    }
}

TEST(LevelCompiler, AMissingFileIsAnErrorNamingIt)
{
    const LevelCompiler::CompiledLevel level = LevelCompiler::CompileFile("/nonexistent/Gone.level.json");
    ASSERT_EQ(level.myErrors.size(), 1u);
    EXPECT_EQ(level.myErrors[0], "/nonexistent/Gone.level.json: cannot be opened");
}
} // namespace

namespace
{
// The game's own sources compile clean, with their nav mesh and a Geometry entity per model.
TEST(LevelSources, EveryLevelSourceCompilesWithoutFaults)
{
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VIMO_ASSETS_DIR) / "Levels"))
    {
        if (entry.path().filename().string().ends_with(".level.json"))
            sources.push_back(entry.path());
    }
    ASSERT_FALSE(sources.empty());
    for (const std::filesystem::path& source : sources)
    {
        const LevelCompiler::CompiledLevel level = LevelCompiler::CompileFile(source, {VIMO_ASSETS_DIR});
        ASSERT_TRUE(level.Succeeded()) << level.myErrors.front();
        EXPECT_FALSE(level.myNavMesh.Triangles.empty()) << source;
        EXPECT_FALSE(level.myModels.empty()) << source;
        for (const BinaryMeshFileContents& model : level.myModels)
            EXPECT_EQ(MeshFile::FindGeometryError(model), "") << model.Name;
        // A mesh per merged model; the others are props, each a model of the content tool's.
        const std::string geometry = "SM_" + level.myShortName + "_Geo_";
        std::size_t merged = 0;
        for (const BinaryLevelMesh& mesh : level.myLevel.StaticMeshes)
        {
            merged += mesh.ModelName.starts_with(geometry) ? 1 : 0;
            EXPECT_TRUE(mesh.ModelName.starts_with(geometry) ||
                        std::filesystem::exists(std::filesystem::path(VIMO_ASSETS_DIR) / "Generated" / "Models" /
                                                (mesh.ModelName + ".bm")))
                << source << ": " << mesh.ModelName;
        }
        EXPECT_EQ(merged, level.myModels.size()) << source;
    }
}
} // namespace
