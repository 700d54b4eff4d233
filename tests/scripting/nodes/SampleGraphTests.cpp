#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "NodeTestSupport.h"
#include "scripting/ScriptGraphWriter.h"

namespace
{
const std::filesystem::path SampleFolder = std::filesystem::path(VIMO_TEST_DATA_DIR) / "../../../Assets/Graphs";

std::string ReadText(const std::filesystem::path& aPath)
{
    std::ifstream stream(aPath, std::ios::binary);
    std::stringstream text;
    text << stream.rdbuf();
    return text.str();
}
} // namespace

// The tour graphs of the node library compile, load without a line and decompile back to their
// sources (what they print is checked by the nodes_sample_* tests through vimo_graph_run).
TEST(SampleGraphTest, EveryTourGraphCompilesLoadsCleanlyAndDecompilesBackToItsSource)
{
    NodesTest::Schema();
    int samples = 0;
    for (const auto& entry : std::filesystem::directory_iterator(SampleFolder))
    {
        const std::string file = entry.path().filename().string();
        if (!file.starts_with("SG_Tour_") || !file.ends_with(".graph.json"))
            continue;
        SCOPED_TRACE(file);
        ++samples;
        const std::string text = ReadText(entry.path());
        NodesTest::OutputCapture output;
        std::vector<std::uint8_t> bytes;
        std::string error;
        ASSERT_TRUE(ScriptGraphWriter::Compile(text, bytes, error)) << error;
        ScriptGraph graph;
        EXPECT_TRUE(graph.LoadGraphJson(bytes));
        EXPECT_TRUE(output.myLines.empty()) << output.myLines.front();
        std::string decompiled;
        ASSERT_TRUE(ScriptGraphWriter::Decompile(bytes, decompiled, error)) << error;
        EXPECT_EQ(nlohmann::json::parse(decompiled), nlohmann::json::parse(text));
        // Every edge of the source was made.
        EXPECT_EQ(graph.GetEdges().size(), nlohmann::json::parse(text).at("edges").size());
    }
    EXPECT_EQ(samples, 4);
}
