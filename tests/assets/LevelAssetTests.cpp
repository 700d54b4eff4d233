// Levels: a file with every record kind becomes the LevelData scene population expects; names,
// factory tags and property values follow their rules; damaged files are refused, never a crash.

#include "AssetTestSupport.h"
#include "BinaryTestSupport.h"

#include "assets/LevelAsset.h"
#include "assets/LevelFileBuilder.h"
#include "foundation/FactoryTagRegex.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <random>
#include <sstream>

using namespace LevelFileBuilder;
using BinaryTest::Bytes;
using BinaryTest::LogCapture;
using Matrix = CommonUtilities::Matrix4x4<float>;
using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;
using Vector4f = CommonUtilities::Vector4<float>;

namespace
{
// Starts from a default-constructed matrix and writes the offset into row 3, columns 0 to 2; the
// tests compare world and local matrices against it, so Translation(0, 10, 0) differs from
// Matrix() only in element (3, 1).
Matrix Translation(float aX, float aY, float aZ)
{
    Matrix matrix;
    matrix(3, 0) = aX;
    matrix(3, 1) = aY;
    matrix(3, 2) = aZ;
    return matrix;
}

// Outcome of one load. The tests expect myOk to be true exactly when myData holds a level, so a
// refused file leaves myData empty.
struct Loaded
{
    bool myOk = false;
    std::string myLog;
    std::unique_ptr<LevelData> myData;
};

// Loads raw bytes through a string stream, as a file would be read. The default path matters: the
// expected level name "Test" comes from "UE_Test_Level", and every error text the tests look for
// quotes this path.
Loaded LoadBytes(const std::string& someBytes, const char* aPath = "Levels/UE_Test_Level.bl")
{
    Loaded result;
    LevelAsset asset;
    std::istringstream stream(someBytes);
    // The capture must exist before the load so that every line the load logs, including a
    // replayed build log, ends up in myLog.
    LogCapture capture;
    result.myOk = asset.LoadFromStream(stream, aPath);
    result.myLog = capture.Text();
    // Moved out because the asset dies when this function returns; a refused load leaves the
    // resource empty, which the tests check.
    result.myData = std::move(asset.myResource);
    return result;
}

// Serializes the contents with WriteLevelFile and loads the bytes, so each test goes through the
// whole byte path instead of handing records over directly.
Loaded LoadContents(const BinaryLevelFileContents& aContents, const char* aPath = "Levels/UE_Test_Level.bl")
{
    return LoadBytes(WriteLevelFile(aContents), aPath);
}

// A small level that holds every record kind the format has, each with telling values.
BinaryLevelFileContents EveryRecordKind()
{
    // Log level 2 is replayed as a warning; the first test expects "[ WARNING ] [Assets] Lightmap
    // missing" followed by the file path.
    BinaryLevelFileContents c;
    c.Log = {{2, "Lightmap missing"}};
    // AddEntity returns the entity's index, so camera, lever, rock and lamp are 0 to 3, matching
    // Objects[0] to Objects[3] in the checks. The camera passes no body type and is expected to
    // get 0.
    const std::uint32_t camera =
        AddEntity(c, "Camera", Translation(0, 150, -500), {"Role:Main"}, {"factory:Camera", "Factory: Player"});
    // Two actor tags, only the second a factory tag, with a leading and a trailing blank around
    // "Lever"; the final 2 is the body type.
    const std::uint32_t lever =
        AddEntity(c, "Lever_01", Translation(100, 0, 0), {"Group:A", "Door:B"}, {"Interactable", "Factory: Lever "}, 2);
    const std::uint32_t rock = AddEntity(c, "Rock", Translation(-50, 0, 25), {}, {}, 1);
    const std::uint32_t lamp = AddEntity(c, "Lamp", Matrix(), {}, {"Decor"}, 0);

    // One property per value kind, first six single values and then six arrays; only "Exec_Pull"
    // carries the exec prefix.
    BinaryLevelPropertyGroup& graph = c.PropertyGroups.emplace_back();
    graph.Entity = lever;
    graph.GraphName = "SG_Lever";
    graph.Properties = {MakeProperty("Exec_Pull", true),
                        MakeProperty("Count", 3),
                        MakeProperty("Delay", 0.5f),
                        MakeProperty("Target", "Door_B"),
                        MakeProperty("Offset2", Vector2f{1.0f, 2.0f}),
                        MakeProperty("Offset3", Vector3f{1.0f, 2.0f, 3.0f}),
                        MakeProperty("Flags", std::vector<bool>{true, false, true}),
                        MakeProperty("Ids", std::vector<int>{4, -5}),
                        MakeProperty("Times", std::vector<float>{0.25f, 0.75f}),
                        MakeProperty("Names", std::vector<std::string>{"first", "second"}),
                        MakeProperty("Path2", std::vector<Vector2f>{{1, 1}, {2, 2}}),
                        MakeProperty("Path3", std::vector<Vector3f>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}})};
    // A group with no properties, to show that an empty graph keeps its name and its place as the
    // second group.
    BinaryLevelPropertyGroup& second = c.PropertyGroups.emplace_back();
    second.Entity = lever;
    second.GraphName = "SG_Sparkle";

    // The box is listed before the meshes on purpose: descriptors still come grouped by kind.
    c.Boxes.push_back({rock, Translation(0, 10, 0), {50, 20, 50}});
    // The material list names an instance that is in Materials and one that is not; the loader is
    // expected to keep both names as given.
    c.StaticMeshes.push_back({rock, Matrix(), "SM_Rock", {"MI_Rock", "M_Moss"}});
    c.StaticMeshes.push_back({lever, Matrix(), "SM_LeverBase", {"M_Metal"}});
    c.AnimatedMeshes.push_back({lever, Translation(0, 30, 0), "SK_LeverArm", {"M_Metal"}});
    // Fields in order: color, intensity 3, and a cast-shadows byte of 1 that comes back as the
    // float 1.0.
    c.DirectionalLights.push_back({camera, Matrix(), {1.0f, 0.9f, 0.8f}, 3.0f, 1});
    // Intensity 800, then 7 as the Spare field, range 1500, shadows 0; distinct values so a
    // shifted field would show.
    c.PointLights.push_back({lamp, Translation(0, 200, 0), {1, 0.5f, 0}, 800.0f, 7.0f, 1500.0f, 0});
    // The last value, 2, is a cast-shadows byte outside 0 and 1; it must come back as 2.0 and not
    // be clamped.
    c.SpotLights.push_back({lamp, Matrix(), {0, 0, 1}, 1200.0f, 0.0f, 2000.0f, 20.0f, 45.0f, 2});
    c.Spheres.push_back({lamp, Matrix(), 15.0f});
    c.Capsules.push_back({lever, Translation(0, 90, 0), 30.0f, 60.0f});

    // Only four fields are set; the rest keep their default Unset markers, which the checks rely
    // on for EmissionStrength.
    BinaryLevelMaterial rockMaterial;
    rockMaterial.MasterMaterial = "M_Rock";
    rockMaterial.AlbedoTexture = "T_Rock_C";
    rockMaterial.NormalTexture = "T_Rock_N";
    rockMaterial.Tint = {0.5f, 0.5f, 0.5f, 1.0f};
    c.Materials["MI_Rock"] = rockMaterial;
    // A default-built instance, stored so the checks can read the "unset" markers after a round
    // trip.
    c.Materials["MI_Plain"] = BinaryLevelMaterial{};
    return c;
}

// The pointer form of any_cast returns null on a type mismatch. That is recorded as a non-fatal
// failure, and a static default of the same type is returned so the caller can keep checking
// without dereferencing null. Each Desc type has one such default, shared by all callers.
template <typename Desc>
const Desc& DescOf(const ComponentDesc& aComponent)
{
    const Desc* desc = std::any_cast<Desc>(&aComponent.Desc);
    EXPECT_NE(desc, nullptr) << "component of type " << aComponent.Type << " holds another descriptor";
    static const Desc empty{};
    return desc ? *desc : empty;
}

// Collects the component types in stored order, so one comparison checks both which kinds an
// object got and their order.
std::vector<std::int32_t> TypesOf(const LevelObject& anObject)
{
    std::vector<std::int32_t> types;
    for (const ComponentDesc& component : anObject.Components)
        types.push_back(component.Type);
    return types;
}

// What EveryRecordKind must become, field by field.
void CheckEveryRecordKind(const LevelData& aData)
{
    // "UE_Test_Level.bl" shortens to "Test"; see the ShortNames cases.
    EXPECT_EQ(aData.Name, "Test");
    ASSERT_EQ(aData.Objects.size(), 4u);

    const LevelObject& camera = aData.Objects[0];
    EXPECT_EQ(camera.Name, "Camera");
    // The camera's tags are "factory:Camera" then "Factory: Player"; the prefix matches in any
    // case and the earlier tag is taken.
    EXPECT_EQ(camera.FactoryId, "Camera") << "the first matching actor tag wins, whatever its case";
    EXPECT_EQ(camera.Tags, (std::vector<std::string>{"Role:Main"}));
    EXPECT_EQ(camera.WorldMatrix, Translation(0, 150, -500));
    EXPECT_EQ(camera.BodyType, 0);

    const LevelObject& lever = aData.Objects[1];
    // The blank after the colon is dropped and the trailing blank is kept, so the id is "Lever "
    // with one space.
    EXPECT_EQ(lever.FactoryId, "Lever ") << "trailing blanks stay in the id";
    EXPECT_EQ(lever.ActorTags, (std::vector<std::string>{"Interactable", "Factory: Lever "}));
    EXPECT_EQ(lever.BodyType, 2);
    // The rock was given no actor tags, so it gets no factory id and no error.
    EXPECT_EQ(aData.Objects[2].FactoryId, "");
    EXPECT_EQ(aData.Objects[2].BodyType, 1);

    // Script graphs and their variables.
    ASSERT_EQ(lever.PropertyGroups.size(), 2u);
    EXPECT_EQ(lever.PropertyGroups[1].GraphName, "SG_Sparkle");
    EXPECT_TRUE(lever.PropertyGroups[1].Properties.empty());
    const std::vector<LevelProperty>& properties = lever.PropertyGroups[0].Properties;
    EXPECT_EQ(lever.PropertyGroups[0].GraphName, "SG_Lever");
    ASSERT_EQ(properties.size(), 12u);
    // Variant alternative per property in write order. Single and array forms share a Type (1
    // bool, 2 int, 3 float, 4 text, 5 two-vector, 6 three-vector) but use different alternatives.
    // For example, "Offset2" is Type 5 and alternative 10, while "Path2" is Type 5 and alternative
    // 11. Three-vectors come before two-vectors in the variant.
    const std::vector<std::size_t> expectedIndices = {0, 2, 4, 6, 10, 8, 1, 3, 5, 7, 11, 9};
    const std::vector<std::int32_t> expectedTypes = {1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6};
    for (std::size_t i = 0; i < properties.size(); ++i)
    {
        SCOPED_TRACE(properties[i].Name);
        EXPECT_EQ(properties[i].Value.index(), expectedIndices[i]);
        EXPECT_EQ(properties[i].Type, expectedTypes[i]);
        // Only the first property, "Exec_Pull", has the exec prefix.
        EXPECT_EQ(properties[i].IsExec, i == 0);
    }
    EXPECT_EQ(std::get<bool>(properties[0].Value), true);
    EXPECT_EQ(std::get<int>(properties[1].Value), 3);
    EXPECT_EQ(std::get<float>(properties[2].Value), 0.5f);
    EXPECT_EQ(std::get<std::string>(properties[3].Value), "Door_B");
    EXPECT_EQ(std::get<Vector2f>(properties[4].Value), (Vector2f{1, 2}));
    EXPECT_EQ(std::get<Vector3f>(properties[5].Value), (Vector3f{1, 2, 3}));
    // Boolean arrays arrive as one char per element, 1 or 0, not as vector<bool>.
    EXPECT_EQ(std::get<std::vector<char>>(properties[6].Value), (std::vector<char>{1, 0, 1}));
    EXPECT_EQ(std::get<std::vector<int>>(properties[7].Value), (std::vector<int>{4, -5}));
    EXPECT_EQ(std::get<std::vector<float>>(properties[8].Value), (std::vector<float>{0.25f, 0.75f}));
    EXPECT_EQ(std::get<std::vector<std::string>>(properties[9].Value), (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(std::get<std::vector<Vector2f>>(properties[10].Value), (std::vector<Vector2f>{{1, 1}, {2, 2}}));
    EXPECT_EQ(std::get<std::vector<Vector3f>>(properties[11].Value),
              (std::vector<Vector3f>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));

    // Components, grouped by kind in type order.
    EXPECT_EQ(TypesOf(camera), (std::vector<std::int32_t>{ComponentDescType::DirectionalLight}));
    EXPECT_EQ(TypesOf(lever), (std::vector<std::int32_t>{ComponentDescType::StaticMesh, ComponentDescType::AnimatedMesh,
                                                         ComponentDescType::Capsule}));
    EXPECT_EQ(TypesOf(aData.Objects[2]),
              (std::vector<std::int32_t>{ComponentDescType::StaticMesh, ComponentDescType::Box}));
    EXPECT_EQ(TypesOf(aData.Objects[3]),
              (std::vector<std::int32_t>{ComponentDescType::PointLight, ComponentDescType::SpotLight,
                                         ComponentDescType::Sphere}));

    const auto& rockMesh = DescOf<StaticMeshComponentDesc>(aData.Objects[2].Components[0]);
    EXPECT_EQ(rockMesh.ModelName, "SM_Rock");
    EXPECT_EQ(rockMesh.Materials, (std::vector<std::string>{"MI_Rock", "M_Moss"}));
    const auto& box = DescOf<BoxComponentDesc>(aData.Objects[2].Components[1]);
    EXPECT_EQ(box.HalfExtents, (Vector3f{50, 20, 50}));
    // The record's matrix is kept on the ComponentDesc as LocalMatrix, beside the typed descriptor
    // rather than inside it.
    EXPECT_EQ(aData.Objects[2].Components[1].LocalMatrix, Translation(0, 10, 0));

    const auto& arm = DescOf<AnimatedMeshComponentDesc>(lever.Components[1]);
    EXPECT_EQ(arm.ModelName, "SK_LeverArm");
    EXPECT_EQ(lever.Components[1].LocalMatrix, Translation(0, 30, 0));
    const auto& capsule = DescOf<CapsuleComponentDesc>(lever.Components[2]);
    EXPECT_EQ(capsule.Radius, 30.0f);
    EXPECT_EQ(capsule.HalfHeight, 60.0f);

    const auto& sun = DescOf<DirectionalLightComponentDesc>(camera.Components[0]);
    EXPECT_EQ(sun.Color, (Vector3f{1.0f, 0.9f, 0.8f}));
    EXPECT_EQ(sun.Intensity, 3.0f);
    EXPECT_EQ(sun.CastShadows, 1.0f);
    const auto& point = DescOf<PointLightComponentDesc>(aData.Objects[3].Components[0]);
    EXPECT_EQ(point.Intensity, 800.0f);
    // The 7 given after the intensity must land in Spare and leave Range at 1500.
    EXPECT_EQ(point.Spare, 7.0f);
    EXPECT_EQ(point.Range, 1500.0f);
    EXPECT_EQ(point.CastShadows, 0.0f);
    const auto& spot = DescOf<SpotLightComponentDesc>(aData.Objects[3].Components[1]);
    EXPECT_EQ(spot.InnerAngle, 20.0f);
    EXPECT_EQ(spot.OuterAngle, 45.0f);
    EXPECT_EQ(spot.CastShadows, 2.0f) << "the byte as a number";
    EXPECT_EQ(DescOf<SphereComponentDesc>(aData.Objects[3].Components[2]).Radius, 15.0f);

    // Material instances, including the "unset" markers of a default one.
    ASSERT_EQ(aData.Materials.size(), 2u);
    const BinaryLevelMaterial& rock = aData.Materials.at("MI_Rock");
    EXPECT_EQ(rock.MasterMaterial, "M_Rock");
    EXPECT_EQ(rock.NormalTexture, "T_Rock_N");
    EXPECT_EQ(rock.Tint, (Vector4f{0.5f, 0.5f, 0.5f, 1.0f}));
    // EmissionStrength was never set on the rock material, so the marker survives writing and
    // loading.
    EXPECT_EQ(rock.EmissionStrength, BinaryLevelMaterial::Unset);
    const BinaryLevelMaterial& plain = aData.Materials.at("MI_Plain");
    // In a default material only the first component of a tint vector carries Unset; the others
    // stay 0.
    EXPECT_EQ(plain.Tint, (Vector4f{BinaryLevelMaterial::Unset, 0, 0, 0}));
    EXPECT_EQ(plain.EmissionTint, (Vector3f{BinaryLevelMaterial::Unset, 0, 0}));
}
} // namespace

// Checks the same expectations twice: once on a level loaded from bytes and once on a level built
// directly from the records by BuildLevelData.
TEST(LevelAsset, ALevelWithEveryRecordKindLoadsIntoItsObjects)
{
    // Loaded from a file, and built from the records a tool read itself: the same level.
    const Loaded level = LoadContents(EveryRecordKind());
    ASSERT_TRUE(level.myOk) << level.myLog;
    ASSERT_TRUE(level.myData);
    LevelData built;
    // BuildLevelData takes contents already in memory and the path used for naming and messages,
    // and fills the given LevelData; it returns false when the contents are refused.
    ASSERT_TRUE(LevelAsset::BuildLevelData(EveryRecordKind(), "Levels/UE_Test_Level.bl", built));
    for (const LevelData* data : {level.myData.get(), &built})
        CheckEveryRecordKind(*data);

    // The build log was replayed.
    EXPECT_NE(level.myLog.find("[ WARNING ] [Assets] Lightmap missing File: 'Levels/UE_Test_Level.bl'."),
              std::string::npos)
        << level.myLog;
}

// The smallest useful level: entities with no groups, records or materials must still load, each
// object ending up with empty lists and no factory id.
TEST(LevelAsset, ALevelOfEntitiesOnlyHasNoGraphsComponentsOrMaterials)
{
    BinaryLevelFileContents contents;
    AddEntity(contents, "A", Matrix());
    AddEntity(contents, "B", Translation(1, 2, 3));
    const Loaded level = LoadContents(contents);
    ASSERT_TRUE(level.myOk) << level.myLog;
    ASSERT_EQ(level.myData->Objects.size(), 2u);
    for (const LevelObject& object : level.myData->Objects)
    {
        EXPECT_TRUE(object.PropertyGroups.empty());
        EXPECT_TRUE(object.Components.empty());
        EXPECT_TRUE(object.FactoryId.empty());
    }
    EXPECT_TRUE(level.myData->Materials.empty());
}

TEST(LevelAsset, PropertyValuesFollowCountAndType)
{
    // Builds a property with a raw Count and Type and fills the whole value area with the bytes 1
    // to 7 repeating. No text terminator exists unless a test writes one, so a read past the
    // intended data would show up as stray values.
    auto raw = [](std::string aName, std::int32_t aCount, std::uint32_t aType) {
        BinaryLevelProperty property;
        property.Name = std::move(aName);
        property.Count = aCount;
        property.Type = aType;
        for (std::size_t i = 0; i < property.Value.size(); ++i)
            property.Value[i] = static_cast<char>(i % 7 + 1); // no zero byte unless put there
        return property;
    };
    BinaryLevelFileContents contents;
    AddEntity(contents, "Holder", Matrix());
    BinaryLevelPropertyGroup& group = contents.PropertyGroups.emplace_back();

    // A Single count with type 2 reads the first four bytes as one int, here 7.
    BinaryLevelProperty single = raw("Single", BinaryLevelPropertySingle, 2);
    const std::int32_t seven = 7;
    std::memcpy(single.Value.data(), &seven, 4);
    group.Properties.push_back(single);
    // A count of 0 is an empty array, not a single value: an empty vector<int>.
    group.Properties.push_back(raw("Empty", 0, 2));
    // Count 3 of type 6 reads nine floats as three three-vectors.
    BinaryLevelProperty vectors = raw("Vectors", 3, 6);
    const float floats[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    std::memcpy(vectors.Value.data(), floats, sizeof(floats));
    group.Properties.push_back(vectors);
    // Array texts sit in fixed 64-byte slots: "alpha" with its zero at offset 0, "beta" at offset
    // 64. The filler between them must not leak into either string.
    BinaryLevelProperty texts = raw("Texts", 2, 4);
    std::memcpy(texts.Value.data(), "alpha", 6);
    std::memcpy(texts.Value.data() + 64, "beta", 5);
    group.Properties.push_back(texts);
    // Type 9 is no known type; the property is kept with its Type and a default false value rather
    // than being refused.
    group.Properties.push_back(raw("Unknown", 5, 9));
    // The exec test wants the exact, case-sensitive prefix "Exec_": "Exec" alone and "exec_Start"
    // are not exec, while "Exec_" with nothing after it is.
    group.Properties.push_back(raw("Exec", BinaryLevelPropertySingle, 99));
    group.Properties.push_back(raw("exec_Start", BinaryLevelPropertySingle, 99));
    group.Properties.push_back(raw("Exec_", BinaryLevelPropertySingle, 99));

    const Loaded level = LoadContents(contents);
    ASSERT_TRUE(level.myOk) << level.myLog;
    const auto& properties = level.myData->Objects[0].PropertyGroups[0].Properties;
    EXPECT_EQ(std::get<int>(properties[0].Value), 7);
    EXPECT_EQ(std::get<std::vector<int>>(properties[1].Value), std::vector<int>{});
    EXPECT_EQ(std::get<std::vector<Vector3f>>(properties[2].Value),
              (std::vector<Vector3f>{{1, 2, 3}, {4, 5, 6}, {7, 8, 9}}));
    EXPECT_EQ(std::get<std::vector<std::string>>(properties[3].Value), (std::vector<std::string>{"alpha", "beta"}));
    EXPECT_EQ(properties[4].Value, LevelPropertyValue(false)) << "an unknown type keeps the default value";
    EXPECT_EQ(properties[4].Type, 9);
    EXPECT_FALSE(properties[5].IsExec);
    EXPECT_FALSE(properties[6].IsExec);
    EXPECT_TRUE(properties[7].IsExec);
}

// The expected names fit this rule: drop the folder and the ".bl", keep what follows the first '_'
// (or the whole stem if there is none), then drop one trailing "_Level". For example, "UE__Level"
// leaves "_Level" and then "", while "Plain_Level" leaves "Level", which has no "_Level" to drop.
TEST(LevelAsset, ShortNames)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"UE_MainMenu_Level.bl", "MainMenu"},
        {"Levels/UE_Level1_Level.bl", "Level1"},
        {"UE_Level3_Level.bl", "Level3"},
        {"UE_Test.bl", "Test"},
        {"UE_AI_Gym_Level.bl", "AI_Gym"},
        {"Plain.bl", "Plain"},
        {"Plain_Level.bl", "Level"}, // "_Level" at the first '_' is not a suffix
        {"UE_Level.bl", "Level"},
        {"UE_LevelSelect.bl", "LevelSelect"},
        {"UE__Level.bl", ""},
        {"UE_Level_Level.bl", "Level"},
    };
    for (const auto& [file, name] : cases)
        EXPECT_EQ(LevelAsset::MakeShortName(file), name) << file;
}

// The prefix is matched in any case and must start the tag. Blanks, newlines and '-' or '=' after
// the colon are skipped, trailing blanks stay, a single trailing newline goes, and a newline
// inside the id refuses the tag. An empty id still counts as a match.
TEST(LevelAsset, FactoryTags)
{
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"Factory:Player", "Player"},
        {"factory:Camera", "Camera"},
        {"FACTORY:  Lever", "Lever"},
        {"Factory: Lever ", "Lever "},
        {"Factory:", ""},
        {"Factory: -=Enemy", "Enemy"},
        {"Factory:\nBox", "Box"},
        {"Factory: A\n", "A"},
    };
    for (const auto& [tag, id] : cases)
    {
        const auto match = LevelAsset::MatchFactoryTag(tag);
        ASSERT_TRUE(match.has_value()) << tag;
        EXPECT_EQ(*match, id) << tag;
    }
    for (const char* tag : {"Factor: Player", " Factory: Player", "MyFactory: X", "Factory: A\nB", "Interactable", ""})
        EXPECT_FALSE(LevelAsset::MatchFactoryTag(tag).has_value()) << tag;

    // FindFactoryId goes by tag order and returns the first match; with no match it returns an
    // empty string.
    EXPECT_EQ(LevelAsset::FindFactoryId({"Decor", "factory:Camera", "Factory: Player"}), "Camera");
    EXPECT_EQ(LevelAsset::FindFactoryId({"Decor"}), "");
}

// Differential test against FactoryTagRegex::MatchPattern with a fixed seed, so every run draws
// the same 4000 tags.
TEST(LevelAsset, FactoryTagsAgreeWithTheRegexAtEveryLength)
{
    // Random tags built from the characters that matter, on both sides of the length where the
    // regex is handed over to the scanner.
    const std::string alphabet = "Factory:fACTORY \t\n\r_-=0aZ";
    std::mt19937 random(1234);
    for (int i = 0; i < 4000; ++i)
    {
        // Odd rounds start with the exact prefix so that many tags reach the id part; even rounds
        // test whatever prefix the random letters form.
        std::string tag = (i % 2) ? "Factory:" : "";
        // Every tenth tag is 240 to 279 characters long, the rest 0 to 15. Round 0 is long, rounds
        // 1 to 9 are short.
        const std::size_t length = (i % 10 == 0) ? 240 + random() % 40 : random() % 16;
        for (std::size_t k = 0; k < length; ++k)
            tag += alphabet[random() % alphabet.size()];
        // ASSERT stops at the first disagreement, so the log shows only one offending tag.
        ASSERT_EQ(LevelAsset::MatchFactoryTag(tag), FactoryTagRegex::MatchPattern(tag)) << "tag '" << tag << "'";
    }
}

// A 200000-character id, far longer than the random tags, must still give the same answers as the
// short cases: the trailing blank is kept, and a newline followed by more text refuses the tag.
TEST(LevelAsset, AHugeFactoryTagIsMatchedWithoutExhaustingTheStack)
{
    const std::string id(200000, 'x');
    EXPECT_EQ(LevelAsset::MatchFactoryTag("Factory: " + id + " "), id + " ");
    EXPECT_FALSE(LevelAsset::MatchFactoryTag("Factory: " + id + "\nx").has_value());
}

// The map is written last, so the file ends with its 8-byte entry count of zero. Cutting 8 bytes
// and appending a count of 2 with two entries keyed "MI_X" makes a duplicate key that
// WriteLevelFile could never produce.
TEST(LevelAsset, ARepeatedMaterialKeyKeepsTheFirstEntry)
{
    BinaryLevelFileContents contents;
    AddEntity(contents, "A", Matrix());
    std::string bytes = WriteLevelFile(contents);
    // Replace the empty Materials map at the very end with one that names "MI_X" twice.
    bytes.resize(bytes.size() - 8);
    BinaryLevelMaterial first;
    first.MasterMaterial = "M_First";
    BinaryLevelMaterial second;
    second.MasterMaterial = "M_Second";
    bytes += Bytes(std::uint64_t{2}, std::string("MI_X"), first, std::string("MI_X"), second);
    const Loaded level = LoadBytes(bytes);
    ASSERT_TRUE(level.myOk) << level.myLog;
    ASSERT_EQ(level.myData->Materials.size(), 1u);
    // The first entry wins and the second is dropped silently; the load still succeeds.
    EXPECT_EQ(level.myData->Materials.at("MI_X").MasterMaterial, "M_First");
}

// The level has four entities, indices 0 to 3. Every record kind that points at an entity is
// broken in turn, and the load must fail with a message naming the exact field and the bad value.
TEST(LevelAsset, RecordsThatNameAMissingEntityAreRefusedNamingTheField)
{
    struct Case
    {
        const char* myField;
        std::function<void(BinaryLevelFileContents&)> myBreak;
    };
    const std::vector<Case> cases = {
        {"PropertyGroups[0].Entity is 4", [](auto& c) { c.PropertyGroups[0].Entity = 4; }},
        {"StaticMeshes[1].Entity is 4294967295", [](auto& c) { c.StaticMeshes[1].Entity = 0xFFFFFFFFu; }},
        {"AnimatedMeshes[0].Entity is 9", [](auto& c) { c.AnimatedMeshes[0].Entity = 9; }},
        {"DirectionalLights[0].Entity is 4", [](auto& c) { c.DirectionalLights[0].Entity = 4; }},
        {"PointLights[0].Entity is 5", [](auto& c) { c.PointLights[0].Entity = 5; }},
        {"SpotLights[0].Entity is 4", [](auto& c) { c.SpotLights[0].Entity = 4; }},
        {"Boxes[0].Entity is 100", [](auto& c) { c.Boxes[0].Entity = 100; }},
        {"Spheres[0].Entity is 4", [](auto& c) { c.Spheres[0].Entity = 4; }},
        {"Capsules[0].Entity is 4", [](auto& c) { c.Capsules[0].Entity = 4; }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myField);
        BinaryLevelFileContents contents = EveryRecordKind();
        c.myBreak(contents);
        const Loaded level = LoadContents(contents);
        EXPECT_FALSE(level.myOk);
        // A refused level leaves no resource behind.
        EXPECT_FALSE(level.myData);
        EXPECT_NE(level.myLog.find(std::string("[  ERROR  ] [Asset] Failed to load level from file "
                                               "'Levels/UE_Test_Level.bl'! Field ") +
                                   c.myField + ", but the level has 4 entities."),
                  std::string::npos)
            << level.myLog;
        // Records a tool read itself are checked the same way.
        LogCapture capture;
        LevelData built;
        EXPECT_FALSE(LevelAsset::BuildLevelData(contents, "Levels/UE_Test_Level.bl", built));
        EXPECT_NE(capture.Text().find(std::string("Field ") + c.myField + ", but the level has 4 entities."),
                  std::string::npos)
            << capture.Text();
    }
}

// Two entities, two rounds, one record of each of the eight kinds per entity and round, so every
// file list alternates A, B, A, B.
TEST(LevelAsset, AnObjectWithEveryKindTwiceListsThemByKindThenFileOrder)
{
    // The file lists directional lights before point and spot lights, and every list interleaves
    // two objects: each object still gets its descriptors kind by kind, in file order per kind.
    BinaryLevelFileContents c;
    const std::uint32_t a = AddEntity(c, "A", Matrix());
    const std::uint32_t b = AddEntity(c, "B", Matrix());
    for (int round = 0; round < 2; ++round)
    {
        for (const std::uint32_t entity : {a, b})
        {
            // Encodes the owner and the round, for example 0 and 1 for A and 10 and 11 for B; the
            // value reappears in names, intensities and sizes.
            const float tell = static_cast<float>(entity * 10 + round); // which object, which round
            c.StaticMeshes.push_back({entity, Translation(tell, 0, 0), "SM_" + std::to_string(int(tell)), {"M_A"}});
            c.AnimatedMeshes.push_back({entity, Translation(tell, 1, 0), "SK_" + std::to_string(int(tell)), {}});
            c.DirectionalLights.push_back({entity, Translation(tell, 2, 0), {1, 1, 1}, tell, 0});
            c.PointLights.push_back({entity, Translation(tell, 3, 0), {1, 1, 1}, tell, 0.0f, 100.0f, 1});
            c.SpotLights.push_back({entity, Translation(tell, 4, 0), {1, 1, 1}, tell, 0.0f, 100.0f, 10.0f, 20.0f, 0});
            c.Boxes.push_back({entity, Translation(tell, 5, 0), {tell, tell, tell}});
            c.Spheres.push_back({entity, Translation(tell, 6, 0), tell});
            c.Capsules.push_back({entity, Translation(tell, 7, 0), tell, 1.0f});
        }
    }
    const Loaded level = LoadContents(c);
    ASSERT_TRUE(level.myOk) << level.myLog;
    for (const std::uint32_t entity : {a, b})
    {
        SCOPED_TRACE(entity);
        const LevelObject& object = level.myData->Objects[entity];
        ASSERT_EQ(object.Components.size(), 16u);
        for (std::size_t i = 0; i < object.Components.size(); ++i)
        {
            const ComponentDesc& component = object.Components[i];
            // Sixteen components, two per kind: kind = i / 2 + 1 gives types 1 to 8 in order, and
            // i % 2 gives the round, because file order within a kind is kept.
            const std::int32_t kind = static_cast<std::int32_t>(i / 2) + 1;
            const float tell = static_cast<float>(entity * 10 + i % 2);
            // The local matrix's y names the file list the record came from.
            const std::vector<float> listOfKind = {0, 0, 1, 3, 4, 2, 5, 6, 7};
            EXPECT_EQ(component.Type, kind) << i;
            EXPECT_EQ(component.LocalMatrix, Translation(tell, listOfKind[static_cast<std::size_t>(kind)], 0)) << i;
        }
        // Index 1 is the second static mesh, from round 1, so B's is "SM_11".
        EXPECT_EQ(DescOf<StaticMeshComponentDesc>(object.Components[1]).ModelName,
                  "SM_" + std::to_string(entity * 10 + 1));
        EXPECT_EQ(DescOf<AnimatedMeshComponentDesc>(object.Components[2]).ModelName,
                  "SK_" + std::to_string(entity * 10));
        EXPECT_EQ(DescOf<PointLightComponentDesc>(object.Components[5]).Intensity, float(entity * 10 + 1));
        EXPECT_EQ(DescOf<SpotLightComponentDesc>(object.Components[6]).Intensity, float(entity * 10));
        EXPECT_EQ(DescOf<DirectionalLightComponentDesc>(object.Components[9]).Intensity, float(entity * 10 + 1));
        EXPECT_EQ(DescOf<BoxComponentDesc>(object.Components[10]).HalfExtents.x, float(entity * 10));
        EXPECT_EQ(DescOf<SphereComponentDesc>(object.Components[13]).Radius, float(entity * 10 + 1));
        EXPECT_EQ(DescOf<CapsuleComponentDesc>(object.Components[14]).Radius, float(entity * 10));
    }
}

// With several faults in one file, only the first in file order is reported, and a file that is
// also cut short is reported as a read failure before any index is checked.
TEST(LevelAsset, OfSeveralFaultsTheFirstInTheFileIsReportedAndAShortFileBeforeAnyIndex)
{
    struct Case
    {
        const char* myName;
        std::function<void(BinaryLevelFileContents&)> myBreak;
        // Cutting three bytes puts the end inside the materials, after all the records with a bad
        // index.
        bool myTruncate;       // the file also ends early, inside the materials at its end
        const char* myMessage; // the one error line expected
    };
    const std::vector<Case> cases = {
        {"a bad property before a bad mesh",
         [](auto& c) {
             // Properties[1] is the int "Count"; 200 is above the 128 an int array can hold, and
             // property groups come before the meshes in the file.
             c.PropertyGroups[0].Properties[1].Count = 200;
             c.StaticMeshes[0].Entity = 7;
         },
         false, "Field PropertyGroups[0].Properties[1].Count is 200"},
        {"a bad directional light before a bad point light and box",
         [](auto& c) {
             // Set in reverse order to show that the report follows the file's order, in which
             // directional lights come first, not the order of the changes.
             c.Boxes[0].Entity = 8;
             c.PointLights[0].Entity = 6;
             c.DirectionalLights[0].Entity = 5;
         },
         false, "Field DirectionalLights[0].Entity is 5"},
        {"a bad spot light before a bad capsule",
         [](auto& c) {
             c.Capsules[0].Entity = 9;
             c.SpotLights[0].Entity = 6;
         },
         false, "Field SpotLights[0].Entity is 6"},
        {"a bad group, then the file ends", [](auto& c) { c.PropertyGroups[1].Entity = 4; }, true,
         "Failed to deserialize BinaryLevelFileContents from file 'Levels/UE_Test_Level.bl'! Exception: "},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myName);
        BinaryLevelFileContents contents = EveryRecordKind();
        c.myBreak(contents);
        std::string bytes = WriteLevelFile(contents);
        if (c.myTruncate)
            bytes.resize(bytes.size() - 3);
        const Loaded level = LoadBytes(bytes);
        EXPECT_FALSE(level.myOk);
        EXPECT_FALSE(level.myData);
        EXPECT_NE(level.myLog.find(c.myMessage), std::string::npos) << level.myLog;
        // Counts the error tag across the whole log; exactly one error line is expected per
        // refused file.
        std::size_t errors = 0;
        for (std::size_t at = level.myLog.find("[  ERROR  ]"); at != std::string::npos;
             at = level.myLog.find("[  ERROR  ]", at + 1))
            ++errors;
        EXPECT_EQ(errors, 1u) << level.myLog;
    }
}

// The level must copy every text it reads. The source buffer is overwritten and freed before the
// strings are checked, so any text still pointing into it would read '#' or freed memory.
TEST(LevelAsset, TheLevelOwnsItsTextsAndOutlivesTheBytesItWasReadFrom)
{
    const std::string file = WriteLevelFile(EveryRecordKind());
    LevelAsset asset;
    {
        std::vector<char> bytes(file.begin(), file.end());
        ASSERT_TRUE(asset.LoadFromBytes(bytes, "Levels/UE_Test_Level.bl"));
        std::fill(bytes.begin(), bytes.end(), '#'); // then the buffer goes away
    }
    // Deep copy taken before the reload, to show that replacing the asset's level does not touch
    // an earlier copy.
    std::unique_ptr<LevelData> copy = std::make_unique<LevelData>(*asset.myResource);
    // Reloading the asset replaces its level; the copy taken before stays whole.
    ASSERT_TRUE(asset.LoadFromBytes(std::vector<char>(file.begin(), file.end()), "Levels/UE_Other_Level.bl"));
    for (const LevelData* data : {asset.myResource.get(), copy.get()})
    {
        EXPECT_EQ(data->Objects[1].Name, "Lever_01");
        EXPECT_EQ(data->Objects[1].ActorTags, (std::vector<std::string>{"Interactable", "Factory: Lever "}));
        EXPECT_EQ(data->Objects[1].FactoryId, "Lever ");
        EXPECT_EQ(data->Objects[1].PropertyGroups[0].GraphName, "SG_Lever");
        EXPECT_EQ(std::get<std::string>(data->Objects[1].PropertyGroups[0].Properties[3].Value), "Door_B");
        EXPECT_EQ(DescOf<StaticMeshComponentDesc>(data->Objects[2].Components[0]).Materials,
                  (std::vector<std::string>{"MI_Rock", "M_Moss"}));
        EXPECT_EQ(data->Materials.at("MI_Rock").AlbedoTexture, "T_Rock_C");
    }
    EXPECT_EQ(copy->Name, "Test");
    // The copy keeps "Test" from the first path, while the reloaded level takes "Other" from
    // "UE_Other_Level".
    EXPECT_EQ(asset.myResource->Name, "Other");
}

// A property's value area holds 512 bytes, which caps the element count per type. Bools take 1
// byte (512), ints and floats 4 (128), array texts 64-byte slots (8), two-vectors 8 (64) and
// three-vectors 12 (42, since 42 * 12 = 504). Negative counts are refused as well.
TEST(LevelAsset, PropertyCountsAndTextsOutsideTheValueAreaAreRefused)
{
    struct Case
    {
        std::int32_t myCount;
        std::uint32_t myType;
        bool myZeroBytes; // whether the area holds zero bytes (text terminators)
        const char* myMessage;
    };
    const std::vector<Case> cases = {
        {129, 2, true, "Count is 129, but a property of type 2 holds 0 to 128 elements"},
        {-1, 3, true, "Count is -1, but a property of type 3 holds 0 to 128 elements"},
        {513, 1, true, "Count is 513, but a property of type 1 holds 0 to 512 elements"},
        {9, 4, true, "Count is 9, but a property of type 4 holds 0 to 8 elements"},
        {65, 5, true, "Count is 65, but a property of type 5 holds 0 to 64 elements"},
        {43, 6, true, "Count is 43, but a property of type 6 holds 0 to 42 elements"},
        {BinaryLevelPropertySingle, 4, false, "Value holds text 0 without its closing zero byte within 512 bytes"},
        {3, 4, false, "Value holds text 0 without its closing zero byte within 64 bytes"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myMessage);
        BinaryLevelFileContents contents;
        AddEntity(contents, "Holder", Matrix());
        BinaryLevelPropertyGroup& group = contents.PropertyGroups.emplace_back();
        // A valid property is placed first so the broken one is Properties[1], as the expected
        // message says.
        group.Properties.push_back(MakeProperty("Fine", 1));
        BinaryLevelProperty& broken = group.Properties.emplace_back();
        broken.Name = "Broken";
        broken.Count = c.myCount;
        broken.Type = c.myType;
        broken.Value.fill(c.myZeroBytes ? '\0' : 'x');
        const Loaded level = LoadContents(contents);
        EXPECT_FALSE(level.myOk);
        EXPECT_NE(level.myLog.find(std::string("Field PropertyGroups[0].Properties[1].") + c.myMessage),
                  std::string::npos)
            << level.myLog;
    }

    // The largest arrays of each type and a 511-character text still load.
    BinaryLevelFileContents contents;
    AddEntity(contents, "Holder", Matrix());
    // Limits that exactly fill the area still load: 63 characters plus a zero fill a 64-byte slot,
    // and 511 plus a zero fill 512 bytes.
    contents.PropertyGroups.emplace_back().Properties = {
        MakeProperty("Bools", std::vector<bool>(512, true)),
        MakeProperty("Ints", std::vector<int>(128, 1)),
        MakeProperty("Texts", std::vector<std::string>(8, std::string(63, 't'))),
        MakeProperty("Vectors", std::vector<Vector3f>(42, Vector3f{1, 2, 3})),
        MakeProperty("Long", std::string(511, 'l')),
    };
    const Loaded level = LoadContents(contents);
    ASSERT_TRUE(level.myOk) << level.myLog;
    const auto& properties = level.myData->Objects[0].PropertyGroups[0].Properties;
    EXPECT_EQ(std::get<std::vector<char>>(properties[0].Value).size(), 512u);
    EXPECT_EQ(std::get<std::vector<std::string>>(properties[2].Value)[7], std::string(63, 't'));
    EXPECT_EQ(std::get<std::vector<Vector3f>>(properties[3].Value).back(), (Vector3f{1, 2, 3}));
    EXPECT_EQ(std::get<std::string>(properties[4].Value).size(), 511u);
}

// Steps one byte at a time through the first 64 bytes and 13 at a time after that. Every prefix
// must be refused as a read failure, with no resource.
TEST(LevelAsset, EveryTruncationOfALevelIsRefusedWithAReason)
{
    const std::string bytes = WriteLevelFile(EveryRecordKind());
    for (std::size_t size = 0; size < bytes.size(); size += (size < 64 ? 1 : 13))
    {
        SCOPED_TRACE(size);
        const Loaded level = LoadBytes(bytes.substr(0, size));
        ASSERT_FALSE(level.myOk);
        ASSERT_FALSE(level.myData);
        ASSERT_NE(level.myLog.find("[  ERROR  ] [Asset] Failed to deserialize"), std::string::npos) << level.myLog;
        // The build log is replayed only after the whole file has been read, so a cut file must
        // never show it.
        ASSERT_EQ(level.myLog.find("Lightmap missing"), std::string::npos) << "no build log of a damaged file";
    }
}

// One to four random bytes are overwritten per round with a fixed seed. Any outcome is allowed as
// long as it stays consistent, and at least one of the 300 files must be refused so that the
// damage is seen at all.
TEST(LevelAsset, CorruptedLevelsLoadOrFailButNeverCrash)
{
    const std::string original = WriteLevelFile(EveryRecordKind());
    std::mt19937 random(99);
    int refused = 0;
    for (int i = 0; i < 300; ++i)
    {
        std::string bytes = original;
        for (int flips = 0; flips < 1 + i % 4; ++flips)
            bytes[random() % bytes.size()] = static_cast<char>(random());
        const Loaded level = LoadBytes(bytes);
        EXPECT_EQ(level.myOk, level.myData != nullptr);
        refused += level.myOk ? 0 : 1;
    }
    EXPECT_GT(refused, 0);
}

TEST(LevelAsset, AFileOverTheBudgetIsRefusedWithTheBudgetText)
{
    // Header 26 bytes, two counts 16, then an entity of 89 bytes plus its name: the second
    // entity's matrix starts 10 bytes before the 10 MiB budget ends.
    const std::size_t nameLength = BinaryAssetFileMaxSize - 26 - 16 - 89 - 10;
    BinaryLevelFileContents contents;
    AddEntity(contents, std::string(nameLength, 'n'), Matrix());
    AddEntity(contents, "Second", Matrix());
    const Loaded level = LoadContents(contents);
    EXPECT_FALSE(level.myOk);
    EXPECT_NE(level.myLog.find("Exception: 'Read exceeded constraint MaxSize! Read '10485750 -> 10485814' would "
                               "exceed constraint '10485760'.'."),
              std::string::npos)
        << level.myLog.substr(0, 2000);

    // A single string that would cross the budget is refused before it is allocated.
    std::string huge = WriteLevelFile(BinaryLevelFileContents{});
    // Keeps the header and the empty build log's count, then writes an entity count of one and the
    // entity's matrix by hand.
    huge.resize(26 + 8);                       // header and an empty log
    huge += Bytes(std::uint64_t{1}, Matrix()); // one entity, its matrix
    // A length of 2^40 is refused from the length alone, before any memory is taken for the text.
    huge += Bytes(std::uint64_t{1} << 40);     // and a name of a terabyte
    const Loaded hugeLevel = LoadBytes(huge);
    EXPECT_FALSE(hugeLevel.myOk);
    EXPECT_NE(hugeLevel.myLog.find("Failed to read string! Size of string whould exceed constraints!"),
              std::string::npos)
        << hugeLevel.myLog;
}

// The file name itself, not the folder, must begin with the case-sensitive "UE_". "UE_" alone
// passes; "UE_/MainMenu.bl" fails because its last part is "MainMenu.bl". Checking a path loads
// nothing.
TEST(LevelAsset, ValidatePathWantsTheLevelPrefix)
{
    LevelAsset asset;
    EXPECT_TRUE(asset.ValidatePath("Levels/UE_MainMenu_Level.bl"));
    EXPECT_TRUE(asset.ValidatePath("UE_"));
    EXPECT_FALSE(asset.ValidatePath("ue_MainMenu_Level.bl"));
    EXPECT_FALSE(asset.ValidatePath("UE"));
    EXPECT_FALSE(asset.ValidatePath("UE_/MainMenu.bl"));
    EXPECT_FALSE(asset.myResource);
}

// The fixture supplies myRegistry and a file tree, myTree, whose assets the registry scans.
class LevelAssetLookup : public AssetTests::RegistryFixture
{
};

// Assets are looked up by file stem without folder or extension. The asset keeps the full stem as
// myName while the level gets the short name.
TEST_F(LevelAssetLookup, TheRegistryLoadsALevelByNameAndRefusesADamagedOne)
{
    myRegistry->RegisterAssetType<LevelAsset>(".bl");
    myTree.WriteAsset("Levels/UE_Gym_Level.bl", WriteLevelFile(EveryRecordKind()));
    const std::string damaged = WriteLevelFile(EveryRecordKind());
    // Half a valid file, so the registry's load must fail through the same read-failure path as a
    // cut file.
    myTree.WriteAsset("Levels/UE_Broken_Level.bl", damaged.substr(0, damaged.size() / 2));
    myRegistry->ScanAssetFolder();

    const std::shared_ptr<LevelAsset> gym = myRegistry->GetAsset<LevelAsset>("UE_Gym_Level");
    ASSERT_TRUE(gym);
    ASSERT_TRUE(gym->myResource);
    EXPECT_EQ(gym->myName, "UE_Gym_Level");
    EXPECT_EQ(gym->myResource->Name, "Gym");
    EXPECT_EQ(gym->myResource->Objects.size(), 4u);

    LogCapture capture;
    // A damaged file makes the lookup return null, with the read-failure message in the log.
    EXPECT_FALSE(myRegistry->GetAsset<LevelAsset>("UE_Broken_Level"));
    const std::string& log = capture.Text();
    EXPECT_NE(log.find("Failed to deserialize BinaryLevelFileContents from file '"), std::string::npos) << log;
}

namespace
{
// What the typed record readers say of the same bytes: the contents read as records, field by
// field, through the reader alone. Empty when they read whole.
std::string RecordReaderFailure(const std::string& someBytes)
{
    // Reads the header first with the same budget the loader uses, then tries to read the
    // remaining bytes as records. It returns the exception text, or "(no text)" if the read fails
    // without one.
    kqserialize::SpanReader reader(someBytes.data(), someBytes.size());
    reader.MaxSize = BinaryAssetFileMaxSize;
    FileHeader header;
    kqserialize::Read(header, reader);
    BinaryLevelFileContents contents;
    std::unique_ptr<std::exception> error;
    if (kqserialize::TryDeserialize(error, contents, reader))
        return {};
    return error ? error->what() : "(no text)";
}
} // namespace

// The loader takes values straight from the bytes and leaves only what does not fit to the typed
// readers: whatever the damage, it must fail exactly where and as they do (same text, same
// position in a budget or short-read text), and read on wherever they read whole.
TEST(LevelAsset, DamagedFilesFailAtTheByteAndWithTheTextOfTheRecordReaders)
{
    const std::string original = WriteLevelFile(EveryRecordKind());
    // Only bytes after the header are damaged below; the header's size comes from serializing one.
    const std::size_t headerBytes = BinaryTest::Bytes(MakeFileHeader(BinaryLevelFileHeader)).size();
    const std::string failure = "Failed to deserialize BinaryLevelFileContents from file 'Levels/UE_Test_Level.bl'! "
                                "Exception: '";
    LogCapture wholeTest; // one capture file for all the loads below, each of which reads its own lines
    // When the record readers read the bytes whole, the loader must not log a read failure (it may
    // still refuse an index). Otherwise it must fail with the same text followed by the closing
    // "'.", which is why three characters are added to the compared length.
    const auto check = [&](const std::string& someBytes) {
        const std::string expected = RecordReaderFailure(someBytes);
        const Loaded level = LoadBytes(someBytes);
        const std::size_t at = level.myLog.find(failure);
        if (expected.empty())
        {
            ASSERT_EQ(at, std::string::npos) << level.myLog;
            return;
        }
        ASSERT_FALSE(level.myOk);
        ASSERT_NE(at, std::string::npos) << "expected: " << expected << "\nlog: " << level.myLog;
        EXPECT_EQ(level.myLog.substr(at + failure.size(), expected.size() + 3), expected + "'.\n") << level.myLog;
    };

    // Every cut after the header.
    for (std::size_t size = headerBytes; size < original.size(); ++size)
    {
        SCOPED_TRACE("cut at " + std::to_string(size));
        check(original.substr(0, size));
        // Stops at the first fatal failure rather than repeating it for every later size.
        if (HasFatalFailure())
            return;
    }
    // Every byte after the header set to 0xFF (counts and sizes past the budget or the end), or
    // to one more (a list or text one longer, so what follows is read out of step).
    for (std::size_t at = headerBytes; at < original.size(); ++at)
    {
        for (const bool toMax : {true, false})
        {
            SCOPED_TRACE("byte " + std::to_string(at) + (toMax ? " set to 0xFF" : " plus one"));
            std::string bytes = original;
            // 0xFF turns counts and lengths huge; plus one lengthens a list or text by one so the
            // following bytes are read out of step, and a byte that is already 0xFF becomes 0x00.
            bytes[at] = toMax ? static_cast<char>(0xFF) : static_cast<char>(bytes[at] + 1);
            check(bytes);
            if (HasFatalFailure())
                return;
        }
    }
}
