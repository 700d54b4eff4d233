/*
 * Tests loading of AnimationEventsAsset from json files written to a scratch folder: each test
 * writes a document, loads it through the fixture's Load helper, then checks the parsed events and
 * the log captured during that load. Valid events keep file order and duplicates. Faulty events
 * are dropped with one warning each while the load still succeeds. A document without an 'Events'
 * array, or one that fails to parse, fails the load and leaves no events from an earlier load;
 * ValidatePath is checked on its own for the file-name prefix.
 */
#include "BinaryTestSupport.h"

#include "assets/AnimationEventsAsset.h"

#include <gtest/gtest.h>

namespace
{
struct AnimationEventsAssetTest : ::testing::Test
{
    // Writes the json under a new name on every call (AE_Test0.json, then AE_Test1.json, ...), so
    // loads in one test never share a file, and leaves myPath at that file for InFile.
    bool Load(AnimationEventsAsset& anAsset, const std::string& aJson)
    {
        myPath = myFolder.Write("AE_Test" + std::to_string(myCount++) + ".json", aJson);
        // The capture spans only the Load call, so myLog holds that one load's lines and is
        // replaced by the next call.
        BinaryTest::LogCapture capture;
        const bool loaded = anAsset.Load(myPath);
        myLog = capture.Text();
        return loaded;
    }
    bool Logged(const std::string& aText) const { return myLog.find(aText) != std::string::npos; }
    // The suffix that every warning and failure line is expected to end with, e.g. File
    // '<folder>/AE_Test0.json'.
    std::string InFile() const { return "File '" + myPath.string() + "'"; }

    BinaryTest::ScratchFolder myFolder;
    std::filesystem::path myPath;
    std::string myLog;
    int myCount = 0;
};
} // namespace

// An unknown key such as Extra is ignored, a missing Value reads as an empty string, and 5e-1 is
// accepted as the float 0.5.
TEST_F(AnimationEventsAssetTest, RunCycleFootstepsLoadInFileOrder)
{
    AnimationEventsAsset asset;
    ASSERT_TRUE(Load(asset, R"({ "Clip": "A_Player_RunCycle",
        "Events": [ { "ID": "P_STEP_SOURCE", "Time": 0.25, "Value": "Left", "Extra": true },
                    { "ID": "A_STEP_SOURCE", "Time": 5e-1 },
                    { "ID": "P_STEP_SOURCE", "Time": 0.25, "Value": "Left" } ] })"))
        << myLog;
    ASSERT_EQ(asset.GetEvents().size(), 3u);
    EXPECT_EQ(asset.GetEvents()[0].ID, "P_STEP_SOURCE");
    EXPECT_EQ(asset.GetEvents()[0].Value, "Left");
    EXPECT_EQ(asset.GetEvents()[0].Time, 0.25f);
    EXPECT_EQ(asset.GetEvents()[1].ID, "A_STEP_SOURCE");
    EXPECT_EQ(asset.GetEvents()[1].Value, "");
    EXPECT_EQ(asset.GetEvents()[1].Time, 0.5f);
    EXPECT_EQ(asset.GetEvents()[2].ID, "P_STEP_SOURCE") << "repeated events all load";
}

// Load still returns true; each faulty element is dropped, except NumericValue, which is kept with
// its non-string Value replaced by an empty string and a warning.
TEST_F(AnimationEventsAssetTest, FaultyEventsAreSkippedWithAWarning)
{
    AnimationEventsAsset asset;
    ASSERT_TRUE(Load(asset, R"({ "Events": [
        { "Time": 0.1 },
        { "ID": 5, "Time": 0.1 },
        { "ID": "NoTime" },
        { "ID": "IntegerTime", "Time": 1 },
        { "ID": "HugeTime", "Time": 1e39 },
        { "ID": "TextTime", "Time": "0.5" },
        "not an object",
        { "ID": "NumericValue", "Time": 1.0, "Value": 3 },
        { "ID": "FIRE_SOURCE", "Time": 1.5, "Value": "Muzzle" } ] })"))
        << myLog;
    ASSERT_EQ(asset.GetEvents().size(), 2u);
    EXPECT_EQ(asset.GetEvents()[0].ID, "NumericValue");
    EXPECT_EQ(asset.GetEvents()[0].Value, "");
    EXPECT_EQ(asset.GetEvents()[1].ID, "FIRE_SOURCE");
    EXPECT_EQ(asset.GetEvents()[1].Value, "Muzzle");

    const std::string missingID =
        "[ WARNING ] [Asset] Invalid Animation Event! Event did not contain Field 'ID'! " + InFile();
    std::size_t count = 0;
    // Counts every occurrence by resuming each search one byte past the last hit; two are expected
    // because the element without ID and the bare string element both report a missing ID.
    for (std::size_t at = myLog.find(missingID); at != std::string::npos; at = myLog.find(missingID, at + 1))
        ++count;
    EXPECT_EQ(count, 2u) << "no ID, and an element that is not an object\n" << myLog;
    EXPECT_TRUE(Logged("Invalid Animation Event! Event did not contain 'String' at Field 'ID'! " + InFile()));
    EXPECT_TRUE(Logged("Invalid Animation Event! Event did not contain Field 'Time'! " + InFile()));
    count = 0;
    const std::string badTime = "Invalid Animation Event! Event did not contain 'Float' at Field 'Time'! " + InFile();
    // The integer 1, 1e39 (beyond float range) and the text "0.5" all fail as 'Float', giving
    // exactly three warnings.
    for (std::size_t at = myLog.find(badTime); at != std::string::npos; at = myLog.find(badTime, at + 1))
        ++count;
    EXPECT_EQ(count, 3u) << "integer, out of float range, text\n" << myLog;
    EXPECT_TRUE(Logged("Invalid Animation Event! Event did not contain 'String' at Field 'Value'! " + InFile()));
}

TEST_F(AnimationEventsAssetTest, TextStopsAtTheFirstZeroByte)
{
    AnimationEventsAsset asset;
    ASSERT_TRUE(Load(asset, R"({ "Events": [ { "ID": "STEP\u0000HIDDEN", "Time": 0.5, "Value": "a\u0000b" } ] })"));
    ASSERT_EQ(asset.GetEvents().size(), 1u);
    EXPECT_EQ(asset.GetEvents()[0].ID, "STEP");
    EXPECT_EQ(asset.GetEvents()[0].Value, "a");
}

TEST_F(AnimationEventsAssetTest, FilesWithoutAnEventListFail)
{
    struct Case
    {
        const char* json;
        std::string message;
    };
    const std::string missing = "Failed to parse AnimationEvents Json! Object did not contain field 'Events', File '";
    // A missing 'Events' field is reported the same way for an object without it, a top-level
    // array and a top-level string; parse failures, including a comment and an empty file, report
    // the parser's error instead.
    const Case cases[] = {
        {R"({ "Evnts": [] })", missing},
        {R"([ { "ID": "A", "Time": 0.5 } ])", missing},
        {R"("Events")", missing},
        {R"({ "Events": { "ID": "A", "Time": 0.5 } })",
         "Failed to parse AnimationEvents Json! Field 'Events' was not of type 'Array'! File '"},
        {R"({ "Events": [ )", "Failed to parse AnimationEvents Json! Error: '"},
        {"{ // a comment\n \"Events\": [] }", "Failed to parse AnimationEvents Json! Error: '"},
        {"", "Failed to parse AnimationEvents Json! Error: '1', File '"}, // the document is empty
    };
    for (const Case& c : cases)
    {
        AnimationEventsAsset asset;
        EXPECT_FALSE(Load(asset, c.json)) << c.json;
        EXPECT_TRUE(Logged(c.message)) << c.json << "\n" << myLog;
        // Every failure message also names the file that was read.
        EXPECT_TRUE(Logged(myPath.string())) << c.json;
    }
}

TEST_F(AnimationEventsAssetTest, EmptyListLoadsAndAFailedReloadClearsTheOldEvents)
{
    AnimationEventsAsset asset;
    ASSERT_TRUE(Load(asset, R"({ "Events": [] })"));
    EXPECT_TRUE(asset.GetEvents().empty());

    ASSERT_TRUE(Load(asset, R"({ "Events": [ { "ID": "A", "Time": 0.5 } ] })"));
    EXPECT_EQ(asset.GetEvents().size(), 1u);
    // A failed reload empties the events instead of keeping those from the previous successful
    // load.
    EXPECT_FALSE(Load(asset, "{"));
    EXPECT_TRUE(asset.GetEvents().empty());

    // A path that does not exist fails without a file being written.
    EXPECT_FALSE(asset.Load(myFolder.Path() / "AE_Missing.json"));
}

TEST(AnimationEventsAssetNames, OnlyEventNamesPass)
{
    AnimationEventsAsset asset;
    // Only the exact prefix AE_ passes; A_ and the lower-case ae_ are refused.
    EXPECT_TRUE(asset.ValidatePath("AE_Player_RunCycle.json"));
    EXPECT_FALSE(asset.ValidatePath("A_Player_RunCycle.json"));
    EXPECT_FALSE(asset.ValidatePath("ae_Player_RunCycle.json"));
}

// The reader walks the file without a call per level: 200,000 arrays deep is a refusal, not a
// stack overflow.
TEST_F(AnimationEventsAssetTest, ADeepFileIsRefusedWithoutACrash)
{
    // The nesting sits inside an object under Events, so the load must first get through all
    // 200,000 levels before the type check can report that the field is not an array.
    const std::string deep = std::string(200000, '[') + std::string(200000, ']');
    AnimationEventsAsset asset;
    EXPECT_FALSE(Load(asset, "{ \"Events\": { \"Deep\": " + deep + " } }"));
    EXPECT_TRUE(Logged("Field 'Events' was not of type 'Array'!")) << myLog;
}
