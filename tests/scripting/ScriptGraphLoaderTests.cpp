/*
 * Checks ScriptGraph::LoadGraphJson against BSON documents built with nlohmann::json. The helpers
 * below assemble nodes, pins and edges, Bson encodes them, and each test loads the bytes into a
 * graph while the output sink collects what the loader writes. The table test compares, for each
 * case, the returned flag, the lines (exactly one error for a refused load, one warning per
 * dropped edge for an accepted one) and an optional check of the graph left behind. The other
 * tests cover bad edges among good ones, a load replacing earlier content, running a loaded graph,
 * and dynamic pins linked by the names the file gave them.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ScriptTestNodes.h"
#include "scripting/KeyInputEvent.h"
#include "scripting/ScriptGraph.h"
#include "scripting/ScriptGraphOutput.h"

using json = nlohmann::json;

namespace
{
json Pin(const char* aName, std::vector<std::uint8_t> aValue = {})
{
    // A static pin entry. The value key is written only when bytes are given, so an empty list
    // means the key is absent.
    json pin = {{"name", aName}, {"dynamic", false}};
    if (!aValue.empty())
        pin["value"] = aValue;
    return pin;
}

json DynamicPin(const char* aName, int aType, int aDirection, const char* aDataType = nullptr)
{
    // type and direction are raw integers. In the cases below, type 0 makes a data pin and 1 an
    // exec pin, while direction 1 makes an input and 0 an output. datatype is left out when null.
    json pin = {{"name", aName}, {"dynamic", true}, {"type", aType}, {"direction", aDirection}};
    if (aDataType != nullptr)
        pin["datatype"] = aDataType;
    return pin;
}

// A list of one pin is passed as json::array({...}): a braced list holding one json copies it
// under clang, where g++ makes an array.
json Node(json aId, const char* aType, json aPins = json::array())
{
    // Every node gets the same position, which the "nodes without edges" case reads back as (10.5,
    // -4).
    return {{"id", aId}, {"type", aType}, {"pos", {{"x", 10.5}, {"y", -4}}}, {"pins", aPins}};
}

json Edge(const char* aFromPin, json aFromNode, const char* aToPin, json aToNode)
{
    return {{"fromPin", aFromPin}, {"fromNode", aFromNode}, {"toPin", aToPin}, {"toNode", aToNode}};
}

json With(json aBase, const json& aPatch)
{
    // update replaces top-level keys, so a patch can add evt or var, or overwrite a key such as
    // type with a value of the wrong kind.
    aBase.update(aPatch);
    return aBase;
}

std::vector<std::uint8_t> FloatBytes(float aValue)
{
    // The float's four bytes in the host's byte order, for use as a pin or variable value.
    std::vector<std::uint8_t> bytes(4);
    std::memcpy(bytes.data(), &aValue, 4);
    return bytes;
}

std::vector<std::uint8_t> Bson(const json& aDocument)
{
    return json::to_bson(aDocument);
}

ScriptGraphNode* NodeOfClass(ScriptGraph& aGraph, std::size_t aIndex)
{
    // Returns the node at aIndex in the graph's order, or null past the end, so a check fails
    // instead of reading out of range.
    auto nodes = aGraph.GetNodesInOrder();
    return aIndex < nodes.size() ? nodes[aIndex] : nullptr;
}

struct LoaderCase
{
    // myResult is what LoadGraphJson must return, and myCheck, when set, inspects the graph after
    // the load.
    const char* myWhat;
    std::vector<std::uint8_t> myBytes;
    bool myResult;
    // Empty: no line may be written.
    std::string myLine;
    std::function<void(ScriptGraph&)> myCheck;
    // The lines of a load that succeeds: one warning per edge left out.
    std::vector<std::string> myWarnings = {};
};
} // namespace

TEST(ScriptGraphLoaderTest, DocumentsLoadAsTheFileSaysOrAreRefusedWithALine)
{
    ScriptTest::Schema();
    const json twoExecNodes = {{"nodes", {Node(1, "Test_Exec"), Node(2, "Test_Exec")}}};
    // One extra zero byte after a complete document, and a copy with its last five bytes cut off,
    // give two malformed inputs.
    std::vector<std::uint8_t> trailing = Bson(twoExecNodes);
    trailing.push_back(0);
    std::vector<std::uint8_t> truncated = Bson(twoExecNodes);
    truncated.erase(truncated.end() - 5, truncated.end());

    const std::vector<LoaderCase> cases = {
        {"empty document", Bson(json::object()), true, "",
         [](ScriptGraph& aGraph) { EXPECT_TRUE(aGraph.GetNodes().empty()); }},
        {"nodes without edges", Bson(twoExecNodes), true, "",
         [](ScriptGraph& aGraph) {
             // Two nodes and no edges key: both nodes load, and the position is read back from
             // pos.
             ASSERT_EQ(aGraph.GetNodes().size(), 2u);
             EXPECT_TRUE(aGraph.GetEdges().empty());
             EXPECT_EQ(NodeOfClass(aGraph, 0)->GetPosition(), (CommonUtilities::Vector2<float>(10.5f, -4.0f)));
         }},
        {"unknown class stops, earlier nodes kept, no edges",
         Bson({{"nodes", {Node(1, "Test_Exec"), Node(2, "Nope"), Node(3, "Test_Exec")}},
               {"edges", {Edge("Out", 1, "In", 3)}}}),
         false, "ERROR: Failed to load graph 'GR_Test': node 2 has the unknown class 'Nope'",
         [](ScriptGraph& aGraph) {
             // Node 2's class is unknown. Node 1 is kept, node 3 is never made, and the edges are
             // not read, so the edge from 1 to 3 does not exist.
             EXPECT_EQ(aGraph.GetNodes().size(), 1u);
             EXPECT_TRUE(aGraph.GetEdges().empty());
         }},
        {"a value type is no node class", Bson({{"nodes", {Node(1, "Float")}}}), false,
         "ERROR: Failed to load graph 'GR_Test': node 1 of class 'Float' cannot be made here (no node class, or a "
         "second event of a fixed name)",
         nullptr},
        {"second fixed-name event", Bson({{"nodes", {Node(1, "TestEventNode"), Node(2, "TestEventNode")}}}), false,
         "ERROR: Failed to load graph 'GR_Test': node 2 of class 'TestEventNode' cannot be made here (no node class, "
         "or a second event of a fixed name)",
         [](ScriptGraph& aGraph) { EXPECT_TRUE(aGraph.HasEntryPoint("TestEvent")); }},
        {"the same custom event name twice",
         Bson({{"nodes",
                {With(Node(1, "INTERNAL_CustomEvent"), {{"evt", "Door"}}),
                 With(Node(2, "INTERNAL_CustomEvent"), {{"evt", "Door"}})}}}),
         false, "ERROR: Failed to load graph 'GR_Test': node 2: the entry point 'Door' is already taken",
         [](ScriptGraph& aGraph) { EXPECT_TRUE(aGraph.HasEntryPoint("Door")); }},
        {"Jump and Input_Jump are one entry point",
         Bson({{"nodes",
                {With(Node(1, "InputEvent"), {{"evt", "Jump"}}),
                 With(Node(2, "InputEvent"), {{"evt", "Input_Jump"}})}}}),
         false, "ERROR: Failed to load graph 'GR_Test': node 2: the entry point 'Input_Jump' is already taken",
         [](ScriptGraph& aGraph) {
             // An InputEvent with evt "Jump" registers under "Input_Jump" and keeps "Jump" as its
             // input name, so a second event that names "Input_Jump" directly collides with it.
             EXPECT_TRUE(aGraph.HasEntryPoint("Input_Jump"));
             EXPECT_EQ(dynamic_cast<KeyInputEvent*>(aGraph.FindEntryPoint("Input_Jump"))->GetInputName(), "Jump");
         }},
        {"a custom event without evt takes the empty name", Bson({{"nodes", {Node(1, "INTERNAL_CustomEvent")}}}), true,
         "", [](ScriptGraph& aGraph) { EXPECT_TRUE(aGraph.HasEntryPoint("")); }},
        {"pin values, and an unknown static pin skipped unread",
         Bson({{"nodes", {Node(1, "Test_Exec", {Pin("Count", {7, 0, 0, 0}), Pin("Nope", {1, 2, 3, 4, 5, 6, 7, 8, 9}),
                                                 Pin("Out", {1, 2})})}}}),
         true, "",
         [](ScriptGraph& aGraph) {
             // The known Count pin takes its four value bytes, and the unknown Nope pin is
             // skipped. One Test_Exec node still has five indexed pins, as in the reload test
             // below.
             EXPECT_EQ(*NodeOfClass(aGraph, 0)->GetPinByName("Count").GetValue().Get<std::int32_t>(), 7);
             EXPECT_EQ(aGraph.GetPinIndex().size(), 5u);
         }},
        {"dynamic pins of each kind",
         Bson({{"nodes", {Node(1, "Test_Dynamic", {DynamicPin("A", 0, 1, "Float"), DynamicPin("B", 1, 0),
                                                    DynamicPin("C", 0, 0, "NoSuchType"), DynamicPin("D", 1, 1)})}}}),
         true, "",
         [](ScriptGraph& aGraph) {
             // One pin comes before the four dynamic ones, which follow in file order. A dynamic
             // data input is named Pin_ plus its id, not the file's name. An unknown datatype
             // leaves a data pin whose value is null. Every pin is found again through FindPin by
             // its id.
             std::vector<ScriptGraphPin*> pins = NodeOfClass(aGraph, 0)->GetPinsInOrder();
             ASSERT_EQ(pins.size(), 5u);
             EXPECT_TRUE(pins[1]->IsData() && pins[1]->IsInput());
             EXPECT_EQ(pins[1]->GetValueType().myName, "Float");
             EXPECT_EQ(pins[1]->GetName(), "Pin_" + std::to_string(pins[1]->GetId()));
             EXPECT_TRUE(pins[2]->IsExec() && pins[2]->IsOutput());
             EXPECT_TRUE(pins[3]->IsData() && pins[3]->IsOutput() && pins[3]->GetValue().IsNull());
             EXPECT_TRUE(pins[4]->IsExec() && pins[4]->IsInput());
             for (ScriptGraphPin* pin : pins)
                 EXPECT_EQ(aGraph.FindPin(pin->GetId()), pin);
         }},
        {"a dynamic pin the node refuses", Bson({{"nodes", {Node(1, "Test_Exec", json::array({DynamicPin("X", 0, 1, "Float")}))}}}),
         false, "ERROR: Failed to load graph 'GR_Test': node 1 refuses the dynamic pin 'X'", nullptr},
        {"edges: exec to data, output to output and an unknown node skipped",
         Bson({{"nodes", {Node(1, "Test_Exec"), Node(2, "Test_Exec")}},
               {"edges", {Edge("Out", 1, "Count", 2), Edge("Result", 1, "Result", 2), Edge("Out", 1, "In", 9),
                          Edge("Nope", 1, "In", 2), Edge("Result", 1, "Count", 2)}}}),
         true, "",
         [](ScriptGraph& aGraph) {
             // Of the five edges only Result -> Count survives. Each of the other four gives one
             // warning, in file order.
             ASSERT_EQ(aGraph.GetEdges().size(), 1u);
             EXPECT_EQ(aGraph.GetEdges().begin()->second.GetFromPin(),
                       NodeOfClass(aGraph, 0)->GetPinByName("Result").GetId());
         },
         {"WARNING: Graph 'GR_Test': the edge from node 1 pin 'Out' to node 2 pin 'Count' is left out: an exec pin "
          "cannot link to a data pin",
          "WARNING: Graph 'GR_Test': the edge from node 1 pin 'Result' to node 2 pin 'Result' is left out: Cannot link "
          "a pin to a pin of the same direction!",
          "WARNING: Graph 'GR_Test': the edge from node 1 pin 'Out' to node 9 pin 'In' is left out: there is no node 9",
          "WARNING: Graph 'GR_Test': the edge from node 1 pin 'Nope' to node 2 pin 'In' is left out: node 1 ('Exec') "
          "has no pin 'Nope'"}},
        {"a Float variable of 2.5, and a bound GET whose pin value is read with its type",
         Bson({{"variables", {{{"name", "Speed"}, {"type", "Float"}, {"value", FloatBytes(2.5f)}}}},
               {"nodes", {With(Node(1, "INTERNAL_GenericGetVariable", json::array({Pin("Get Speed", FloatBytes(1.5f))})),
                               {{"var", "Speed"}}),
                          With(Node(2, "INTERNAL_GenericGetVariable"), {{"var", "Missing"}})}}}),
         true, "",
         [](ScriptGraph& aGraph) {
             // The variable's default and current values are both the file's 2.5, while the GET
             // node's own pin keeps 1.5. A GET bound to a missing variable still gets a VAR-OUT
             // pin.
             ScriptGraphVariable* speed = aGraph.FindVariable("Speed");
             ASSERT_NE(speed, nullptr);
             EXPECT_EQ(*speed->GetDefaultValue().Get<float>(), 2.5f);
             EXPECT_EQ(*speed->GetValue().Get<float>(), 2.5f);
             EXPECT_EQ(*NodeOfClass(aGraph, 0)->GetPinByName("Get Speed").GetValue().Get<float>(), 1.5f);
             EXPECT_NE(NodeOfClass(aGraph, 1)->FindPinByName("VAR-OUT"), nullptr);
         }},
        {"an unknown variable type", Bson({{"variables", {{{"name", "V"}, {"type", "float"}, {"value", json::array()}}}},
                                           {"nodes", {Node(1, "Test_Exec")}}}),
         false, "ERROR: Failed to load graph 'GR_Test': variable 'V' has the unknown type 'float'",
         [](ScriptGraph& aGraph) { EXPECT_TRUE(aGraph.GetNodes().empty()); }},
        {"trailing bytes", trailing, false,
         "ERROR: Failed to load graph 'GR_Test': [json.exception.parse_error.110] parse error at byte 168: syntax "
         "error while parsing BSON value: expected end of input; last byte: 0x00",
         nullptr},
        {"truncated bytes", truncated, false,
         "", nullptr},
        {"a number where a string belongs", Bson({{"nodes", {With(Node(1, "Test_Exec"), {{"type", 5}})}}}), false,
         "ERROR: Failed to load graph 'GR_Test': type must be string, but is number ('type')", nullptr},
        {"a missing required key",
         Bson({{"nodes", {json{{"id", 1}, {"type", "Test_Exec"}, {"pins", json::array()}}}}}), false,
         "ERROR: Failed to load graph 'GR_Test': missing key 'pos'", nullptr},
        {"a string where an array belongs", Bson({{"nodes", "none"}}), false,
         "ERROR: Failed to load graph 'GR_Test': type must be array, but is string ('nodes')", nullptr},
        {"booleans and doubles as numbers",
         Bson({{"nodes", {Node(2.9, "Test_Exec"), Node(true, "Test_Exec"),
                          Node(3, "Test_Dynamic", json::array({With(DynamicPin("P", 0, 1, "Float"), {{"direction", true}})}))}},
               {"edges", {Edge("Out", 2.2, "In", 1.0)}}}),
         true, "",
         [](ScriptGraph& aGraph) {
             // The fractional and boolean ids still name nodes the edge can use, and a direction
             // of true reads as an input, like 1.
             EXPECT_EQ(aGraph.GetEdges().size(), 1u);
             EXPECT_TRUE(NodeOfClass(aGraph, 2)->GetPinsInOrder().back()->IsInput());
         }},
        {"numbers out of their field's range", Bson({{"nodes", {Node(1e12, "Test_Exec")}}}), false,
         "ERROR: Failed to load graph 'GR_Test': number 1000000000000 out of range for 'id'", nullptr},
        {"a value byte out of range", Bson({{"nodes", {Node(1, "Test_Exec", json::array({With(Pin("Count", {7}), {{"value", {300}}})}))}}}),
         false, "ERROR: Failed to load graph 'GR_Test': number 300 out of range for 'value'", nullptr},
        {"documents in place of arrays, taken in key order",
         Bson({{"nodes", {{"b", Node(2, "Test_Exec")}, {"a", Node(1, "Test_Trace")}}}}), true, "",
         [](ScriptGraph& aGraph) {
             // nlohmann::json keeps object keys sorted, so the document stores "a" (the trace
             // node) before "b", and that node is made first.
             ASSERT_EQ(aGraph.GetNodes().size(), 2u);
             EXPECT_NE(dynamic_cast<ScriptTest::TraceNode*>(NodeOfClass(aGraph, 0)), nullptr);
         }},
    };

    for (const LoaderCase& item : cases)
    {
        SCOPED_TRACE(item.myWhat);
        std::vector<std::string> lines;
        ScriptGraphOutput::SetSink([&lines](std::string_view aLine) { lines.emplace_back(aLine); });
        // Each case gets a fresh graph named GR_Test, the name every expected line quotes.
        ScriptGraph graph;
        graph.SetName("GR_Test");
        const bool result = graph.LoadGraphJson(item.myBytes);
        // The sink is unhooked right after the load, so only the loader's own lines are compared.
        ScriptGraphOutput::SetSink({});
        EXPECT_EQ(result, item.myResult);
        if (item.myResult)
            EXPECT_EQ(lines, item.myWarnings);
        else
        {
            // A refused load writes exactly one line. An empty myLine checks only the common
            // prefix, because the truncated case fixes no exact message.
            ASSERT_EQ(lines.size(), 1u);
            if (!item.myLine.empty())
                EXPECT_EQ(lines[0], item.myLine);
            else
                EXPECT_TRUE(lines[0].starts_with("ERROR: Failed to load graph 'GR_Test': ")) << lines[0];
        }
        if (item.myCheck)
            item.myCheck(graph);
    }
}

// A file made elsewhere: each edge this graph cannot hold is left out with its own line, and the
// good edges around it all load.
TEST(ScriptGraphLoaderTest, EachBadEdgeIsLeftOutWithAWarningAndTheOthersLoad)
{
    ScriptTest::Schema();
    // Eight edges: four are valid, and each of the other four breaks a different rule (unknown
    // pin, unknown node, same direction, Integer against Float).
    const std::vector<std::uint8_t> bytes =
        Bson({{"nodes", {Node(1, "Test_Exec"), Node(2, "Test_Exec"), Node(3, "Test_Add"), Node(4, "Test_Add")}},
              {"edges",
               {Edge("Out", 1, "In", 2), Edge("Summ", 3, "Ratio", 1), Edge("Sum", 3, "Ratio", 2),
                Edge("Out", 2, "In", 8), Edge("Sum", 3, "A", 4), Edge("Result", 1, "Sum", 4), Edge("Result", 1, "B", 4),
                Edge("Result", 1, "Count", 2)}}});
    std::vector<std::string> lines;
    ScriptGraphOutput::SetSink([&lines](std::string_view aLine) { lines.emplace_back(aLine); });
    ScriptGraph graph;
    graph.SetName("GR_Wiring");
    const bool loaded = graph.LoadGraphJson(bytes);
    ScriptGraphOutput::SetSink({});
    ASSERT_TRUE(loaded);
    EXPECT_EQ(lines, (std::vector<std::string>{
                         "WARNING: Graph 'GR_Wiring': the edge from node 3 pin 'Summ' to node 1 pin 'Ratio' is left "
                         "out: node 3 ('Add') has no pin 'Summ'",
                         "WARNING: Graph 'GR_Wiring': the edge from node 2 pin 'Out' to node 8 pin 'In' is left out: "
                         "there is no node 8",
                         "WARNING: Graph 'GR_Wiring': the edge from node 1 pin 'Result' to node 4 pin 'Sum' is left "
                         "out: Cannot link a pin to a pin of the same direction!",
                         "WARNING: Graph 'GR_Wiring': the edge from node 1 pin 'Result' to node 4 pin 'B' is left "
                         "out: Integer is not compatible with Float.",
                     }));
    // The four good edges: 1 -> 2, Sum -> node 2's Ratio, Sum -> node 4's A, Result -> Count.
    ASSERT_EQ(graph.GetEdges().size(), 4u);
    const auto nodes = graph.GetNodesInOrder();
    EXPECT_TRUE(nodes[0]->GetPinByName("Out").HasLinks());
    // The dropped Summ edge leaves node 1's Ratio unlinked, while node 2's Ratio gets the edge
    // from node 3's Sum.
    EXPECT_FALSE(nodes[0]->GetPinByName("Ratio").HasLinks());
    EXPECT_TRUE(nodes[1]->GetPinByName("Ratio").HasLinks());
    EXPECT_TRUE(nodes[1]->GetPinByName("Count").HasLinks());
    EXPECT_TRUE(nodes[3]->GetPinByName("A").HasLinks());
    EXPECT_FALSE(nodes[3]->GetPinByName("B").HasLinks());
}

TEST(ScriptGraphLoaderTest, ALoadReplacesWhatTheGraphHeld)
{
    ScriptTest::Schema();
    ScriptGraph graph;
    ASSERT_TRUE(graph.LoadGraphJson(
        Bson({{"variables", {{{"name", "A"}, {"type", "Integer"}, {"value", {1}}}}},
              {"nodes", {With(Node(1, "INTERNAL_CustomEvent"), {{"evt", "Go"}}), Node(2, "Test_Exec")}},
              {"edges", {Edge("Output", 1, "In", 2)}}})));
    ASSERT_EQ(graph.GetEdges().size(), 1u);
    // The second load drops the first load's variable, entry point, edge and extra node, leaving
    // only the new node's five pins.
    ASSERT_TRUE(graph.LoadGraphJson(Bson({{"nodes", {Node(1, "Test_Exec")}}})));
    EXPECT_EQ(graph.GetNodes().size(), 1u);
    EXPECT_EQ(graph.GetPinIndex().size(), 5u);
    EXPECT_TRUE(graph.GetEdges().empty());
    EXPECT_TRUE(graph.GetVariables().empty());
    EXPECT_FALSE(graph.HasEntryPoint("Go"));
}

TEST(ScriptGraphLoaderTest, ALoadedGraphRuns)
{
    ScriptTest::Schema();
    std::vector<std::string> journal;
    ScriptTest::TraceNode::ourJournal = &journal;
    ScriptGraph graph;
    ASSERT_TRUE(graph.LoadGraphJson(
        Bson({{"nodes",
               {With(Node(1, "INTERNAL_CustomEvent"), {{"evt", "Go"}}), Node(2, "Test_Trace"), Node(3, "Test_Trace")}},
              {"edges", {Edge("Output", 1, "In", 2), Edge("Out", 2, "In", 3)}}})));
    EXPECT_TRUE(graph.RunEntryPoint("Go"));
    // Loaded trace nodes journal "Trace", so each of the two ran once, in link order.
    EXPECT_EQ(journal, (std::vector<std::string>{"Trace", "Trace"}));
    ScriptTest::TraceNode::ourJournal = nullptr;
}

TEST(ScriptGraphLoaderTest, EdgesFindADynamicPinByTheNameTheFileGaveIt)
{
    ScriptTest::Schema();
    // The node's hook renames the added inputs "Case 0" and "Case 1"; the file links them by its
    // own names, and by the new name too.
    const json document = {
        {"nodes",
         {Node(1, "Test_Add"),
          Node(2, "Test_NamingDynamic", {DynamicPin("first", 0, 1, "Float"), DynamicPin("second", 0, 1, "Float")}),
          Node(3, "Test_Add")}},
        {"edges", {Edge("Sum", 1, "first", 2), Edge("Sum", 3, "Case 1", 2), Edge("Sum", 1, "missing", 2)}}};
    ScriptGraph graph;
    ASSERT_TRUE(graph.LoadGraphJson(Bson(document)));
    ScriptGraphNode* naming = NodeOfClass(graph, 1);
    ASSERT_NE(naming, nullptr);
    EXPECT_EQ(graph.GetEdges().size(), 2U);
    EXPECT_TRUE(naming->GetPinByName("Case 0").HasLinks());
    EXPECT_TRUE(naming->GetPinByName("Case 1").HasLinks());
    // The file's name is used only to resolve edges, and the pin itself does not keep it.
    EXPECT_EQ(naming->FindPinByName("first"), nullptr);
}
