/*
 * Checks the flow-control nodes (indexed for loop, while, branch, sequence, switch and
 * latent-thread cancellation) by loading JSON graphs started from a test event and comparing the
 * printed text, runtime error lines and node pins. Print and Edge build node and edge fragments
 * for those graphs. HandleNode is a latent test node, registered once under "Test_Handle", that
 * outputs its latent handle and counts how often it is cancelled, which the cancellation tests
 * read back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "NodeTestSupport.h"
#include "scripting/ScriptGraphLatentHandle.h"
#include "scripting/nodes/SGNode_CancelLatentThread.h"
#include "scripting/nodes/SGNode_Sequence.h"
#include "scripting/nodes/SGNode_Switch.h"

using NodesTest::Find;

namespace
{
// Latent: each start writes its handle to "Handle"; cancellations are counted.
class HandleNode : public ScriptGraphNode
{
public:
    // Latent, so it has a handle to write; its "Handle" output carries that handle to a consumer.
    HandleNode()
    {
        AddFlags(FlagLatent);
        CreateExecPin("Input", PinDirection::Input);
        CreateExecPin("Output", PinDirection::Output);
        CreateDataPin("Handle", typeid(ScriptGraphLatentHandle), PinDirection::Output);
    }
    std::string_view GetDisplayName() const override { return "Handle"; }
    std::string_view GetCategory() const override { return "Test"; }
    // Writes the current handle before continuing, so a node reached through "Output" can read it.
    void Evaluate(NodeResult& aResult) override
    {
        WritePinValue("Handle", ScriptGraphLatentHandle{GetLatentHandle()});
        ContinueThrough(aResult, "Output", NodeResult::Status::Finished);
    }
    // The argument is ignored, and each call counts as one cancellation.
    void CancelLatentWork(std::int32_t) override { ++myCancels; }

    int myCancels = 0;
};

void RegisterHandleNode()
{
    // A function-local static runs the registration once per process, so calling this from several
    // tests, or repeating a test, registers the type only once.
    static const bool registered = [] {
        NodesTest::Schema().RegisterNodeType<HandleNode>("Test_Handle");
        return true;
    }();
    (void)registered;
}

// The text goes into the JSON unescaped, so it must not contain quotes or backslashes.
std::string Print(int aId, const std::string& aText)
{
    return fmt::format(R"({{"id": {}, "type": "PrintString", "pins": [{{"name": "String", "value": "{}"}}]}})", aId,
                       aText);
}

// The JSON lists each pin before its node, unlike the parameter order.
std::string Edge(int aFrom, const char* aFromPin, int aTo, const char* aToPin)
{
    return fmt::format(R"({{"fromPin": "{}", "fromNode": {}, "toPin": "{}", "toNode": {}}})", aFromPin, aFrom, aToPin,
                       aTo);
}
} // namespace

TEST(FlowNodeTest, ForLoopRunsFromFirstToLastReadingTheBoundOnEveryPass)
{
    struct Case
    {
        int myFirst;
        int myLast;
        int myLastSetByBody;
        const char* myPrinted;
    };
    // The body prints the index and then sets "Last", and "Completed" prints the index once more.
    // With 0..1 and a body that sets Last to 3, the bound is re-read each pass: 0, 1, 2, 3, then 4
    // on completion. With 3..1 the body never runs and completion prints 3.
    const Case cases[] = {
        {0, 2, 2, "0\n1\n2\n3\n"},
        {3, 1, 1, "3\n"},
        {0, 1, 3, "0\n1\n2\n3\n4\n"},
        {-1, -1, -1, "-1\n0\n"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.myFirst << ".." << c.myLast);
        // "Last" starts at myLast and reaches "Last Index" through node 7; node 6 sets it after
        // each body print; one IntToString of "Current Index" feeds both prints.
        const std::string json = fmt::format(
            R"({{
          "variables": [{{"name": "Last", "type": "Integer", "value": {}}}],
          "nodes": [
            {{"id": 1, "type": "TestEventNode"}},
            {{"id": 2, "type": "SGNode_IndexedFor", "pins": [{{"name": "First Index", "value": {}}}]}},
            {{"id": 3, "type": "PrintString"}},
            {{"id": 4, "type": "PrintString"}},
            {{"id": 5, "type": "IntToString"}},
            {{"id": 6, "type": "INTERNAL_GenericSetVariable", "var": "Last", "pins": [{{"name": "Set Last", "value": {}}}]}},
            {{"id": 7, "type": "INTERNAL_GenericGetVariable", "var": "Last"}}],
          "edges": [{}, {}, {}, {}, {}, {}, {}, {}]}})",
            c.myLast, c.myFirst, c.myLastSetByBody, Edge(1, "Output", 2, "Input"), Edge(2, "Loop Body", 3, "Input"),
            Edge(3, "Output", 6, "Input"), Edge(2, "Completed", 4, "Input"), Edge(5, "String", 3, "String"),
            Edge(5, "String", 4, "String"), Edge(2, "Current Index", 5, "Int"), Edge(7, "Get Last", 2, "Last Index"));
        ScriptGraph graph;
        ASSERT_TRUE(NodesTest::Load(graph, json));
        NodesTest::PrintCapture printed;
        NodesTest::OutputCapture output;
        ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
        EXPECT_EQ(printed.myText, c.myPrinted);
        EXPECT_TRUE(output.myLines.empty());
        // A second run starts afresh from the first index.
        printed.myText.clear();
        *graph.FindVariable("Last")->GetValue().Get<std::int32_t>() = c.myLast;
        ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
        EXPECT_EQ(printed.myText, c.myPrinted);
    }
}

TEST(FlowNodeTest, WhileReadsItsConditionOnEveryPassWithOrWithoutABody)
{
    for (const bool withBody : {false, true})
    {
        SCOPED_TRACE(withBody);
        // The countdown's "More" drives the condition. Three passes plus one final read make four
        // evaluations with or without a body, so the loop reads its condition even when nothing is
        // linked to "Loop Body".
        std::string edges = Edge(1, "Output", 2, "Input") + ", " + Edge(3, "More", 2, "Condition") + ", " +
                            Edge(2, "Completed", 4, "Input");
        if (withBody)
            edges += ", " + Edge(2, "Loop Body", 5, "Input");
        const std::string json = R"({"nodes": [{"id": 1, "type": "TestEventNode"}, {"id": 2, "type": "SGNode_While"},
            {"id": 3, "type": "Test_Countdown"}, )" +
                                 Print(4, "done") + ", " + Print(5, "pass") + R"(], "edges": [)" + edges + "]}";
        ScriptGraph graph;
        ASSERT_TRUE(NodesTest::Load(graph, json));
        NodesTest::PrintCapture printed;
        ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
        EXPECT_EQ(printed.myText, withBody ? "pass\npass\npass\ndone\n" : "done\n");
        EXPECT_EQ(Find<NodesTest::CountdownNode>(graph)->myEvaluations, 4);
    }
}

// With no linked condition the stored value decides: the first run prints "false" from the
// default, then every pin named "Condition" (here only the branch's) is set true.
TEST(FlowNodeTest, BranchFollowsItsStoredOrLinkedCondition)
{
    const std::string json = R"({"nodes": [{"id": 1, "type": "TestEventNode"}, {"id": 2, "type": "SGNode_Branch"},
        )" + Print(3, "true") +
                             ", " + Print(4, "false") + R"(], "edges": [)" + Edge(1, "Output", 2, "Input") + ", " +
                             Edge(2, "True", 3, "Input") + ", " + Edge(2, "False", 4, "Input") + "]}";
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    NodesTest::PrintCapture printed;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    // FindPinByName gives null for nodes without the pin, and those are skipped.
    for (ScriptGraphNode* node : graph.GetNodesInOrder())
        if (ScriptGraphPin* pin = node->FindPinByName("Condition"))
            *pin->GetValue().Get<bool>() = true;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(printed.myText, "false\ntrue\n");
}

TEST(FlowNodeTest, SequenceRunsItsOutputsInOrderAndRenumbersThem)
{
    // The node has "Then 0" and "Then 1" of its own; the two loaded pins become "Then 2" and "Then
    // 3", the second renamed from "extra", which is why an edge can use "Then 3".
    const std::string json = R"({"nodes": [{"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_Sequence", "pins": [{"name": "Then 2", "dynamic": true, "type": 1, "direction": 0},
                                                      {"name": "extra", "dynamic": true, "type": 1, "direction": 0}]},
        )" + Print(3, "a") + ", " +
                             Print(4, "b") + ", " + Print(5, "c") + ", " + Print(6, "d") + R"(], "edges": [)" +
                             Edge(1, "Output", 2, "Input") + ", " + Edge(2, "Then 0", 3, "Input") + ", " +
                             Edge(2, "Then 1", 4, "Input") + ", " + Edge(2, "Then 2", 5, "Input") + ", " +
                             Edge(2, "Then 3", 6, "Input") + "]}";
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    NodesTest::PrintCapture printed;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(printed.myText, "a\nb\nc\nd\n");

    auto& sequence = *Find<SGNode_Sequence>(graph);
    // Removing "Then 2" renames the later output to "Then 2", so only "c" drops out of the print.
    sequence.RemovePin(sequence.GetPinByName("Then 2").GetId());
    ASSERT_NE(sequence.FindPinByName("Then 2"), nullptr);
    EXPECT_EQ(sequence.FindPinByName("Then 3"), nullptr);
    printed.myText.clear();
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(printed.myText, "a\nb\nd\n");
}

// Twenty outputs take the node past the size up to which pin names are found by scanning; the
// renumbering after each removal must reach both ways of finding a name.
TEST(FlowNodeTest, ALargeSequenceRunsInOrderWhileRemovalsRenumberItDownToASmallOne)
{
    constexpr int Outputs = 20;
    std::string pins;
    std::string prints;
    std::string edges = Edge(1, "Output", 2, "Input");
    for (int i = 0; i < Outputs; ++i)
    {
        // "Then 0" and "Then 1" already exist, so 18 pins are added, and the count of 21 below is
        // those 20 outputs plus the input.
        if (i >= 2)
            pins += fmt::format(R"({}{{"name": "Then {}", "dynamic": true, "type": 1, "direction": 0}})",
                                pins.empty() ? "" : ", ", i);
        // Print node 10 + i prints i and is reached from "Then i".
        prints += ", " + Print(10 + i, std::to_string(i));
        edges += ", " + Edge(2, fmt::format("Then {}", i).c_str(), 10 + i, "Input");
    }
    const std::string json =
        R"({"nodes": [{"id": 1, "type": "TestEventNode"}, {"id": 2, "type": "SGNode_Sequence", "pins": [)" + pins +
        "]}" + prints + R"(], "edges": [)" + edges + "]}";
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    auto& sequence = *Find<SGNode_Sequence>(graph);
    ASSERT_EQ(sequence.GetPins().size(), static_cast<std::size_t>(Outputs + 1));

    std::vector<int> expected;
    for (int i = 0; i < Outputs; ++i)
        expected.push_back(i);
    // An ASSERT inside the lambda ends only the lambda, so the checks after a call still run.
    const auto run = [&graph, &expected] {
        NodesTest::PrintCapture printed;
        ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
        std::string text;
        for (int value : expected)
            text += std::to_string(value) + "\n";
        EXPECT_EQ(printed.myText, text);
    };
    run();
    // Each removal takes the output now named "Then 3" and renumbers those after it.
    while (expected.size() > 4)
    {
        SCOPED_TRACE(expected.size());
        sequence.RemovePin(sequence.GetPinByName("Then 3").GetId());
        // Mirrors the removal: the value at position 3 leaves the expected order.
        expected.erase(expected.begin() + 3);
        // With n outputs left they must be "Then 0" to "Then n-1"; after the first removal "Then
        // 19" is gone and "Then 18" is present.
        EXPECT_EQ(sequence.FindPinByName(fmt::format("Then {}", expected.size())), nullptr);
        ASSERT_NE(sequence.FindPinByName(fmt::format("Then {}", expected.size() - 1)), nullptr);
        run();
    }
}

TEST(FlowNodeTest, SwitchEntersOutputsByCaseNameOrTheFirstFreeValue)
{
    // "Case 5" answers 5, as leading blanks are skipped; "Casex" and "Case99999999999" do not
    // parse and are warned about; the pin named "added" is linked as "Case0".
    const std::string json = R"({"nodes": [{"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_Switch", "pins": [
            {"name": "Case3", "dynamic": true, "type": 1, "direction": 0},
            {"name": "Case 5", "dynamic": true, "type": 1, "direction": 0},
            {"name": "Casex", "dynamic": true, "type": 1, "direction": 0},
            {"name": "Case99999999999", "dynamic": true, "type": 1, "direction": 0},
            {"name": "added", "dynamic": true, "type": 1, "direction": 0}]},
        )" + Print(3, "three") +
                             ", " + Print(4, "five") + ", " + Print(5, "x") + ", " + Print(6, "zero") + ", " +
                             Print(7, "default") + R"(], "edges": [)" + Edge(1, "Output", 2, "Input") + ", " +
                             Edge(2, "Case3", 3, "Input") + ", " + Edge(2, "Case 5", 4, "Input") + ", " +
                             Edge(2, "Casex", 5, "Input") + ", " + Edge(2, "Case0", 6, "Input") + ", " +
                             Edge(2, "Default case", 7, "Input") + "]}";
    ScriptGraph graph;
    NodesTest::OutputCapture output;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    // The compiler builds the node once itself, so each warning shows twice; the load goes on.
    ASSERT_EQ(output.myLines.size(), 4u);
    // Lines come in pairs, with the "Casex" warning before the "Case99999999999" one.
    for (std::size_t i = 0; i < 4; i += 2)
    {
        EXPECT_NE(output.myLines[i].find("'Casex'"), std::string::npos) << output.myLines[i];
        EXPECT_NE(output.myLines[i + 1].find("'Case99999999999'"), std::string::npos) << output.myLines[i + 1];
    }
    auto& node = *Find<SGNode_Switch>(graph);
    NodesTest::PrintCapture printed;
    // -1, 4 and 1 match no case and go to the default; the unparsed "Casex" output is never
    // entered.
    for (const std::int32_t value : {-1, 3, 5, 0, 4, 1})
    {
        *node.GetPinByName("SwitchOn").GetValue().Get<std::int32_t>() = value;
        ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    }
    EXPECT_EQ(printed.myText, "default\nthree\nfive\nzero\ndefault\ndefault\n");
}

TEST(FlowNodeTest, SwitchCaseNumbersParseWithoutThrowing)
{
    // Parsing skips leading blanks, accepts one sign and ignores trailing text; it returns nullopt
    // rather than throwing for empty input, a doubled sign or a value past the int32 maximum of
    // 2147483647.
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber("3"), 3);
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber("  -7abc"), -7);
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber("+12"), 12);
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber("2147483647"), 2147483647);
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber("2147483648"), std::nullopt);
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber("x1"), std::nullopt);
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber(""), std::nullopt);
    EXPECT_EQ(SGNode_Switch::ParseCaseNumber("+-1"), std::nullopt);
}

TEST(FlowNodeTest, CancelLatentThreadCancelsEveryReadableHandleThenReports)
{
    RegisterHandleNode();
    // The added input "h" is declared with a float data type, and the handle node feeds the node's
    // own "Handle" pin.
    const std::string json = R"({"nodes": [{"id": 1, "type": "TestEventNode"}, {"id": 2, "type": "Test_Handle"},
        {"id": 3, "type": "CancelLatentThread", "pins": [
            {"name": "h", "dynamic": true, "type": 0, "direction": 1, "datatype": "Float"}]},
        )" + Print(4, "after") +
                             R"(], "edges": [)" + Edge(1, "Output", 2, "Input") + ", " + Edge(2, "Output", 3, "Input") +
                             ", " + Edge(2, "Handle", 3, "Handle") + ", " + Edge(3, "Output", 4, "Input") + "]}";
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    auto& cancel = *Find<SGNode_CancelLatentThread>(graph);
    // Four pins: the three the node has plus the added one, last in order.
    const std::vector<ScriptGraphPin*> pins = cancel.GetPinsInOrder();
    ASSERT_EQ(pins.size(), 4u);
    // The loaded name "h" is replaced by one built from the pin's id.
    EXPECT_EQ(pins[3]->GetName(), fmt::format("Pin {}", pins[3]->GetId()));
    EXPECT_EQ(pins[3]->GetValueType().myName, "Float");

    NodesTest::PrintCapture printed;
    NodesTest::OutputCapture output;
    // The handle from the linked "Handle" is cancelled, then the added float input fails to read,
    // so an error is printed and "after" never prints.
    graph.RunEntryPoint("TestEvent");
    EXPECT_EQ(Find<HandleNode>(graph)->myCancels, 1);
    EXPECT_EQ(output.myLines,
              (std::vector<std::string>{"ERROR: Could not find latent thread handle! Node: Cancel Latent Thread"}));
    EXPECT_EQ(printed.myText, "");

    // Once the added input reads, the run goes on; the handle cancelled above is no longer held.
    pins[3]->SetValueType(typeid(ScriptGraphLatentHandle));
    output.myLines.clear();
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    // Each run starts the handle node anew, so the second run cancels once more and the count
    // reaches 2.
    EXPECT_EQ(Find<HandleNode>(graph)->myCancels, 2);
    EXPECT_EQ(printed.myText, "after\n");
    EXPECT_TRUE(output.myLines.empty());
}

TEST(FlowNodeTest, CancelLatentThreadWithAnUnlinkedHandleContinues)
{
    const std::string json = R"({"nodes": [{"id": 1, "type": "TestEventNode"}, {"id": 2, "type": "CancelLatentThread",
        "pins": [{"name": "n", "dynamic": true, "type": 0, "direction": 1, "datatype": "Null"}]}, )" +
                             Print(3, "after") + R"(], "edges": [)" + Edge(1, "Output", 2, "Input") + ", " +
                             Edge(2, "Output", 3, "Input") + "]}";
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, json));
    // A "Null" data type is loaded as the latent-handle type; the input is unlinked, it reads, and
    // the flow goes on to print.
    EXPECT_EQ(Find<SGNode_CancelLatentThread>(graph)->GetPinsInOrder()[3]->GetValueType().myName, "Latent Handle");
    NodesTest::PrintCapture printed;
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(printed.myText, "after\n");
}
