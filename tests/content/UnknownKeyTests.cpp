// The content tool's own json sources and the script graph sources refuse a member name their
// reader never looks up, as the json assets do: one report each with file:line:column, where in
// the document, the key and the nearest known one, the line and a caret.

#include "JsonAssetCheck.h"

#include "scripting/ScriptGraphWriter.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path KeyFixtures = std::filesystem::path(VIMO_TEST_DATA_DIR) / "json" / "keys";

TEST(UnknownKeys, AMisspeltKeyInAToolSourceOrGraphIsOneReport)
{
    const struct
    {
        const char* myFile;
        bool myGraph;         // compiled by the graph step, which asks the compiler's declaration
        std::string myReport; // after the path
    } cases[] = {
        {"Labels/Labels.json", false,
         ":3:36: T_UI_Title: unknown key \"Styel\"; did you mean \"Style\"?\n"
         "        \"T_UI_Title\": {\"Text\": \"Vimo\", \"Styel\": \"Title\"}\n"
         "                                       ^"},
        {"BankEvent/Master.bank.json", false,
         ":8:7: events[0]: unknown key \"fadeOutSecond\"; did you mean \"fadeOutSeconds\"?\n"
         "          \"fadeOutSecond\": 0.5,\n"
         "          ^"},
        // The step's own member beside the game's: a sound's recipe.
        {"BankSound/Master.bank.json", false,
         ":8:10: events[0].sounds[1]: unknown key \"recipie\"; did you mean \"recipe\"?\n"
         "            {\"recipie\": {\"kind\": \"blip\", \"from\": 600, \"to\": 900}}\n"
         "             ^"},
        {"BankRecipe/Master.bank.json", false,
         ":14:55: events[0].sounds[0].recipe.voices[1]: unknown key \"brightnes\"; did you mean "
         "\"brightness\"?\n"
         "                  {\"notes\": \"A3 - - - F3 -\", \"gain\": 0.2, \"brightnes\": 0.1}\n"
         "                                                          ^"},
        {"LevelTemplate/LevelTemplate.json", false,
         ":13:20: Levels.Level2: unknown key \"LevelTitel\"; did you mean \"LevelTitle\"?\n"
         "            \"Level2\": {\"LevelTitel\": \"T_UI_Level2Title\"}\n"
         "                       ^"},
        {"Graphs/SG_MisspeltPin.graph.json", true,
         ":11:27: nodes[1].pins[1]: unknown key \"dinamic\"; did you mean \"dynamic\"?\n"
         "        {\"name\": \"Use index\", \"dinamic\": false, \"value\": false}\n"
         "                              ^"},
        {"Graphs/SG_MisspeltEdge.graph.json", true,
         ":7:58: edges[0]: unknown key \"toNod\"; did you mean \"toNode\"?\n"
         "      {\"fromPin\": \"Output\", \"fromNode\": 1, \"toPin\": \"Input\", \"toNod\": 2}\n"
         "                                                             ^"},
    };
    for (const auto& testCase : cases)
    {
        const std::filesystem::path file = KeyFixtures / testCase.myFile;
        const std::vector<std::string> reports = testCase.myGraph
                                                     ? JsonAssetCheck::CheckKeys(file, ScriptGraphWriter::SourceKeys())
                                                     : JsonAssetCheck::CheckFile(file);
        EXPECT_EQ(reports, std::vector<std::string>{file.generic_string() + testCase.myReport}) << testCase.myFile;
    }
}

// The declarations hold every member the shipped sources give (the json assets' and the tool's
// own sources are JsonAssetCheck.EveryShippedJsonAssetLoadsCleanly's).
TEST(UnknownKeys, EveryShippedGraphSourceHasOnlyKnownKeys)
{
    std::size_t graphs = 0;
    for (const auto& entry : std::filesystem::directory_iterator(std::filesystem::path(VIMO_ASSETS_DIR) / "Graphs"))
    {
        if (!entry.path().filename().string().ends_with(".graph.json"))
            continue;
        ++graphs;
        EXPECT_EQ(JsonAssetCheck::CheckKeys(entry.path(), ScriptGraphWriter::SourceKeys()), std::vector<std::string>{})
            << entry.path();
    }
    EXPECT_GT(graphs, 0u);
}
} // namespace
