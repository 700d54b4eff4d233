// Enemy, player and camera settings: flat records of floats read from json paths.

#include "assets/CameraSettingsAsset.h"
#include "assets/EnemySettingsAsset.h"
#include "assets/PlayerSettingsAsset.h"

#include "JsonAssetTestSupport.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

using JsonAssetTests::JsonFromPaths;
using JsonAssetTests::TempFolder;
using TestSupport::LogCapture;

namespace
{
// A file giving every field of the record a different value (index + 0.5), so a value read into
// the wrong field shows.
template <typename Record>
std::string FullFile()
{
    // Pairs of field path and number text, handed to JsonFromPaths to build the file.
    std::vector<std::pair<std::string, std::string>> values;
    // Row i gets the text "i.5", so row 12 gets "12.5". Values of this form are exact in float,
    // which lets ExpectFullFileValues compare with plain equality.
    for (std::size_t i = 0; i < Record::Fields.size(); ++i)
        values.emplace_back(std::string(Record::Fields[i].myPath), fmt::format("{}.5", i));
    return JsonFromPaths(values);
}

template <typename Record>
void ExpectFullFileValues(const Record& aRecord)
{
    // Reads each field through its member pointer and expects i + 0.5. The path is streamed into
    // the failure message, so a mismatch names the field.
    for (std::size_t i = 0; i < Record::Fields.size(); ++i)
        EXPECT_EQ(aRecord.*Record::Fields[i].myMember, static_cast<float>(i) + 0.5f) << Record::Fields[i].myPath;
}

// Callers pass "" for aPath to demand that every field is zero. This relies on no table row having
// an empty path.
template <typename Record>
void ExpectAllZeroExcept(const Record& aRecord, std::string_view aPath, float aValue)
{
    for (const auto& field : Record::Fields)
        EXPECT_EQ(aRecord.*field.myMember, field.myPath == aPath ? aValue : 0.0f) << field.myPath;
}

// Every record member appears once in its table, so no value can be silently left unread.
template <typename Record>
void ExpectTableCoversRecord()
{
    // Sets drop duplicates, so a size below the row count means two rows share a path or a member.
    std::set<std::string_view> paths;
    std::set<std::size_t> offsets;
    Record record;
    for (const auto& field : Record::Fields)
    {
        paths.insert(field.myPath);
        // The member's byte offset inside the record: the field's address minus the record's
        // address.
        offsets.insert(reinterpret_cast<const char*>(&(record.*field.myMember)) -
                       reinterpret_cast<const char*>(&record));
    }
    EXPECT_EQ(paths.size(), Record::Fields.size());
    EXPECT_EQ(offsets.size(), Record::Fields.size());
    // Together with the distinct offsets, this shows the record holds nothing but the tabled
    // floats. An unlisted member or padding would change sizeof.
    EXPECT_EQ(sizeof(Record), Record::Fields.size() * sizeof(float));
    // In record order: the table's n-th row is the n-th float.
    for (std::size_t i = 0; i < Record::Fields.size(); ++i)
    {
        // Row i must sit at byte i * sizeof(float). With 4-byte floats, Fields[4] is at byte 16.
        EXPECT_EQ(reinterpret_cast<const char*>(&(record.*Record::Fields[i].myMember)) -
                      reinterpret_cast<const char*>(&record),
                  static_cast<std::ptrdiff_t>(i * sizeof(float)))
            << Record::Fields[i].myPath;
    }
}
} // namespace

// --- Enemy settings ---------------------------------------------------------------------------

TEST(EnemySettingsAsset, NamingRule)
{
    EnemySettingsAsset asset;
    // The prefix "ESET_" is case-sensitive and is tested on the file name, not on a folder, so
    // "/ESET_dir/EnemySettings.json" fails. The bare "ESET_" passes because no extension is
    // required.
    EXPECT_TRUE(asset.ValidatePath("/x/ESET_EnemySettings.json"));
    EXPECT_TRUE(asset.ValidatePath("ESET_"));
    EXPECT_FALSE(asset.ValidatePath("/x/ESETEnemySettings.json"));
    EXPECT_FALSE(asset.ValidatePath("/x/eset_EnemySettings.json"));
    EXPECT_FALSE(asset.ValidatePath("/ESET_dir/EnemySettings.json"));
    EXPECT_FALSE(asset.ValidatePath("ESET"));
}

TEST(EnemySettingsAsset, FullFileFillsEveryFieldFromItsPath)
{
    ExpectTableCoversRecord<EnemySettingsData>();
    // Fixed rows pin down the table order. With FullFile, row 4 receives 4.5 and row 10 receives
    // 10.5.
    EXPECT_EQ(EnemySettingsData::Fields[4].myPath, "General/DetectionAngle");
    EXPECT_EQ(EnemySettingsData::Fields[10].myPath, "General/IdleTime");

    TempFolder folder;
    EnemySettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("ESET_Full.json", FullFile<EnemySettingsData>())));
    ASSERT_NE(asset.GetData(), nullptr);
    ExpectFullFileValues(*asset.GetData());
}

TEST(EnemySettingsAsset, MissingValuesAreZero)
{
    TempFolder folder;
    EnemySettingsAsset asset;
    // Only General/WalkSpeed is given, so every other field must come out 0.
    ASSERT_TRUE(asset.Load(folder.Write("ESET_Partial.json", R"({"General": {"WalkSpeed": 150}})")));
    ExpectAllZeroExcept(*asset.GetData(), "General/WalkSpeed", 150.0f);

    // Each of these loads successfully but leaves all values zero: an empty object, a group that
    // is a number or an array, and fields under an unknown group.
    for (const char* text : {"{}", R"({"General": 5})", R"({"General": [1, 2]})", R"({"Other": {"WalkSpeed": 3}})"})
    {
        ASSERT_TRUE(asset.Load(folder.Write("ESET_Empty.json", text))) << text;
        ExpectAllZeroExcept(*asset.GetData(), "", 0.0f);
    }
}

TEST(EnemySettingsAsset, IntegersAndFractionsReadAlike)
{
    TempFolder folder;
    EnemySettingsAsset asset;
    // Integers, the exponent form and 4294967296 (2^32, above the 32-bit range) all convert to
    // float. 2^32 is exactly representable, so the equality below holds.
    ASSERT_TRUE(asset.Load(folder.Write("ESET_Numbers.json",
                                        R"({"General": {"RunSpeed": 2, "IdleTime": 2.0, "ShootRange": -1e3,
                                            "DeAggroRange": 4294967296}})")));
    EXPECT_EQ(asset.GetData()->myRunSpeed, 2.0f);
    EXPECT_EQ(asset.GetData()->myIdleTime, 2.0f);
    EXPECT_EQ(asset.GetData()->myShootRange, -1000.0f);
    EXPECT_EQ(asset.GetData()->myDeAggroRange, 4294967296.0f);
}

TEST(EnemySettingsAsset, ValueOfTheWrongKindStaysZeroAndIsReported)
{
    TempFolder folder;
    EnemySettingsAsset asset;
    // A string, a bool and a null are all the wrong kind. Each leaves its field at zero, and Load
    // still succeeds.
    const auto path = folder.Write("ESET_Kinds.json", R"({"General": {"DetectionAngle": "90", "WalkSpeed": true,
                                                           "RunSpeed": null, "IdleTime": 3}})");
    TestSupport::LogCapture log;
    ASSERT_TRUE(asset.Load(path));
    ExpectAllZeroExcept(*asset.GetData(), "General/IdleTime", 3.0f);
    // The message names the slash path and the file.
    EXPECT_TRUE(log.Contains("'General/DetectionAngle' in file " + path.string())) << log.Text();
    EXPECT_TRUE(log.Contains("'General/WalkSpeed' in file " + path.string())) << log.Text();
    // A correctly typed number produces no message.
    EXPECT_FALSE(log.Contains("'General/IdleTime'")) << log.Text();
}

TEST(EnemySettingsAsset, UnreadableFileFailsAndKeepsTheLoadedValues)
{
    TempFolder folder;
    EnemySettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("ESET_Good.json", R"({"General": {"WalkSpeed": 150}})")));
    // Kept to show that a failed load does not replace the record: the pointer must stay
    // identical.
    const EnemySettingsData* before = asset.GetData();

    // Empty text, a trailing comma and a truncated object all count as unreadable for this asset.
    // Each logs the same message, which quotes only the file name.
    for (const char* text : {"", "{\"General\": {\"WalkSpeed\": 10,}}", "{\"General\": "})
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(asset.Load(folder.Write("ESET_Broken.json", text))) << text;
        EXPECT_TRUE(
            log.Contains("Failed to Load EnemySettingsAsset at 'ESET_Broken.json'! Reason: Could not read file."))
            << log.Text();
        EXPECT_EQ(asset.GetData(), before);
        EXPECT_EQ(asset.GetData()->myWalkSpeed, 150.0f);
    }
    // A missing file fails too; whether it logs is not checked here.
    EXPECT_FALSE(asset.Load(folder.Path() / "ESET_Missing.json"));
    EXPECT_EQ(asset.GetData()->myWalkSpeed, 150.0f);
}

TEST(EnemySettingsAsset, CommentsAreAllowed)
{
    TempFolder folder;
    EnemySettingsAsset asset;
    // Both line and block comments are accepted by the parser.
    ASSERT_TRUE(
        asset.Load(folder.Write("ESET_Commented.json", "// tuning\n{\"General\": {/* cm/s */ \"WalkSpeed\": 7}}")));
    EXPECT_EQ(asset.GetData()->myWalkSpeed, 7.0f);
}

// --- Player settings --------------------------------------------------------------------------

TEST(PlayerSettingsAsset, NamingRule)
{
    PlayerSettingsAsset asset;
    EXPECT_TRUE(asset.ValidatePath("/x/PSET_PlayerSettings.json"));
    EXPECT_TRUE(asset.ValidatePath("PSET_"));
    EXPECT_FALSE(asset.ValidatePath("/x/PSETPlayerSettings.json"));
    EXPECT_FALSE(asset.ValidatePath("/x/pset_PlayerSettings.json"));
    // An enemy prefix on a player file fails: each asset type accepts only its own prefix.
    EXPECT_FALSE(asset.ValidatePath("/x/ESET_PlayerSettings.json"));
}

TEST(PlayerSettingsAsset, FullFileFillsAll48FieldsFromTheirPaths)
{
    ExpectTableCoversRecord<PlayerSettings>();
    // With 48 rows, FullFile writes the values 0.5 through 47.5.
    ASSERT_EQ(PlayerSettings::Fields.size(), 48u);
    // Same leaf names in different groups are different values.
    EXPECT_EQ(PlayerSettings::Fields[0].myPath, "General/MaxJumpHeight");
    EXPECT_EQ(PlayerSettings::Fields[12].myPath, "General/LedgeGrab/JumpForce");
    EXPECT_EQ(PlayerSettings::Fields[13].myPath, "General/LedgeGrab/MaxJumpHeight");
    EXPECT_EQ(PlayerSettings::Fields[35].myPath, "Force/JumpForce");
    EXPECT_EQ(PlayerSettings::Fields[47].myPath, "Friction/MaxJumpBreakCoEfficient");

    TempFolder folder;
    PlayerSettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("PSET_Full.json", FullFile<PlayerSettings>())));
    ASSERT_NE(asset.GetSettings(), nullptr);
    ExpectFullFileValues(*asset.GetSettings());
    // Rows 12, 35, 0 and 13 give 12.5, 35.5, 0.5 and 13.5, so a mix-up between same-named leaves
    // shows as swapped numbers.
    EXPECT_EQ(asset.GetSettings()->myLedgeJumpForce, 12.5f);
    EXPECT_EQ(asset.GetSettings()->myJumpForce, 35.5f);
    EXPECT_EQ(asset.GetSettings()->myMaxJumpHeight, 0.5f);
    EXPECT_EQ(asset.GetSettings()->myLedgeMaxJumpHeight, 13.5f);
}

TEST(PlayerSettingsAsset, EmptyObjectGives48Zeros)
{
    TempFolder folder;
    PlayerSettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("PSET_Empty.json", "{}")));
    ExpectAllZeroExcept(*asset.GetSettings(), "", 0.0f);
}

TEST(PlayerSettingsAsset, PartialFileKeepsZerosAndNestedGroupsStaySeparate)
{
    TempFolder folder;
    PlayerSettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("PSET_Partial.json", R"({"General": {"LedgeGrab": {"JumpForce": 800}}})")));
    ExpectAllZeroExcept(*asset.GetSettings(), "General/LedgeGrab/JumpForce", 800.0f);
    // Reloading the same path with new content rebuilds the whole record. The 800 from the
    // previous load is gone, and Force/JumpForce is not taken for General/LedgeGrab/JumpForce.
    ASSERT_TRUE(asset.Load(folder.Write("PSET_Partial.json", R"({"Force": {"JumpForce": 1000}})")));
    ExpectAllZeroExcept(*asset.GetSettings(), "Force/JumpForce", 1000.0f);
}

TEST(PlayerSettingsAsset, StringsReadAsZeroEvenWithDigits)
{
    TempFolder folder;
    PlayerSettingsAsset asset;
    // "0.6" stays zero because strings are not parsed as numbers. An array holding one number is
    // rejected as well. Both get a message naming the path and the file.
    const auto path = folder.Write("PSET_Kinds.json", R"({"Timing": {"SlideDuration": "0.6", "DeadDuration": 2},
                                                           "Friction": {"BreakFriction": [-8]}})");
    TestSupport::LogCapture log;
    ASSERT_TRUE(asset.Load(path));
    ExpectAllZeroExcept(*asset.GetSettings(), "Timing/DeadDuration", 2.0f);
    EXPECT_TRUE(log.Contains("'Timing/SlideDuration' in file " + path.string())) << log.Text();
    EXPECT_TRUE(log.Contains("'Friction/BreakFriction' in file " + path.string())) << log.Text();
}

TEST(PlayerSettingsAsset, UnparsableFileFailsAndKeepsTheLoadedRecord)
{
    TempFolder folder;
    PlayerSettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("PSET_Good.json", R"({"Force": {"JumpForce": 1000}})")));
    const auto path = folder.Write("PSET_Bad.json", R"({"Force": {"JumpForce": 1000})");
    TestSupport::LogCapture log;
    // A missing closing brace is a parse failure, and the log must hold a parse message with the
    // full path.
    EXPECT_FALSE(asset.Load(path));
    EXPECT_TRUE(log.Contains("Failed to parse json-file at '" + path.string() + "'")) << log.Text();
    // The value from the earlier good load survives.
    EXPECT_EQ(asset.GetSettings()->myJumpForce, 1000.0f);
}

// --- Camera settings --------------------------------------------------------------------------

TEST(CameraSettingsAsset, NamingRule)
{
    CameraSettingsAsset asset;
    // The same case-sensitive prefix rule applies, with "CSET_".
    EXPECT_TRUE(asset.ValidatePath("/x/CSET_CameraSettings.json"));
    EXPECT_FALSE(asset.ValidatePath("/x/CSETCameraSettings.json"));
    EXPECT_FALSE(asset.ValidatePath("/x/CSQ_CameraSettings.json"));
    EXPECT_FALSE(asset.ValidatePath("/x/cset_CameraSettings.json"));
}

TEST(CameraSettingsAsset, FullFileFillsAll14FieldsFromTheirPaths)
{
    ExpectTableCoversRecord<CameraSettings>();
    // Rows 5 and 13 pin the order; FullFile gives them 5.5 and 13.5.
    EXPECT_EQ(CameraSettings::Fields[5].myPath, "General/UpperMinAngle");
    EXPECT_EQ(CameraSettings::Fields[13].myPath, "General/MaxHorizontalOffset");

    TempFolder folder;
    CameraSettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("CSET_Full.json", FullFile<CameraSettings>())));
    ASSERT_NE(asset.GetSettings(), nullptr);
    ExpectFullFileValues(*asset.GetSettings());
}

TEST(CameraSettingsAsset, PartExamples)
{
    TempFolder folder;
    CameraSettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("CSET_Empty.json", "{}")));
    ExpectAllZeroExcept(*asset.GetSettings(), "", 0.0f);

    ASSERT_TRUE(asset.Load(folder.Write("CSET_Distance.json", R"({"General": {"PlayerDistance": 350}})")));
    ExpectAllZeroExcept(*asset.GetSettings(), "General/PlayerDistance", 350.0f);

    TestSupport::LogCapture log;
    ASSERT_TRUE(
        asset.Load(folder.Write("CSET_Kinds.json", R"({"General": {"RotationSpeed": "fast", "UpperMinAngle": 20}})")));
    // PlayerDistance from the previous load is back at 0, so each successful load builds the
    // record from the file alone.
    ExpectAllZeroExcept(*asset.GetSettings(), "General/UpperMinAngle", 20.0f);
    EXPECT_TRUE(log.Contains("'General/RotationSpeed'")) << log.Text();
}

TEST(CameraSettingsAsset, UnparsableFileFailsAndKeepsTheLoadedRecord)
{
    TempFolder folder;
    CameraSettingsAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("CSET_Good.json", R"({"General": {"OffsetHeight": 160}})")));
    // Text after the closing brace makes the whole file fail, even though the object before it is
    // complete.
    EXPECT_FALSE(asset.Load(folder.Write("CSET_Bad.json", "{\"General\": {\"OffsetHeight\": 1}} trailing")));
    EXPECT_EQ(asset.GetSettings()->myOffsetHeight, 160.0f);
}
