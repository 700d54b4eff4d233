// The json assets read at build time as the game reads them: each broken file is one report with
// file:line:column, the line and a caret (or the file and the loader's words when the message
// names no place), and every json asset the repository ships loads cleanly.

#include "JsonAssetCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path Fixtures = std::filesystem::path(VIMO_TEST_DATA_DIR) / "json";

TEST(JsonAssetCheck, EachBrokenFileIsOneReportWithWhereItBreaks)
{
    const struct
    {
        const char* myFile;
        std::string myReport; // after the path
    } cases[] = {
        // Syntax: where the game's reader stops.
        {"M_MissingComma.json", ":3:5: not valid json: Missing a comma or '}' after an object member.\n"
                                "        \"PSO\": {\n"
                                "        ^"},
        {"PES_MissingComma.json", ":4:5: not valid json: Missing a comma or '}' after an object member.\n"
                                  "        \"MaterialName\": \"M_VFX_Sparks\",\n"
                                  "        ^"},
        {"UI_MissingComma.json", ":8:13: not valid json: Missing a comma or '}' after an object member.\n"
                                 "                \"Position\": [960, 880],\n"
                                 "                ^"},
        {"CSQ_MissingComma.json", ":7:5: not valid json: Missing a comma or '}' after an object member.\n"
                                  "        \"SequenceType\": 1,\n"
                                  "        ^"},
        {"INPUT_MissingComma.jsonc",
         ":4:52: not valid json: Missing a comma or '}' after an object member.\n"
         "            { \"Name\": \"Jump\", \"KeyboardKey\": [\"SPACE\"] \"GamepadKey\": [\"SOUTH\"] },\n"
         "                                                       ^"},
        {"Audio/Lines.json", ":3:3: not valid json: Missing a comma or '}' after an object member.\n"
                             "      \"FirstLever\": \"A lever!\"\n"
                             "      ^"},
        // Values: the loader's own line, at the member or string it names.
        {"M_DomainAsText.json",
         ":4:9: Failed to get required field 'PSO/Domain' in Material Json File 'M_DomainAsText'. "
         "Defaulted to 'Deferred'.\n"
         "            \"Domain\": \"one\",\n"
         "            ^"},
        {"PES_SpawnAmountAsText.json",
         ":6:5: Failed to get required number field 'SpawnAmount' in 'Burst' Particle Emitter "
         "json-file at path '" +
             (Fixtures / "PES_SpawnAmountAsText.json").string() +
             "'!\n"
             "        \"SpawnAmount\": \"many\",\n"
             "        ^"},
        {"INPUT_MisspeltKey.jsonc",
         ":4:43: Failed to parse a Button json-object with Name 'Jump' in Input Scheme Map "
         "'INPUT_MisspeltKey'. It had a string value 'SPACEE' but it was missing from "
         "globalKeyboardInputMap!\n"
         "            { \"Name\": \"Jump\", \"KeyboardKey\": [\"SPACEE\"], \"GamepadKey\": [\"SOUTH\"] },\n"
         "                                              ^"},
        {"CSQ_UnknownFocus.json", ": Camera focus type invalid in file " +
                                      (Fixtures / "CSQ_UnknownFocus.json").string() +
                                      ". Failed to load camera sequence."},
        {"UI_NoType.json", ": UI object Title has no type defined. No object created."},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = Fixtures / testCase.myFile;
        EXPECT_EQ(JsonAssetCheck::CheckFile(file), std::vector<std::string>{file.generic_string() + testCase.myReport})
            << testCase.myFile;
    }
}

TEST(JsonAssetCheck, EveryShippedJsonAssetLoadsCleanly)
{
    const std::vector<std::filesystem::path> files = JsonAssetCheck::FilesToCheck(VIMO_ASSETS_DIR);
    for (const char* prefix : {"M_", "PES_", "UI_", "BNSFX_", "CSQ_", "INPUT_", "Lines.json", "Labels.json",
                               "Master.bank.json", "LevelTemplate.json"})
        EXPECT_TRUE(std::any_of(files.begin(), files.end(), [&](const auto& aFile) {
            return aFile.filename().string().starts_with(prefix);
        })) << prefix;
    for (const std::filesystem::path& file : files)
    {
        EXPECT_EQ(file.string().find("/Generated/"), std::string::npos) << file;
        EXPECT_FALSE(file.string().ends_with(".level.json") || file.string().ends_with(".graph.json")) << file;
        EXPECT_EQ(JsonAssetCheck::CheckFile(file), std::vector<std::string>{}) << file;
    }
}
} // namespace
