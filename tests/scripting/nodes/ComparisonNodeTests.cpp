/*
 * Checks the comparison and boolean nodes by plugging each into a small graph where a test event
 * starts a branch whose condition is linked to the node's "Result", so the printed "true" or
 * "false" is the node's answer. ConditionGraph loads that graph for one node type, lets a test
 * write typed values into the node's input pins, and runs it while capturing printed text and
 * runtime output lines. The tests cover IEEE float cases, truth tables, failed reads after an
 * input or a linked output is retyped, and a nested graph showing that inputs are pulled again on
 * every read.
 */
#include <gtest/gtest.h>

#include <limits>
#include <optional>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <vector>

#include <fmt/format.h>

#include "NodeTestSupport.h"

namespace
{
// A quiet NaN makes every ordered comparison false and not-equal true, which the float rows below
// check.
constexpr float NaN = std::numeric_limits<float>::quiet_NaN();

// "TestEvent" → Branch (Condition ← the node under test) → Print String "true" or "false": the
// node is evaluated only because the branch pulls its "Result".
class ConditionGraph
{
public:
    // The node type is substituted for node 2, and the doubled braces are literal braces for
    // fmt::format. A failed load is reported through EXPECT_TRUE, but construction still goes on.
    explicit ConditionGraph(const char* aType)
    {
        EXPECT_TRUE(NodesTest::Load(myGraph, fmt::format(R"({{
          "nodes": [
            {{"id": 1, "type": "TestEventNode"}},
            {{"id": 2, "type": "{}"}},
            {{"id": 3, "type": "SGNode_Branch"}},
            {{"id": 4, "type": "PrintString", "pins": [{{"name": "String", "value": "true"}}]}},
            {{"id": 5, "type": "PrintString", "pins": [{{"name": "String", "value": "false"}}]}}],
          "edges": [
            {{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 3}},
            {{"fromPin": "Result", "fromNode": 2, "toPin": "Condition", "toNode": 3}},
            {{"fromPin": "True", "fromNode": 3, "toPin": "Input", "toNode": 4}},
            {{"fromPin": "False", "fromNode": 3, "toPin": "Input", "toNode": 5}}]}})",
                                                         aType)));
        // Taken as the node under test, the one listed second in the JSON; at() throws rather than
        // reading past a short list.
        myNode = myGraph.GetNodesInOrder().at(1);
    }

    // "true", "false", or what else the run printed; the runtime's lines land in myLines.
    std::string Run()
    {
        // Both captures live only for this call, so each Run sees just its own prints and output
        // lines.
        NodesTest::PrintCapture printed;
        NodesTest::OutputCapture output;
        myGraph.RunEntryPoint("TestEvent");
        myLines = output.myLines;
        // Drops the final character, the newline after the last print, so "true\n" becomes "true";
        // an empty capture is returned as it is.
        return printed.myText.empty() ? printed.myText : printed.myText.substr(0, printed.myText.size() - 1);
    }

    // T must be the pin's stored type, since Get<T> gives null for any other; the ASSERT then ends
    // only this call and leaves the test marked failed.
    template <typename T>
    void Set(const char* aPin, T aValue)
    {
        T* value = myNode->GetPinByName(aPin).GetValue().Get<T>();
        ASSERT_NE(value, nullptr) << aPin;
        *value = aValue;
    }

    // Owns the nodes; myNode points into it and stays valid only while this graph lives.
    ScriptGraph myGraph;
    ScriptGraphNode* myNode = nullptr;
    std::vector<std::string> myLines;
};
} // namespace

// -0.0 and 0.0 compare equal, so LesserThan(-0, 0) is false and LesserOrEquals(-0, 0) is true;
// rows with unset pins compare 0 against 0.
TEST(ComparisonNodeTest, FloatComparisonsFollowIeeeRules)
{
    const struct
    {
        const char* myType;
        // Unset: the pin keeps the type's default, 0.0.
        std::optional<float> myA;
        std::optional<float> myB;
        const char* myExpected;
    } cases[] = {
        {"GreaterThan", 3.0f, 2.0f, "true"},      {"GreaterThan", 2.5f, 2.5f, "false"},
        {"GreaterThan", 1.0f, NaN, "false"},      {"GreaterOrEquals", 2.5f, 2.5f, "true"},
        {"GreaterOrEquals", 2.0f, 3.0f, "false"}, {"GreaterOrEquals", NaN, 1.0f, "false"},
        {"GreaterOrEquals", {}, {}, "true"},      {"LesserThan", 2.0f, 3.0f, "true"},
        {"LesserThan", 2.5f, 2.5f, "false"},      {"LesserThan", NaN, 1.0f, "false"},
        {"LesserThan", -0.0f, 0.0f, "false"},     {"LesserOrEquals", 2.5f, 2.5f, "true"},
        {"LesserOrEquals", 3.0f, 2.0f, "false"},  {"LesserOrEquals", 1.0f, NaN, "false"},
        {"LesserOrEquals", -0.0f, 0.0f, "true"},  {"NotEqualTo", 1.0f, 2.0f, "true"},
        {"NotEqualTo", 2.5f, 2.5f, "false"},      {"NotEqualTo", NaN, NaN, "true"},
        {"NotEqualTo", NaN, 1.0f, "true"},        {"NotEqualTo", 0.0f, -0.0f, "false"},
        {"NotEqualTo", {}, {}, "false"},
    };
    for (const auto& row : cases)
    {
        // The trace shows unset inputs as 0, the value they keep.
        SCOPED_TRACE(fmt::format("{} {} {}", row.myType, row.myA.value_or(0.0f), row.myB.value_or(0.0f)));
        // A fresh graph per row keeps pin values from one row out of the next.
        ConditionGraph graph(row.myType);
        if (row.myA)
            graph.Set("A", *row.myA);
        if (row.myB)
            graph.Set("B", *row.myB);
        EXPECT_EQ(graph.Run(), row.myExpected);
        // A NaN input is an ordinary value here, so no row may write a runtime line.
        EXPECT_TRUE(graph.myLines.empty());
    }
}

// Each node is run on all four input pairs, then once with no inputs set.
TEST(ComparisonNodeTest, BooleanNodesFollowTheirTruthTables)
{
    // Results for (A, B) = (false, false), (false, true), (true, false), (true, true).
    const struct
    {
        const char* myType;
        const char* myTable;
    } cases[] = {{"NotAnd", "1110"}, {"OR", "0111"}, {"XOR", "0110"}};
    for (const auto& row : cases)
        for (int i = 0; i < 4; ++i)
        {
            // Bit 1 of i gives A and bit 0 gives B, so i = 2 is (true, false) and reads
            // myTable[2], which is '1' for XOR.
            const bool a = (i & 2) != 0;
            const bool b = (i & 1) != 0;
            SCOPED_TRACE(fmt::format("{} {} {}", row.myType, a, b));
            ConditionGraph graph(row.myType);
            graph.Set("A", a);
            graph.Set("B", b);
            EXPECT_EQ(graph.Run(), row.myTable[i] == '1' ? "true" : "false");
        }
    // Pins never set must behave as (false, false), the first entry of NotAnd's table, "1".
    ConditionGraph defaults("NotAnd");
    EXPECT_EQ(defaults.Run(), "true");
}

// For each node and each input, makes that input unreadable and checks that the node fails, keeps
// its old result, and that the branch reading it reports the failure.
TEST(ComparisonNodeTest, AnUnreadableInputFailsTheNodeAndTheConsumersRead)
{
    const char* const types[] = {"GreaterThan", "GreaterOrEquals", "LesserThan", "LesserOrEquals",
                                 "NotEqualTo",  "NotAnd",          "OR",         "XOR"};
    for (const char* type : types)
        for (const char* pin : {"A", "B"})
        {
            SCOPED_TRACE(fmt::format("{} {}", type, pin));
            ConditionGraph graph(type);
            // Leaves "Result" on the opposite of what the node would compute from the defaults.
            ScriptGraphPin& result = graph.myNode->GetPinByName("Result");
            // A second, untouched graph of the same type gives the answer computed from the
            // defaults.
            const std::string computed = ConditionGraph(type).Run();
            *result.GetValue().Get<bool>() = computed != "true";
            ScriptGraphPin& input = graph.myNode->GetPinByName(pin);
            // Float inputs are retyped to int32 and all others to float, so the pin no longer
            // holds the type the node reads.
            input.SetValueType(input.GetValue().Get<float>() != nullptr ? std::type_index(typeid(std::int32_t))
                                                                        : std::type_index(typeid(float)));
            EXPECT_EQ(graph.Run(), "");
            EXPECT_EQ(graph.myNode->GetLastError(),
                      fmt::format("Failed to read input data! Node: {}", graph.myNode->GetDisplayName()));
            EXPECT_EQ(graph.myLines,
                      (std::vector<std::string>{"ERROR: Branch node could not read condition! Node: Branch"}));
            // Still the opposite value: a failed read leaves "Result" unwritten.
            EXPECT_EQ(*result.GetValue().Get<bool>(), computed != "true");
        }
}

TEST(ComparisonNodeTest, LinkedOutputsOfAnotherTypeFailTheRead)
{
    // The loader links only pins of one type, so each source's output is retyped after the load:
    // an "Integer" into a comparison, a "Float" into a boolean node.
    const struct
    {
        const char* myType;
        const char* mySource;
        const char* mySourcePin;
        // The type given to the source's output pin after loading, which differs from what the
        // receiving node reads.
        std::type_index myRetype;
    } cases[] = {
        {"GreaterThan", "SGNode_MathAdd", "Result", typeid(std::int32_t)},
        {"NotEqualTo", "Test_Source", "Value", typeid(std::int32_t)},
        {"OR", "And", "Result", typeid(float)},
        {"XOR", "NotAnd", "Result", typeid(float)},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.myType);
        ScriptGraph graph;
        // The source (node 3) feeds input "B" of the node under test (node 2), whose result drives
        // the branch.
        ASSERT_TRUE(NodesTest::Load(graph, fmt::format(R"({{
          "nodes": [
            {{"id": 1, "type": "TestEventNode"}},
            {{"id": 2, "type": "{}"}},
            {{"id": 3, "type": "{}"}},
            {{"id": 4, "type": "SGNode_Branch"}}],
          "edges": [
            {{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 4}},
            {{"fromPin": "{}", "fromNode": 3, "toPin": "B", "toNode": 2}},
            {{"fromPin": "Result", "fromNode": 2, "toPin": "Condition", "toNode": 4}}]}})",
                                                       row.myType, row.mySource, row.mySourcePin)));
        ScriptGraphNode& node = *graph.GetNodesInOrder().at(1);
        // The link must exist after the load, so the failure comes from the retype and not from a
        // missing edge.
        ASSERT_EQ(node.GetPinByName("B").GetLinks().size(), 1u);
        // Index 2 in load order is the source node, listed third in the JSON.
        graph.GetNodesInOrder().at(2)->GetPinByName(row.mySourcePin).SetValueType(row.myRetype);
        NodesTest::OutputCapture output;
        graph.RunEntryPoint("TestEvent");
        EXPECT_EQ(output.myLines,
                  (std::vector<std::string>{"ERROR: Branch node could not read condition! Node: Branch"}));
        EXPECT_EQ(node.GetLastError(), fmt::format("Failed to read input data! Node: {}", node.GetDisplayName()));
    }
}

TEST(ComparisonNodeTest, NestedComparisonsAreEvaluatedOnEveryRead)
{
    // (Source > 2.5) XOR (Source <= 0): the source counts its evaluations, 1, 2, 3, ...
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "Test_Source"},
        {"id": 3, "type": "GreaterThan", "pins": [{"name": "B", "value": 2.5}]},
        {"id": 4, "type": "LesserOrEquals", "pins": [{"name": "B", "value": 0}]},
        {"id": 5, "type": "XOR"},
        {"id": 6, "type": "SGNode_Branch"},
        {"id": 7, "type": "PrintString", "pins": [{"name": "String", "value": "true"}]},
        {"id": 8, "type": "PrintString", "pins": [{"name": "String", "value": "false"}]}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 6},
        {"fromPin": "Value", "fromNode": 2, "toPin": "A", "toNode": 3},
        {"fromPin": "Value", "fromNode": 2, "toPin": "A", "toNode": 4},
        {"fromPin": "Result", "fromNode": 3, "toPin": "A", "toNode": 5},
        {"fromPin": "Result", "fromNode": 4, "toPin": "B", "toNode": 5},
        {"fromPin": "Result", "fromNode": 5, "toPin": "Condition", "toNode": 6},
        {"fromPin": "True", "fromNode": 6, "toPin": "Input", "toNode": 7},
        {"fromPin": "False", "fromNode": 6, "toPin": "Input", "toNode": 8}]})"));
    NodesTest::PrintCapture printed;
    // Reads 1 (> 2.5 false) and 2 (<= 0 false), then 3 (true) and 4 (false).
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(printed.myText, "false\ntrue\n");
    // Four, not two: the one source feeding both comparisons is pulled by each comparison on each
    // run, with nothing cached between reads.
    EXPECT_EQ(NodesTest::Find<NodesTest::SourceNode>(graph)->myEvaluations, 4);
}
