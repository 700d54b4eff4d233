/*
 * Tests ScriptGraphAsset as a raw byte holder. ValidatePath accepts a path only when it ends in
 * the lowercase ".graph" extension. Load copies a file's bytes unchanged into the asset, which
 * exposes them through GetBytes, GetSize and GetText. When a file is empty, missing or unreadable,
 * Load returns false and keeps the content loaded before it. Only open and read failures log a
 * message that names the path.
 */
#include "assets/ScriptGraphAsset.h"

#include "JsonAssetTestSupport.h"

#include <gtest/gtest.h>

#include <string>

using JsonAssetTests::TempFolder;
using TestSupport::LogCapture;

// The check is case-sensitive and must match the final suffix: ".GRAPH", ".Graph" and ".graph.bak"
// fail, and so does a bare "graph" with no dot.
TEST(ScriptGraphAsset, NamingRuleIsTheExactExtension)
{
    ScriptGraphAsset asset;
    EXPECT_TRUE(asset.ValidatePath("/x/Level1_Doors.graph"));
    EXPECT_TRUE(asset.ValidatePath("anything.graph"));
    EXPECT_FALSE(asset.ValidatePath("/x/Level1_Doors.GRAPH"));
    EXPECT_FALSE(asset.ValidatePath("/x/Level1_Doors.Graph"));
    EXPECT_FALSE(asset.ValidatePath("/x/Level1_Doors.graph.bak"));
    EXPECT_FALSE(asset.ValidatePath("/x/graph"));
}

TEST(ScriptGraphAsset, KeepsTheFileByteForByte)
{
    TempFolder folder;
    // Windows line ends, a NUL and bytes that are not UTF-8 all stay as stored.
    const std::string bytes = std::string("{\r\n  \"nodes\": [],\r\n  \"edges\": []\r\n}\r\n") + '\0' + "\xff\xfe\r";
    ScriptGraphAsset asset;
    // Before any Load the asset holds nothing: null bytes and a size of zero.
    EXPECT_EQ(asset.GetBytes(), nullptr);
    EXPECT_EQ(asset.GetSize(), 0u);
    ASSERT_TRUE(asset.Load(folder.Write("Doors.graph", bytes)));
    ASSERT_NE(asset.GetBytes(), nullptr);
    EXPECT_EQ(asset.GetSize(), bytes.size());
    EXPECT_EQ(asset.GetText(), bytes);

    // A file larger than one read block arrives whole.
    std::string large(200 * 1024 + 7, 'g');
    large.back() = '\n';
    ASSERT_TRUE(asset.Load(folder.Write("Large.graph", large)));
    EXPECT_EQ(asset.GetText(), large);
}

TEST(ScriptGraphAsset, EmptyFileFailsWithoutAMessageOfItsOwn)
{
    TempFolder folder;
    ScriptGraphAsset asset;
    // A known good load first, so the later check can prove that a failed load leaves it in place.
    ASSERT_TRUE(asset.Load(folder.Write("Kept.graph", "{}")));
    const auto path = folder.Write("Empty.graph", "");
    TestSupport::LogCapture log;
    EXPECT_FALSE(asset.Load(path));
    // This failure is silent here: the empty file's path must not appear in the log.
    EXPECT_FALSE(log.Contains(path.string())) << log.Text();
    EXPECT_EQ(asset.GetText(), "{}");
}

TEST(ScriptGraphAsset, UnopenableAndUnreadableFilesFailWithTheirPath)
{
    TempFolder folder;
    ScriptGraphAsset asset;
    ASSERT_TRUE(asset.Load(folder.Write("Kept.graph", "{}")));

    const auto missing = folder.Path() / "Missing.graph";
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(asset.Load(missing));
        EXPECT_TRUE(log.Contains("Failed to open file '" + missing.string() + "'!")) << log.Text();
    }
    // A folder opens but cannot be read: that must not pass for an empty or partial graph.
    const auto folderPath = folder.Path() / "Folder.graph";
    std::filesystem::create_directories(folderPath);
    {
        TestSupport::LogCapture log;
        EXPECT_FALSE(asset.Load(folderPath));
        // Only the quoted path is checked, so the read failure may be worded differently from the
        // open failure above.
        EXPECT_TRUE(log.Contains("'" + folderPath.string() + "'")) << log.Text();
    }
    EXPECT_EQ(asset.GetText(), "{}");
}
