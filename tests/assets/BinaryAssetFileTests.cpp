// The shared steps of every binary asset load: open, header check, contents, build-log replay.

#include "BinaryTestSupport.h"

#include "assets/BinaryAssetFile.h"
#include "foundation/AssetLogCategories.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

using BinaryTest::Bytes;
using BinaryTest::LogCapture;

namespace
{
// The smallest contents record a binary file can have: the build log and one value.
struct TinyContents
{
    // Replayed to the log only after the whole record has been read; each entry is a severity byte
    // and a text.
    std::vector<BinaryFileLogEntry> Log;
    std::uint32_t Value = 0;

    // The field order here is the on-disk order: the build log first, then Value.
    KQSERIALIZE_FIELDS(TinyContents, KQ_FIELD(Log), KQ_FIELD(Value))
};

struct LoadResult
{
    bool myLoaded = false;
    std::string myLog;
    // Counts calls of the contents-error callback, which tells a contents failure apart from a
    // header failure; a header failure leaves it at 0.
    int myContentsErrors = 0;
    TinyContents myContents;
};

// Runs the same protocol as a file load, but over bytes in memory. aPath is only used in messages,
// and everything logged during the call is captured.
LoadResult ReadFrom(const std::string& someBytes, const char* aPath = "Levels/UE_Test_Level.bl")
{
    LoadResult result;
    std::istringstream stream(someBytes);
    LogCapture capture;
    // The callback logs under the Assets category, so its text also lands in myLog next to the
    // reader's own messages.
    result.myLoaded = ReadBinaryAssetFile(
        stream, aPath, BinaryLevelFileHeader, result.myContents, [&](const std::string& aPath, const char* aWhat) {
            ++result.myContentsErrors;
            LogAssetManager.Log(Logger::LogLevel::Error, "contents of '{}': '{}'", aPath, aWhat);
        });
    // The capture is read after the call, so replayed build-log lines are included in it.
    result.myLog = capture.Text();
    return result;
}

// Header bytes for the current level header; tests prepend them to the contents bytes, or cut or
// replace them.
std::string LevelHeader()
{
    return Bytes(MakeFileHeader(BinaryLevelFileHeader));
}
} // namespace

// Extra bytes after the contents record are not read and do not fail the load. The test also
// checks that the error appears before the warning, which is their order in the vector, not their
// severity order.
TEST(BinaryAssetFile, AGoodFileLoadsAndReplaysItsBuildLogInOrder)
{
    TinyContents contents;
    contents.Log = {{3, "Missing texture T_Rock"}, {2, "Mesh has no UVs"}};
    contents.Value = 99;
    const LoadResult result = ReadFrom(LevelHeader() + Bytes(contents) + "trailing bytes are ignored");
    ASSERT_TRUE(result.myLoaded) << result.myLog;
    EXPECT_EQ(result.myContents.Value, 99u);
    const auto error =
        result.myLog.find("[  ERROR  ] [Assets] Missing texture T_Rock File: 'Levels/UE_Test_Level.bl'.");
    const auto warning = result.myLog.find("[ WARNING ] [Assets] Mesh has no UVs File: 'Levels/UE_Test_Level.bl'.");
    EXPECT_NE(error, std::string::npos) << result.myLog;
    EXPECT_NE(warning, std::string::npos) << result.myLog;
    EXPECT_LT(error, warning);
}

// Severity 2 maps to a warning and 3 to an error. Severity 1 is below the default verbosity, so
// nothing is written. For 7 and 0 the test pins only the text after the level tag.
TEST(BinaryAssetFile, BuildLogSeveritiesMapToLevels)
{
    struct Case
    {
        std::uint8_t mySeverity;
        const char* myExpected; // nullptr: not written under the default verbosity
    };
    for (const Case& c : {Case{1, nullptr}, Case{2, "[ WARNING ] [Assets] text 2 File: 'p.bl'."},
                          Case{3, "[  ERROR  ] [Assets] text 3 File: 'p.bl'."},
                          Case{7, "]  [Assets] text 7 File: 'p.bl'."}, Case{0, "]  [Assets] text 0 File: 'p.bl'."}})
    {
        SCOPED_TRACE(static_cast<int>(c.mySeverity));
        LogCapture capture;
        // The path is appended to each replayed text as " File: '<path>'.".
        ReplayBuildLog({c.mySeverity, "text " + std::to_string(c.mySeverity)}, "p.bl");
        const std::string& log = capture.Text();
        if (c.myExpected)
            EXPECT_NE(log.find(c.myExpected), std::string::npos) << log;
        else
            EXPECT_EQ(log.find("text 1"), std::string::npos) << log;
    }
}

TEST(BinaryAssetFile, AnEmptyBuildLogReplaysNothing)
{
    // The contents are an empty log and Value 5; a good load with nothing to replay must log
    // nothing under [Assets].
    const LoadResult result = ReadFrom(LevelHeader() + Bytes(TinyContents{{}, 5}));
    EXPECT_TRUE(result.myLoaded);
    EXPECT_EQ(result.myLog.find("[Assets]"), std::string::npos) << result.myLog;
}

// The type is compared exactly, so a trailing space, lower case or another kind all fail. The
// message quotes the file's type, the path and the expected 'LEVEL'.
TEST(BinaryAssetFile, AHeaderOfAnotherKindIsRefusedNamingAllThreeValues)
{
    for (const char* type : {"LEVEL ", "level", "MESH"})
    {
        SCOPED_TRACE(type);
        const LoadResult result = ReadFrom(Bytes(FileHeader{type, "0.6.0"}, TinyContents{{{3, "never"}}, 1}));
        EXPECT_FALSE(result.myLoaded);
        EXPECT_NE(result.myLog.find(std::string("[  ERROR  ] [Asset] Header type '") + type +
                                    "' of file 'Levels/UE_Test_Level.bl' did not match BinaryLevelFileHeader type "
                                    "'LEVEL'! Did you attempt to load the wrong file?"),
                  std::string::npos)
            << result.myLog;
        // The contents hold one error entry; it never appears because a header failure stops the
        // load before the contents are read.
        EXPECT_EQ(result.myLog.find("never"), std::string::npos) << "nothing of the contents is replayed";
    }
}

// Same type, different version; the message names both versions and the file.
TEST(BinaryAssetFile, AnotherFormatVersionIsRefused)
{
    const LoadResult result = ReadFrom(Bytes(FileHeader{"LEVEL", "0.6.1"}, TinyContents{}));
    EXPECT_FALSE(result.myLoaded);
    EXPECT_NE(result.myLog.find("Header version '0.6.1' of file 'Levels/UE_Test_Level.bl' did not match "
                                "BinaryLevelFileHeader version '0.6.0'! Did you forget to GenerateProject or "
                                "BuildAssets?"),
              std::string::npos)
        << result.myLog;
}

// Every cut shorter than the full header, zero bytes included, fails while reading the header. The
// reader's short-read text is embedded in the header message, and the callback is not called.
TEST(BinaryAssetFile, AFileShorterThanItsHeaderFailsAtTheHeader)
{
    const std::string header = LevelHeader();
    for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{10}, header.size() - 1})
    {
        SCOPED_TRACE(size);
        const LoadResult result = ReadFrom(header.substr(0, size));
        EXPECT_FALSE(result.myLoaded);
        EXPECT_NE(result.myLog.find("Failed to deserialize FileHeader of file 'Levels/UE_Test_Level.bl'! All Binary "
                                    "Mesh files should have a header. Exception: 'Failed to read from stream! Reader "
                                    "failed to read!'."),
                  std::string::npos)
            << result.myLog;
    }
}

// The header passes, then the contents read hits the end. The callback runs exactly once and
// receives the reader's failure text.
TEST(BinaryAssetFile, AHeaderAloneFailsAtTheContentsWithTheReadersText)
{
    const LoadResult result = ReadFrom(LevelHeader());
    EXPECT_FALSE(result.myLoaded);
    EXPECT_EQ(result.myContentsErrors, 1);
    EXPECT_NE(result.myLog.find("contents of 'Levels/UE_Test_Level.bl': 'Failed to read from stream! Reader failed "
                                "to read!'"),
              std::string::npos)
        << result.myLog;
}

// Dropping only the last byte still fails the whole contents read. The build-log entry near the
// front of the record was already parsed, yet it is not replayed.
TEST(BinaryAssetFile, ATruncatedContentsRecordReplaysNothing)
{
    const std::string whole = LevelHeader() + Bytes(TinyContents{{{3, "built with errors"}}, 7});
    const LoadResult result = ReadFrom(whole.substr(0, whole.size() - 1));
    EXPECT_FALSE(result.myLoaded);
    EXPECT_EQ(result.myContentsErrors, 1);
    EXPECT_EQ(result.myLog.find("built with errors"), std::string::npos) << result.myLog;
}

TEST(BinaryAssetFile, HeaderStringsOverTheBudgetAreRefusedBeforeAllocation)
{
    // The first string count read for the header equals BinaryAssetFileMaxSize. The reader refuses
    // it on the count alone; the five bytes after it are never read.
    const LoadResult result = ReadFrom(Bytes(std::uint64_t{BinaryAssetFileMaxSize}) + "LEVEL");
    EXPECT_FALSE(result.myLoaded);
    EXPECT_NE(result.myLog.find("Exception: 'Failed to read from stream! Failed to read string! Size of string whould "
                                "exceed constraints!'."),
              std::string::npos)
        << result.myLog;
}

// LoadBinaryAssetFile opens the path itself; a missing file fails at that step and logs the full
// path.
TEST(BinaryAssetFile, AMissingFileIsAnOpenError)
{
    BinaryTest::ScratchFolder folder;
    const auto path = folder.Path() / "UE_Missing_Level.bl";
    TinyContents contents;
    LogCapture capture;
    EXPECT_FALSE(LoadBinaryAssetFile(path, BinaryLevelFileHeader, contents, [](const std::string&, const char*) {}));
    const std::string& log = capture.Text();
    EXPECT_NE(log.find("[  ERROR  ] [Asset] Failed to open file '" + path.string() + "'!"), std::string::npos) << log;
}

// Same bytes as the in-memory tests, but through a real file: open, header, contents.
TEST(BinaryAssetFile, AFileOnDiskLoadsThroughTheWholeProtocol)
{
    BinaryTest::ScratchFolder folder;
    const auto path = folder.Write("UE_Disk_Level.bl", LevelHeader() + Bytes(TinyContents{{}, 1234}));
    TinyContents contents;
    EXPECT_TRUE(LoadBinaryAssetFile(path, BinaryLevelFileHeader, contents, [](const std::string&, const char*) {}));
    EXPECT_EQ(contents.Value, 1234u);
}
