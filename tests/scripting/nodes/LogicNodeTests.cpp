/*
 * Tests the comparison and logic nodes and the two print nodes of the script graph. Compare builds
 * a lone node, fills its A and B pins and evaluates it directly. The other tests load small JSON
 * graphs through NodesTest::Load. They then evaluate one node or run the "TestEvent" entry point,
 * while PrintCapture collects printed text and OutputCapture collects runtime error lines.
 * Together they pin down exact float equality, that AND pulls its B input, and how print nodes
 * order their text and report inputs that fail to read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "NodeTestSupport.h"
#include "foundation/Vector.h"
#include "scripting/nodes/SGNode_And.h"
#include "scripting/nodes/SGNode_EqualTo.h"
#include "scripting/nodes/SGNode_EqualVector3f.h"

using NodesTest::Find;

namespace
{
using Vector3f = CommonUtilities::Vector3<float>;

// Returns the node's Result after one direct Evaluate with A = aA and B = aB. A status other than
// Finished fails the calling test and prints the node's last error.
template <typename Node, typename T>
bool Compare(const T& aA, const T& aB)
{
    NodesTest::Schema();
    Node node;
    *node.GetPinByName("A").GetValue().template Get<T>() = aA;
    *node.GetPinByName("B").GetValue().template Get<T>() = aB;
    *node.GetPinByName("Result").GetValue().template Get<bool>() = !true;
    NodeResult result;
    node.Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished) << node.GetLastError();
    return *node.GetPinByName("Result").GetValue().template Get<bool>();
}

} // namespace

TEST(LogicNodeTest, EqualityIsExact)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Equality is plain ==, with no tolerance: 0.0f and -0.0f compare equal and NaN never equals
    // NaN. 1.0000001f rounds to the float one step above 1.0f, so it already differs.
    EXPECT_TRUE(Compare<SGNode_EqualTo>(0.1f, 0.1f));
    EXPECT_TRUE(Compare<SGNode_EqualTo>(0.0f, -0.0f));
    EXPECT_FALSE(Compare<SGNode_EqualTo>(nan, nan));
    EXPECT_FALSE(Compare<SGNode_EqualTo>(1.0f, 1.0000001f));
    // Vector equality is exact per component: a z of 3.0000002f, one float step above 3, already
    // makes the vectors differ.
    EXPECT_TRUE(Compare<SGNode_EqualVector3f>(Vector3f{1, 2, 3}, Vector3f{1, 2, 3}));
    EXPECT_FALSE(Compare<SGNode_EqualVector3f>(Vector3f{1, 2, 3}, Vector3f{1, 2, 3.0000002f}));
    EXPECT_FALSE(Compare<SGNode_EqualVector3f>(Vector3f{0, 2, 3}, Vector3f{1, 2, 3}));
    EXPECT_TRUE(Compare<SGNode_And>(true, true));
    EXPECT_FALSE(Compare<SGNode_And>(true, false));
    EXPECT_FALSE(Compare<SGNode_And>(false, true));
}

TEST(LogicNodeTest, AndFailsOnAnUnreadableBEvenWhenAIsFalse)
{
    // AND's "B" comes from Equal to, whose "A" comes from a Source.
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "And", "pos": {"x": 0, "y": 0}},
        {"id": 2, "type": "EqualTo", "pos": {"x": 0, "y": 0}},
        {"id": 3, "type": "Test_Source", "pos": {"x": 0, "y": 0}}],
      "edges": [
        {"fromPin": "Result", "fromNode": 2, "toPin": "B", "toNode": 1},
        {"fromPin": "Value", "fromNode": 3, "toPin": "A", "toNode": 2}]})"));
    // A source count of 1 after this evaluation shows that AND pulled B through Equal to down to
    // the source.
    auto& node = *Find<SGNode_And>(graph);
    NodeResult result;
    node.Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Finished);
    EXPECT_EQ(Find<NodesTest::SourceNode>(graph)->myEvaluations, 1);

    // With the source failing, the error reaches both Equal to and AND, and each names itself in
    // its own last error.
    Find<NodesTest::SourceNode>(graph)->myFail = true;
    node.Evaluate(result);
    EXPECT_EQ(result.myStatus, NodeResult::Status::Error);
    EXPECT_EQ(node.GetLastError(), "Failed to read input data! Node: AND");
    EXPECT_EQ(Find<SGNode_EqualTo>(graph)->GetLastError(), "Failed to read input data! Node: Equal to");
}

TEST(LogicNodeTest, PrintNodesWriteTheirTextsInRunOrder)
{
    ScriptGraph graph;
    // Node 3 has no stored list and prints "Empty position list." with no newline, so "next"
    // follows on the same line. Node 5 prints one line per position, index first, and formats 1e7
    // as 1e+07.
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode", "pos": {"x": 0, "y": 0}},
        {"id": 2, "type": "PrintString", "pos": {"x": 0, "y": 0}, "pins": [{"name": "String", "value": "first"}]},
        {"id": 3, "type": "Print Position List", "pos": {"x": 0, "y": 0}},
        {"id": 4, "type": "PrintString", "pos": {"x": 0, "y": 0}, "pins": [{"name": "String", "value": "next"}]},
        {"id": 5, "type": "Print Position List", "pos": {"x": 0, "y": 0},
         "pins": [{"name": "PosList", "value": [[1, 2.5, -3], [0.1, 1e7, 0]]}]}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2},
        {"fromPin": "Output", "fromNode": 2, "toPin": "Input", "toNode": 3},
        {"fromPin": "Output", "fromNode": 3, "toPin": "Input", "toNode": 4},
        {"fromPin": "Output", "fromNode": 4, "toPin": "Input", "toNode": 5}]})"));
    NodesTest::PrintCapture printed;
    NodesTest::OutputCapture output;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(printed.myText, "first\nEmpty position list.next\n"
                              "0_ X:1, \t Y:2.5, \t Z:-3\n"
                              "1_ X:0.1, \t Y:1e+07, \t Z:0\n");
    // Nothing went to the runtime output, so no node reported an error.
    EXPECT_TRUE(output.myLines.empty());
}

TEST(LogicNodeTest, PrintNodesReportUnreadableInputs)
{
    // Each row names the pin to retype and the single error line expected for it.
    const char* const cases[][2] = {
        {"String", "ERROR: Could not read input! Node: Print String"},
        {"PosList", "ERROR: Could not read input list of positions! Node: Print Position List"}};
    for (const auto& [pinName, line] : cases)
    {
        SCOPED_TRACE(pinName);
        ScriptGraph graph;
        ASSERT_TRUE(NodesTest::Load(graph, R"({
          "nodes": [
            {"id": 1, "type": "TestEventNode", "pos": {"x": 0, "y": 0}},
            {"id": 2, "type": "PrintString", "pos": {"x": 0, "y": 0}, "pins": [{"name": "String", "value": "a"}]},
            {"id": 3, "type": "Print Position List", "pos": {"x": 0, "y": 0}}],
          "edges": [
            {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2},
            {"fromPin": "Output", "fromNode": 2, "toPin": "Input", "toNode": 3}]})"));
        // Every node that has a pin of this name gets it retyped to float, so its read fails;
        // nodes without such a pin are left as they are.
        for (ScriptGraphNode* node : graph.GetNodesInOrder())
            if (ScriptGraphPin* pin = node->FindPinByName(pinName))
                pin->SetValueType(typeid(float));
        NodesTest::PrintCapture printed;
        NodesTest::OutputCapture output;
        graph.RunEntryPoint("TestEvent");
        EXPECT_EQ(output.myLines, (std::vector<std::string>{line}));
        // A failing Print String stops the run before Print Position List, so nothing is printed
        // at all. A failing list read comes after "a" was already printed.
        EXPECT_EQ(printed.myText, pinName == std::string("String") ? "" : "a\n");
    }
}
