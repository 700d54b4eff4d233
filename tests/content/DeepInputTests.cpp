// A json file nested 200,000 arrays deep, read by each reader of the build that once walked such a
// file with a call per level (and so overflowed the stack): the read ends with its refusal or a
// quiet pass, never a crash. Each read runs in a child process, so a crash fails its case alone. (A
// source itself is AuthorMistakes.ADeeplyNestedSourceIsOneLine's.)

#include "JsonAssetCheck.h"
#include "LevelCompiler.h"

#include "scripting/ScriptGraphWriter.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <unistd.h>

namespace
{
constexpr std::size_t Depth = 200000;

std::string Deep(const std::string& aBefore, const std::string& anAfter)
{
    return aBefore + std::string(Depth, '[') + std::string(Depth, ']') + anAfter;
}

void Write(const std::filesystem::path& aPath, const std::string& aText)
{
    std::filesystem::create_directories(aPath.parent_path());
    std::ofstream(aPath, std::ios::binary) << aText;
}

// One report at the 33rd array or object, at aColumn of the first line.
bool IsTheDepthRefusal(const std::vector<std::string>& someReports, const std::filesystem::path& aFile,
                       std::size_t aColumn)
{
    return someReports.size() == 1 &&
           someReports[0].starts_with(aFile.generic_string() + ":1:" + std::to_string(aColumn) +
                                      ": nested deeper than 32 arrays and objects\n");
}

// A level whose route has a jump (the route check reads the player's settings) and whose object
// sets a variable of a graph (the compiler reads the graph's source for its variables).
constexpr const char* DeepLevel = R"({
  "Styles": {"Stone": {"Top": "M_DeferredDefault", "Side": "M_DeferredDefault"}},
  "Blocks": [{"Style": "Stone", "Min": [0, -100, 0], "Max": [1000, 0, 1000]}],
  "Objects": [
    {"Name": "Player", "At": [100, 0, 100], "Factory": "Player"},
    {"Name": "Camera", "At": [100, 200, -300], "Factory": "Camera"},
    {"Name": "Spawn0", "At": [100, 0, 100], "Factory": "Spawnpoint", "ActorTags": ["CheckpointIndex:0"]},
    {"Name": "Logic", "Graphs": [{"Name": "SG_Deep", "Vars": {"Duration": 3.0}}]}
  ],
  "Route": [{"Step": "Jump", "From": [500, 0, 500], "To": [700, 0, 500]}]
})";

TEST(DeepInput, EachReaderOfTheBuildEndsWithoutACrash)
{
    // Each child starts afresh: the logger's thread is not forked.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const std::filesystem::path root =
        std::filesystem::temp_directory_path() / ("vimo_deep_input_" + std::to_string(::getpid()));
    const struct
    {
        const char* myWhat;
        const char* myFile; // under the assets folder
        std::string myText;
        // The read; true when it ended as it should.
        std::function<bool(const std::filesystem::path& anAssets, const std::filesystem::path& aFile)> myRead;
    } cases[] = {
        {"the level compiler's read of the spoken lines", "Audio/Lines.json", Deep("", ""),
         [](const std::filesystem::path& anAssets, const std::filesystem::path&) {
             return !LevelCompiler::CompileText(DeepLevel, "Deep.level.json", {.myAssetsDir = anAssets})
                         .myErrors.empty();
         }},
        {"the level compiler's read of a graph's variables", "Graphs/SG_Deep.graph.json", Deep("", ""),
         [](const std::filesystem::path& anAssets, const std::filesystem::path&) {
             return !LevelCompiler::CompileText(DeepLevel, "Deep.level.json", {.myAssetsDir = anAssets})
                         .myErrors.empty();
         }},
        {"the level compiler's read of the player's settings", "Generated/Settings/PSET_PlayerSettings.json",
         Deep("", ""),
         [](const std::filesystem::path& anAssets, const std::filesystem::path&) {
             return !LevelCompiler::CompileText(DeepLevel, "Deep.level.json", {.myAssetsDir = anAssets})
                         .myErrors.empty();
         }},
        // Refused before anything reads them: the steps after copy and print them recursively.
        {"the json gate's refusal of a tool source", "UI/Labels.json", Deep("{\"T_UI_Deep\": {\"Text\": ", "}}"),
         [](const std::filesystem::path&, const std::filesystem::path& aFile) {
             return IsTheDepthRefusal(JsonAssetCheck::CheckFile(aFile), aFile, 54);
         }},
        {"the graph step's refusal of a source", "Graphs/SG_Deep.graph.json", Deep("{\"nodes\": ", "}"),
         [](const std::filesystem::path&, const std::filesystem::path& aFile) {
             return IsTheDepthRefusal(JsonAssetCheck::CheckKeys(aFile, ScriptGraphWriter::SourceKeys()), aFile, 42);
         }},
    };
    for (const auto& testCase : cases)
    {
        std::filesystem::remove_all(root);
        const std::filesystem::path assets = root / "Assets";
        // The files a level's read needs to go on as far as the route and the graphs, then the deep one.
        Write(assets / "Audio" / "Lines.json", "{}");
        Write(assets / "Graphs" / "SG_Deep.graph.json", "{}");
        const std::filesystem::path file = assets / testCase.myFile;
        Write(file, testCase.myText);
        EXPECT_EXIT(_exit(testCase.myRead(assets, file) ? 0 : 1), testing::ExitedWithCode(0), "") << testCase.myWhat;
    }
    std::filesystem::remove_all(root);
}
} // namespace
