/*
 * Tests the math nodes of the script graph by loading small JSON graphs, setting pin values
 * directly and running the "TestEvent" entry point. Exec nodes run inside MathExecGraph, which
 * reports whether the run went on past the node. Pure nodes such as Lerp and the length nodes run
 * inside PulledGraph, only because an exec Add pulls their output. ValueOf reads and writes pin
 * values by type, and ExpectFloat compares results bit-exactly or within a tolerance. The tests
 * pin down IEEE float results, 32-bit wraparound, component-wise vectors, defaults of unlinked
 * inputs, dynamic AddInt inputs and how nodes report and stop on unreadable inputs.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <numbers>
#include <string>
#include <typeinfo>
#include <utility>
#include <vector>

#include <fmt/format.h>

#include "NodeTestSupport.h"
#include "foundation/Vector.h"
#include "scripting/nodes/SGNode_LengthVector2f.h"
#include "scripting/nodes/SGNode_LengthVector3f.h"
#include "scripting/nodes/SGNode_LerpVector3f.h"
#include "scripting/nodes/SGNode_MathAddInt.h"

using NodesTest::Find;

namespace
{
using Vector2f = CommonUtilities::Vector2<float>;
using Vector3f = CommonUtilities::Vector3<float>;

constexpr float NaN = std::numeric_limits<float>::quiet_NaN();
constexpr float Inf = std::numeric_limits<float>::infinity();

// Gives a writable reference to the pin's stored value as T. When the pin holds another type, the
// test records a failure and gets a static per-T fallback instead of null. Writes to that fallback
// persist across calls.
template <typename T>
T& ValueOf(ScriptGraphNode& aNode, const char* aPin)
{
    T* value = aNode.GetPinByName(aPin).GetValue().Get<T>();
    EXPECT_NE(value, nullptr) << aPin;
    static T fallback{};
    return value != nullptr ? *value : fallback;
}

// NaN matches NaN; a zero tolerance asks for the same bits, so -0 and +0 differ.
void ExpectFloat(float aActual, float aExpected, float aTolerance)
{
    if (std::isnan(aExpected))
        EXPECT_TRUE(std::isnan(aActual)) << aActual;
    else if (aTolerance == 0.0f)
        EXPECT_EQ(std::bit_cast<std::uint32_t>(aActual), std::bit_cast<std::uint32_t>(aExpected))
            << aActual << " != " << aExpected;
    else
        EXPECT_NEAR(aActual, aExpected, aTolerance);
}

// "TestEvent" → the node under test → Print String "after", so a run shows whether the node
// continued through "Output".
class MathExecGraph
{
public:
    // Doubled braces are literal braces for fmt::format; only the node type is substituted. The
    // node under test is second in load order, hence index 1.
    explicit MathExecGraph(std::string_view aType)
    {
        EXPECT_TRUE(NodesTest::Load(myGraph, fmt::format(R"({{
          "nodes": [
            {{"id": 1, "type": "TestEventNode"}},
            {{"id": 2, "type": "{}"}},
            {{"id": 3, "type": "PrintString", "pins": [{{"name": "String", "value": "after"}}]}}],
          "edges": [
            {{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2}},
            {{"fromPin": "Output", "fromNode": 2, "toPin": "Input", "toNode": 3}}]}})",
                                                         aType)));
        myNode = myGraph.GetNodesInOrder().at(1);
    }

    // True when the run went on past the node; the runtime's lines land in myLines.
    bool Run()
    {
        // Both captures live only for this run, so text and lines from earlier runs are not
        // counted.
        NodesTest::PrintCapture printed;
        NodesTest::OutputCapture output;
        myGraph.RunEntryPoint("TestEvent");
        myLines = output.myLines;
        // Only the exact text "after" with its newline, printed once by node 3, counts as having
        // continued.
        return printed.myText == "after\n";
    }

    ScriptGraph myGraph;
    ScriptGraphNode* myNode = nullptr;
    std::vector<std::string> myLines;
};

// One row of the float table: node type, input pins to set, output pin to read and expected value.
// A tolerance of zero makes ExpectFloat demand the same bits.
struct FloatCase
{
    const char* myType;
    std::vector<std::pair<const char*, float>> myInputs;
    const char* myOutput;
    float myExpected;
    float myTolerance = 0.0f;
};

// Returns the float case table, built once on the first call and shared by every later call.
const std::vector<FloatCase>& FloatCases()
{
    // 16777216 is 2^24, where float spacing is 2, so 2^24 + 1 rounds back to 2^24. 1/-0 gives -Inf
    // and 0/0 gives NaN. Max and Min return A whenever comparing B with A is false: NaN in A comes
    // out, NaN in B gives A, and of +0 and -0 the first wins. Atan2 takes the angle of the point
    // (X, Y): X = -1, Y = 0 gives pi.
    static const std::vector<FloatCase> cases = {
        {"SGNode_MathAdd", {{"A", 1.5f}, {"B", 2.25f}}, "Result", 3.75f},
        {"SGNode_MathAdd", {{"A", 16777216.0f}, {"B", 1.0f}}, "Result", 16777216.0f}, // single precision
        {"SGNode_MathSubtract", {{"A", 1.0f}, {"B", 3.0f}}, "Result", -2.0f},
        {"SGNode_MathMultiply", {{"A", 2.5f}, {"B", -4.0f}}, "Result", -10.0f},
        {"SGNode_MathDivide", {{"Numerator", 7.0f}, {"Denominator", 2.0f}}, "Result", 3.5f},
        {"SGNode_MathDivide", {{"Numerator", 1.0f}, {"Denominator", 0.0f}}, "Result", Inf},
        {"SGNode_MathDivide", {{"Numerator", -1.0f}, {"Denominator", 0.0f}}, "Result", -Inf},
        {"SGNode_MathDivide", {{"Numerator", 1.0f}, {"Denominator", -0.0f}}, "Result", -Inf},
        {"SGNode_MathDivide", {{"Numerator", 0.0f}, {"Denominator", 0.0f}}, "Result", NaN},
        {"SGNode_MathMax", {{"A", 1.0f}, {"B", 2.0f}}, "Result", 2.0f},
        {"SGNode_MathMax", {{"A", 3.0f}, {"B", 2.0f}}, "Result", 3.0f},
        {"SGNode_MathMax", {{"A", NaN}, {"B", 2.0f}}, "Result", NaN},
        {"SGNode_MathMax", {{"A", 1.0f}, {"B", NaN}}, "Result", 1.0f},
        {"SGNode_MathMax", {{"A", 0.0f}, {"B", -0.0f}}, "Result", 0.0f},
        {"SGNode_MathMax", {{"A", -0.0f}, {"B", 0.0f}}, "Result", -0.0f},
        {"SGNode_MathMin", {{"A", 1.0f}, {"B", 2.0f}}, "Result", 1.0f},
        {"SGNode_MathMin", {{"A", 3.0f}, {"B", 2.0f}}, "Result", 2.0f},
        {"SGNode_MathMin", {{"A", NaN}, {"B", 2.0f}}, "Result", NaN},
        {"SGNode_MathMin", {{"A", 1.0f}, {"B", NaN}}, "Result", 1.0f},
        {"SGNode_MathMin", {{"A", 0.0f}, {"B", -0.0f}}, "Result", 0.0f},
        {"SGNode_MathMin", {{"A", -0.0f}, {"B", 0.0f}}, "Result", -0.0f},
        {"SGNode_MathAbs", {{"A", -0.0f}}, "Result", 0.0f},
        {"SGNode_MathAbs", {{"A", -3.5f}}, "Result", 3.5f},
        {"SGNode_MathAbs", {{"A", 3.5f}}, "Result", 3.5f},
        {"SGNode_MathAbs", {{"A", -Inf}}, "Result", Inf},
        {"SGNode_MathSin", {{"Angle (rad)", std::numbers::pi_v<float> / 2}}, "Sine", 1.0f},
        {"SGNode_MathSin", {{"Angle (rad)", -0.5f}}, "Sine", std::sin(-0.5f)},
        {"SGNode_MathSinDeg", {{"Angle (deg)", 90.0f}}, "Sine", 1.0f},
        {"SGNode_MathSinDeg", {{"Angle (deg)", 30.0f}}, "Sine", 0.5f, 1e-7f},
        {"SGNode_MathCos", {{"Angle (rad)", 0.0f}}, "Cos", 1.0f},
        {"SGNode_MathCos", {{"Angle (rad)", std::numbers::pi_v<float>}}, "Cos", -1.0f},
        {"SGNode_MathCosDeg", {{"Angle (deg)", 90.0f}}, "Cos", 0.0f, 1e-7f},
        {"SGNode_MathCosDeg", {{"Angle (deg)", 60.0f}}, "Cos", 0.5f, 1e-7f},
        {"SGNode_MathAtan2", {{"X", -1.0f}, {"Y", 0.0f}}, "Angle (radians)", std::numbers::pi_v<float>},
        {"SGNode_MathAtan2", {{"X", 0.0f}, {"Y", -1.0f}}, "Angle (radians)", -std::numbers::pi_v<float> / 2},
        {"SGNode_MathAtan2", {{"X", 1.0f}, {"Y", 0.0f}}, "Angle (radians)", 0.0f},
        {"SGNode_MathAtan2Deg", {{"X", 0.0f}, {"Y", 1.0f}}, "Angle (degrees)", 90.0f, 1e-5f},
        {"SGNode_MathAtan2Deg", {{"X", -1.0f}, {"Y", -1.0f}}, "Angle (degrees)", -135.0f, 2e-5f},
    };
    return cases;
}
} // namespace

TEST(MathNodeTest, FloatNodesWriteTheirIeeeResultAndContinue)
{
    for (const FloatCase& row : FloatCases())
    {
        // The trace shows the type and its first input value, which tells apart rows of the same
        // node.
        SCOPED_TRACE(fmt::format("{} {}", row.myType, row.myInputs.front().second));
        MathExecGraph graph(row.myType);
        for (const auto& [pin, value] : row.myInputs)
            ValueOf<float>(*graph.myNode, pin) = value;
        // The node must continue and print no error line for every row, including division by zero
        // and NaN inputs.
        EXPECT_TRUE(graph.Run());
        EXPECT_TRUE(graph.myLines.empty());
        ExpectFloat(ValueOf<float>(*graph.myNode, row.myOutput), row.myExpected, row.myTolerance);
    }
}

TEST(MathNodeTest, IntegerNodesWrapOnOverflow)
{
    // Expected results follow two's complement wraparound: Max + 1 gives Min, Min - 1 gives Max,
    // and the reverse holds for subtraction.
    constexpr std::int32_t Max = std::numeric_limits<std::int32_t>::max();
    constexpr std::int32_t Min = std::numeric_limits<std::int32_t>::min();
    const struct
    {
        const char* myType;
        std::int32_t myA;
        std::int32_t myB;
        std::int32_t myExpected;
    } cases[] = {
        {"SGNode_MathAddInt", Max, 1, Min},       {"SGNode_MathAddInt", Min, -1, Max},
        {"SGNode_MathAddInt", -5, 3, -2},         {"SGNode_MathSubtractInt", Min, 1, Max},
        {"SGNode_MathSubtractInt", Max, -1, Min}, {"SGNode_MathSubtractInt", 3, 5, -2},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(fmt::format("{} {} {}", row.myType, row.myA, row.myB));
        MathExecGraph graph(row.myType);
        ValueOf<std::int32_t>(*graph.myNode, "A") = row.myA;
        ValueOf<std::int32_t>(*graph.myNode, "B") = row.myB;
        EXPECT_TRUE(graph.Run());
        EXPECT_EQ(ValueOf<std::int32_t>(*graph.myNode, "Result"), row.myExpected);
    }
}

TEST(MathNodeTest, VectorNodesWorkComponentByComponent)
{
    const struct
    {
        const char* myType;
        Vector3f myExpected;
    } cases[] = {
        {"SGNode_MathAddVector3f", {5.0f, -4.0f, -2.5f}},
        {"SGNode_MathMultVec3f", {4.0f, -12.0f, -1.5f}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.myType);
        MathExecGraph graph(row.myType);
        // (1, 2, 0.5) and (4, -6, -3) give (5, -4, -2.5) when added and (4, -12, -1.5) when
        // multiplied, one component at a time.
        ValueOf<Vector3f>(*graph.myNode, "A") = {1.0f, 2.0f, 0.5f};
        ValueOf<Vector3f>(*graph.myNode, "B") = {4.0f, -6.0f, -3.0f};
        EXPECT_TRUE(graph.Run());
        EXPECT_EQ(ValueOf<Vector3f>(*graph.myNode, "Result"), row.myExpected);
    }
}

TEST(MathNodeTest, AnUnlinkedInputWithoutAStoredValueReadsTheTypeDefault)
{
    ScriptGraph graph;
    // The file stores A = 7.5 and Result = 3 but nothing for B.
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_MathMultiply", "pins": [{"name": "A", "value": 7.5}, {"name": "Result", "value": 3}]}],
      "edges": [{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2}]})"));
    ScriptGraphNode& node = *graph.GetNodesInOrder().at(1);
    // The loader stored the JSON integer 3 in the float pin as 3.0f.
    ASSERT_EQ(ValueOf<float>(node, "Result"), 3.0f);
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    // Result must be exactly +0: 7.5 * 0 = +0, so B read as 0.0f, and either a stale 3 or a -0
    // would fail the bit compare.
    ExpectFloat(ValueOf<float>(node, "Result"), 0.0f, 0.0f);
}

TEST(MathNodeTest, EveryExecNodeStopsTheRunOnAnUnreadableInputAndWritesNothing)
{
    const char* const types[] = {"SGNode_MathAdd",       "SGNode_MathAddInt",      "SGNode_MathAddVector3f",
                                 "SGNode_MathSubtract",  "SGNode_MathSubtractInt", "SGNode_MathMultiply",
                                 "SGNode_MathMultVec3f", "SGNode_MathDivide",      "SGNode_MathMax",
                                 "SGNode_MathMin",       "SGNode_MathAbs",         "SGNode_MathSin",
                                 "SGNode_MathSinDeg",    "SGNode_MathCos",         "SGNode_MathCosDeg",
                                 "SGNode_MathAtan2",     "SGNode_MathAtan2Deg"};
    int inputsTried = 0;
    for (const char* type : types)
    {
        // A throwaway graph of the same type lists the node's data input names, so each input
        // below gets a fresh graph.
        const std::vector<std::string> inputs = [type] {
            MathExecGraph probe(type);
            std::vector<std::string> names;
            for (ScriptGraphPin* pin : probe.myNode->GetPinsInOrder())
                if (pin->IsData() && pin->IsInput())
                    names.push_back(pin->GetName());
            return names;
        }();
        for (const std::string& input : inputs)
        {
            SCOPED_TRACE(fmt::format("{} {}", type, input));
            ++inputsTried;
            MathExecGraph graph(type);
            ScriptGraphNode& node = *graph.myNode;
            ScriptGraphPin* output = nullptr;
            // The loop keeps the last data output pin in pin order.
            for (ScriptGraphPin* pin : node.GetPinsInOrder())
                if (pin->IsData() && pin->IsOutput())
                    output = pin;
            ASSERT_NE(output, nullptr);
            // A value no computation here gives, so a write would show.
            if (float* value = output->GetValue().Get<float>())
                *value = 99.0f;
            if (std::int32_t* value = output->GetValue().Get<std::int32_t>())
                *value = 99;
            if (Vector3f* value = output->GetValue().Get<Vector3f>())
                *value = {99.0f, 99.0f, 99.0f};
            // The output's bytes are saved so that any write by the failing run would show.
            std::vector<std::uint8_t> bytesBefore;
            ASSERT_TRUE(output->GetValue().ToBytes(bytesBefore));
            // "Integer" and "Float" never convert into each other, so either makes the read fail.
            ScriptGraphPin& pin = node.GetPinByName(input);
            // A float input becomes Integer; any other input, Integer or Vector3f, becomes Float.
            pin.SetValueType(pin.GetValue().Get<float>() != nullptr ? std::type_index(typeid(std::int32_t))
                                                                    : std::type_index(typeid(float)));
            // The run must stop at the node, with no "after", and produce exactly one runtime line
            // naming the node by its display name.
            EXPECT_FALSE(graph.Run());
            EXPECT_EQ(graph.myLines, (std::vector<std::string>{fmt::format("ERROR: Failed to read input data! Node: {}",
                                                                           node.GetDisplayName())}));
            std::vector<std::uint8_t> bytesAfter;
            ASSERT_TRUE(output->GetValue().ToBytes(bytesAfter));
            EXPECT_EQ(bytesAfter, bytesBefore);
        }
    }
    // 29 matches two inputs on twelve types and one on Abs, Sin, SinDeg, Cos and CosDeg. The count
    // fails if the probes found fewer pins and the inner loop passed without testing them.
    EXPECT_EQ(inputsTried, 29);
}

TEST(MathNodeTest, AnIntegerOutputLinkedIntoAFloatInputFailsTheRead)
{
    // The loader links only pins of one type, so the source's output turns "Integer" after the load.
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_MathAdd"},
        {"id": 3, "type": "SGNode_MathAdd", "pins": [{"name": "Result", "value": 9}]}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 3},
        {"fromPin": "Result", "fromNode": 2, "toPin": "A", "toNode": 3}]})"));
    // Node id 2 is the Add whose Result feeds the reader's A. Node id 3 is the reader on the exec
    // chain, with a stored Result of 9.
    ScriptGraphNode& source = *graph.GetNodesInOrder().at(1);
    ScriptGraphNode& reader = *graph.GetNodesInOrder().at(2);
    // The edge exists only because both pins were float when the file was loaded.
    ASSERT_EQ(reader.GetPinByName("A").GetLinks().size(), 1u);
    source.GetPinByName("Result").SetValueType(typeid(std::int32_t));
    ValueOf<std::int32_t>(source, "Result") = 4;
    NodesTest::OutputCapture output;
    // The entry point still returns true; the reader's failure shows only as the runtime line, and
    // its Result keeps the stored 9.
    EXPECT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(output.myLines, (std::vector<std::string>{"ERROR: Failed to read input data! Node: Add"}));
    EXPECT_EQ(ValueOf<float>(reader, "Result"), 9.0f);
}

TEST(MathNodeTest, AnExecNodeWhoseOutputIsMissingStillContinues)
{
    MathExecGraph graph("SGNode_MathAdd");
    // With Result retyped to Integer, the float sum has no pin of its type to go into.
    graph.myNode->GetPinByName("Result").SetValueType(typeid(std::int32_t));
    // The node still continues and reports nothing, and the Integer Result keeps its 0.
    EXPECT_TRUE(graph.Run());
    EXPECT_TRUE(graph.myLines.empty());
    EXPECT_EQ(ValueOf<std::int32_t>(*graph.myNode, "Result"), 0);
}

TEST(MathNodeTest, AddIntNamesAndTypesItsAddedInputsAndSumsThemInPinOrder)
{
    ScriptGraph graph;
    // The file calls the added pins "extra" and "more" and declares one of them with the Null
    // datatype.
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_MathAddInt", "pins": [
          {"name": "A", "value": 2147483647},
          {"name": "extra", "dynamic": true, "direction": 1, "type": 0, "datatype": "Null", "value": 1},
          {"name": "more", "dynamic": true, "direction": 1, "type": 0, "datatype": "Integer", "value": 10}]}],
      "edges": [{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2}]})"));
    auto& node = *Find<SGNode_MathAddInt>(graph);
    std::vector<ScriptGraphPin*> added;
    for (ScriptGraphPin* pin : node.GetPinsInOrder())
        if (pin->IsDynamic())
            added.push_back(pin);
    ASSERT_EQ(added.size(), 2u);
    for (ScriptGraphPin* pin : added)
    {
        // After loading, each added pin is named "Pin <id>" and holds an Integer, even the one
        // declared Null.
        EXPECT_EQ(pin->GetName(), fmt::format("Pin {}", pin->GetId()));
        EXPECT_NE(pin->GetValue().Get<std::int32_t>(), nullptr);
    }

    // A = 2147483647 and B unset, plus 1 and 10: 2147483647 + 1 wraps to the minimum, and adding
    // 10 gives minimum + 10.
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(ValueOf<std::int32_t>(node, "Result"), std::numeric_limits<std::int32_t>::min() + 10);

    // Removing the pin that held 10 leaves 2147483647 + 1, which wraps to the minimum.
    node.RemovePin(added[1]->GetId());
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(ValueOf<std::int32_t>(node, "Result"), std::numeric_limits<std::int32_t>::min());
}

TEST(MathNodeTest, AnEdgeReachesAnAddedAddIntInputByTheNameTheFileGaveIt)
{
    ScriptGraph graph;
    // The edge names the added pin "extra", the name in the file rather than the "Pin <id>" name
    // it has after loading.
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_MathAddInt", "pins": [{"name": "Result", "value": 40}]},
        {"id": 3, "type": "SGNode_MathAddInt", "pins": [
          {"name": "A", "value": 2},
          {"name": "extra", "dynamic": true, "direction": 1, "type": 0, "datatype": "Null"}]}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 3},
        {"fromPin": "Result", "fromNode": 2, "toPin": "extra", "toNode": 3}]})"));
    // Node id 3 is third in load order. It adds its A = 2 to the 40 stored on node 2's Result,
    // read through the edge, giving 42.
    ScriptGraphNode& node = *graph.GetNodesInOrder().at(2);
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(ValueOf<std::int32_t>(node, "Result"), 42);
}

TEST(MathNodeTest, AddIntFailsOnAnAddedInputThatIsNoInteger)
{
    ScriptGraph graph;
    // An added pin declared Float, unlike one declared Null, is not read as an Integer, so the
    // node's read fails.
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "SGNode_MathAddInt", "pins": [
          {"name": "Result", "value": 5},
          {"name": "extra", "dynamic": true, "direction": 1, "type": 0, "datatype": "Float", "value": 1}]}],
      "edges": [{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2}]})"));
    NodesTest::OutputCapture output;
    graph.RunEntryPoint("TestEvent");
    EXPECT_EQ(output.myLines, (std::vector<std::string>{"ERROR: Failed to read input data! Node: AddInt"}));
    // Result keeps its stored 5, so the node wrote nothing.
    EXPECT_EQ(ValueOf<std::int32_t>(*Find<SGNode_MathAddInt>(graph), "Result"), 5);
}

namespace
{
// "TestEvent" → AddVector3f (A ← the pure node's output, B zero), or Add for the length nodes:
// the pure node runs only because the exec node pulls it.
class PulledGraph
{
public:
    // The pure node's aOutput pin feeds the consumer's A. aVector picks AddVector3f for a Vector3f
    // output and Add for a float one.
    PulledGraph(const char* aType, const char* aOutput, bool aVector)
    {
        EXPECT_TRUE(NodesTest::Load(myGraph, fmt::format(R"({{
          "nodes": [
            {{"id": 1, "type": "TestEventNode"}},
            {{"id": 2, "type": "{}"}},
            {{"id": 3, "type": "{}"}}],
          "edges": [
            {{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 3}},
            {{"fromPin": "{}", "fromNode": 2, "toPin": "A", "toNode": 3}}]}})",
                                                         aType, aVector ? "SGNode_MathAddVector3f" : "SGNode_MathAdd",
                                                         aOutput)));
        // Load order puts the pure node second and the consumer third.
        myPure = myGraph.GetNodesInOrder().at(1);
        myConsumer = myGraph.GetNodesInOrder().at(2);
    }

    ScriptGraph myGraph;
    ScriptGraphNode* myPure = nullptr;
    ScriptGraphNode* myConsumer = nullptr;
};
} // namespace

TEST(MathNodeTest, LerpClampsItsTimeAndTakesNaNAsZero)
{
    const struct
    {
        Vector3f myStart;
        Vector3f myEnd;
        float myTime;
        Vector3f myExpected;
    } cases[] = {
        {{0, 0, 0}, {4, 8, -4}, 0.25f, {1, 2, -1}}, {{1, 2, 3}, {5, -6, 7}, 1.5f, {5, -6, 7}},
        {{1, 2, 3}, {5, -6, 7}, -2.0f, {1, 2, 3}},  {{1, 2, 3}, {5, -6, 7}, NaN, {1, 2, 3}},
        {{1, 2, 3}, {5, -6, 7}, Inf, {5, -6, 7}},   {{1, 2, 3}, {5, -6, 7}, -Inf, {1, 2, 3}},
        {{1, 2, 3}, {5, -6, 7}, 1.0f, {5, -6, 7}},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(row.myTime);
        // Time is clamped to [0, 1] and NaN counts as 0. For example, 0.25 between (0,0,0) and
        // (4,8,-4) gives (1,2,-1); 1.5 and +Inf give End; -2 and -Inf give Start.
        PulledGraph graph("SGNode_LerpVector3f", "Output", true);
        ValueOf<Vector3f>(*graph.myPure, "Start") = row.myStart;
        ValueOf<Vector3f>(*graph.myPure, "End") = row.myEnd;
        ValueOf<float>(*graph.myPure, "Time") = row.myTime;
        ASSERT_TRUE(graph.myGraph.RunEntryPoint("TestEvent"));
        // The consumer adds a zero B, so its Result equals the lerp, and the pure node's own
        // Output pin holds the same value.
        EXPECT_EQ(ValueOf<Vector3f>(*graph.myConsumer, "Result"), row.myExpected);
        EXPECT_EQ(ValueOf<Vector3f>(*graph.myPure, "Output"), row.myExpected);
    }
}

TEST(MathNodeTest, LengthNodesGiveTheDistanceBetweenTheirPoints)
{
    {
        // From (1,1) to (4,5) spans 3 and 4, so the distance is 5.
        PulledGraph graph("SGNode_LengthVector2f", "Length", false);
        ValueOf<Vector2f>(*graph.myPure, "From") = {1, 1};
        ValueOf<Vector2f>(*graph.myPure, "To") = {4, 5};
        ASSERT_TRUE(graph.myGraph.RunEntryPoint("TestEvent"));
        EXPECT_EQ(ValueOf<float>(*graph.myConsumer, "Result"), 5.0f);
        // With From moved onto To the length must be exactly +0.
        ValueOf<Vector2f>(*graph.myPure, "From") = {4, 5};
        ASSERT_TRUE(graph.myGraph.RunEntryPoint("TestEvent"));
        ExpectFloat(ValueOf<float>(*graph.myConsumer, "Result"), 0.0f, 0.0f);
    }
    {
        PulledGraph graph("SGNode_LengthVector3f", "Length", false);
        // (1,2,3) to (3,5,9) spans 2, 3 and 6, so the distance is sqrt(4 + 9 + 36) = 7.
        ValueOf<Vector3f>(*graph.myPure, "From") = {1, 2, 3};
        ValueOf<Vector3f>(*graph.myPure, "To") = {3, 5, 9};
        ASSERT_TRUE(graph.myGraph.RunEntryPoint("TestEvent"));
        EXPECT_EQ(ValueOf<float>(*graph.myConsumer, "Result"), 7.0f);
    }
}

TEST(MathNodeTest, PureMathNodesReportEachFailedStepWithItsMessage)
{
    const struct
    {
        const char* myType;
        const char* myPin;
        const char* myMessage;
    } cases[] = {
        {"SGNode_LerpVector3f", "Start", "Lerp node failed to read start vector! Node: Lerp Vector3f"},
        {"SGNode_LerpVector3f", "End", "Lerp node failed to read end vector! Node: Lerp Vector3f"},
        {"SGNode_LerpVector3f", "Time", "Lerp node failed to read input time! Node: Lerp Vector3f"},
        {"SGNode_LerpVector3f", "Output", "Lerp node failed set output data! Node: Lerp Vector3f"},
        {"SGNode_LengthVector3f", "From", "Failed to read FROM vector Node: Length Vector3f"},
        {"SGNode_LengthVector3f", "To", "Failed to read TO vector Node: Length Vector3f"},
        {"SGNode_LengthVector3f", "Length", "Length Vector3 failed to set output data Node: Length Vector3f"},
        {"SGNode_LengthVector2f", "From", "Failed to read FROM vector Node: Length Vector2f"},
        {"SGNode_LengthVector2f", "To", "Failed to read TO vector Node: Length Vector2f"},
        {"SGNode_LengthVector2f", "Length", "Length Vector3 failed to set output data Node: Length Vector2f"},
    };
    for (const auto& row : cases)
    {
        SCOPED_TRACE(fmt::format("{} {}", row.myType, row.myPin));
        // Only Lerp has a Vector3f output; the length nodes have a float output named Length.
        const bool vector = row.myType == std::string("SGNode_LerpVector3f");
        PulledGraph graph(row.myType, vector ? "Output" : "Length", vector);
        // A pin of another type: a read of it fails, and so does a write into it.
        graph.myPure->GetPinByName(row.myPin).SetValueType(typeid(std::string));
        // The float consumer's Result is preset to 9 so that a write after the failure would show.
        if (!vector)
            ValueOf<float>(*graph.myConsumer, "Result") = 9.0f;
        NodesTest::OutputCapture output;
        graph.myGraph.RunEntryPoint("TestEvent");
        // The pure node keeps the exact message for its failing step as its last error.
        EXPECT_EQ(graph.myPure->GetLastError(), row.myMessage);
        // The consumer reports only its own failure.
        EXPECT_EQ(output.myLines, (std::vector<std::string>{fmt::format("ERROR: Failed to read input data! Node: {}",
                                                                        graph.myConsumer->GetDisplayName())}));
        if (!vector)
        {
            EXPECT_EQ(ValueOf<float>(*graph.myConsumer, "Result"), 9.0f);
        }
    }
}

TEST(MathNodeTest, APureMathNodeIsEvaluatedOnEveryRead)
{
    // Lerp's start comes from a counting source: each run of the consumer reads a fresh value.
    ScriptGraph graph;
    // Test_Source feeds X of a Vector3fMake whose vector is Lerp's Start. Time and End are left
    // unset, so the lerp returns Start.
    ASSERT_TRUE(NodesTest::Load(graph, R"({
      "nodes": [
        {"id": 1, "type": "TestEventNode"},
        {"id": 2, "type": "Test_Source"},
        {"id": 3, "type": "SGNode_Vector3fMake"},
        {"id": 4, "type": "SGNode_LerpVector3f"},
        {"id": 5, "type": "SGNode_MathAddVector3f"}],
      "edges": [
        {"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 5},
        {"fromPin": "Value", "fromNode": 2, "toPin": "X", "toNode": 3},
        {"fromPin": "Vector3f", "fromNode": 3, "toPin": "Start", "toNode": 4},
        {"fromPin": "Output", "fromNode": 4, "toPin": "A", "toNode": 5}]})"));
    ScriptGraphNode& consumer = *graph.GetNodesInOrder().at(4);
    // The first run reads 1 from the source and the second reads 2, so the whole pulled chain was
    // evaluated again rather than reusing the first result.
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(ValueOf<Vector3f>(consumer, "Result"), (Vector3f{1, 0, 0}));
    ASSERT_TRUE(graph.RunEntryPoint("TestEvent"));
    EXPECT_EQ(ValueOf<Vector3f>(consumer, "Result"), (Vector3f{2, 0, 0}));
}
