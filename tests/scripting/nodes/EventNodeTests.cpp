/*
 * Runs each event node as the entry of a two-node graph whose "Output" leads to a test reader,
 * starting it by its entry point name with optional typed arguments. Each test then checks whether
 * the reader was reached, what the event wrote to its output pins, and which error lines the
 * runtime printed. SetArgument builds an argument of exactly the given type, so a test can also
 * pass a value of the wrong type; EventGraph builds the JSON and Output reads a pin back.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "NodeTestSupport.h"
#include "scripting/nodes/LeverPull.h"
#include "scripting/nodes/SGNode_TriggerInteraction.h"
#include "scripting/nodes/SGNode_TriggerPickup.h"
#include "scripting/nodes/TickEventNode.h"

using NodesTest::Find;

namespace
{
// insert_or_assign replaces any argument already under that name; the stored value has type T, so
// passing 1.0f where an int32 is read gives an unreadable argument.
template <typename T>
void SetArgument(ScriptGraphArguments& someArguments, const std::string& aName, const T& aValue)
{
    PinValue value = PinValue::CreateOf<T>();
    *value.Get<T>() = aValue;
    someArguments.insert_or_assign(aName, std::move(value));
}

// One event node of the serialised class, its "Output" leading to a Reader.
std::string EventGraph(const std::string& aType, const std::string& aExtra = "")
{
    // aExtra is spliced in right after the "pos" object, so it must begin with a comma, as the
    // LeverPull pins below do.
    return R"({"nodes": [{"id": 1, "type": ")" + aType + R"(", "pos": {"x": 0, "y": 0})" + aExtra +
           R"(}, {"id": 2, "type": "Test_Reader", "pos": {"x": 0, "y": 0}}],
              "edges": [{"fromPin": "Output", "fromNode": 1, "toPin": "Input", "toNode": 2}]})";
}

// Dereferences without a check, so T must be the pin's stored type.
template <typename T>
T Output(ScriptGraphNode& aNode, const char* aPin)
{
    return *aNode.GetPinByName(aPin).GetValue().Get<T>();
}
} // namespace

// Entry names differ from some type names, e.g. "BeginEventNode" starts as "BeginEvent"; exactly
// one reader input shows the flow went on.
TEST(EventNodeTest, PlainEventsContinueThroughOutputUnderTheirEntryNames)
{
    const char* const cases[][2] = {{"BeginEventNode", "BeginEvent"},
                                    {"InitializeGraphNode", "InitializeEvent"},
                                    {"LeverPull", "LeverPull"},
                                    {"ResetEventNode", "ResetEvent"},
                                    {"TickEventNode", "TickEvent"}};
    for (const auto& [type, entry] : cases)
    {
        SCOPED_TRACE(type);
        ScriptGraph graph;
        ASSERT_TRUE(NodesTest::Load(graph, EventGraph(type)));
        NodesTest::OutputCapture output;
        EXPECT_TRUE(graph.RunEntryPoint(entry));
        EXPECT_EQ(Find<NodesTest::ReaderNode>(graph)->myTexts.size(), 1u);
        EXPECT_TRUE(output.myLines.empty());
    }
}

TEST(EventNodeTest, TickAndLeverPullReceiveTheirArguments)
{
    ScriptGraph tickGraph;
    ASSERT_TRUE(NodesTest::Load(tickGraph, EventGraph("TickEventNode")));
    ScriptGraphArguments arguments;
    // One argument set serves both graphs; for the tick graph only "Delta Time" is checked.
    SetArgument(arguments, "Delta Time", 0.016f);
    SetArgument(arguments, "Toggle", false);
    ASSERT_TRUE(tickGraph.RunEntryPoint("TickEvent", &arguments));
    EXPECT_EQ(Output<float>(*Find<TickEventNode>(tickGraph), "Delta Time"), 0.016f);

    ScriptGraph leverGraph;
    // The loaded value 1 makes "Toggle" true before the run, so a false after the run can only
    // come from the argument.
    ASSERT_TRUE(NodesTest::Load(leverGraph, EventGraph("LeverPull", R"(, "pins": [{"name": "Toggle", "value": 1}])")));
    EXPECT_TRUE(Output<bool>(*Find<LeverPull>(leverGraph), "Toggle"));
    ASSERT_TRUE(leverGraph.RunEntryPoint("LeverPull", &arguments));
    EXPECT_FALSE(Output<bool>(*Find<LeverPull>(leverGraph), "Toggle"));
}

TEST(EventNodeTest, TriggerPickupWritesItsOutputsOrReportsTheMissingArgument)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, EventGraph("SGNode_TriggerPickup")));
    ScriptGraphArguments arguments;
    // Pickup 2 and DeviceType 1 come back as "Pickup Index" 2 and "Device Type" 1.
    SetArgument(arguments, "Pickup", std::int32_t{2});
    SetArgument(arguments, "DeviceType", std::int32_t{1});
    NodesTest::OutputCapture output;
    ASSERT_TRUE(graph.RunEntryPoint("TriggerPickup", &arguments));
    auto& node = *Find<SGNode_TriggerPickup>(graph);
    EXPECT_TRUE(Output<bool>(node, "Pickup Triggered"));
    EXPECT_EQ(Output<std::int32_t>(node, "Pickup Index"), 2);
    EXPECT_EQ(Output<std::int32_t>(node, "Device Type"), 1);
    EXPECT_TRUE(output.myLines.empty());

    ScriptGraph withoutPickup;
    ASSERT_TRUE(NodesTest::Load(withoutPickup, EventGraph("SGNode_TriggerPickup")));
    // "Pickup Triggered" is preset to true so the check below shows that the failed run cleared
    // it.
    auto& other = *Find<SGNode_TriggerPickup>(withoutPickup);
    *other.GetPinByName("Pickup Triggered").GetValue().Get<bool>() = true;
    ScriptGraphArguments deviceOnly;
    SetArgument(deviceOnly, "DeviceType", std::int32_t{1});
    withoutPickup.RunEntryPoint("TriggerPickup", &deviceOnly);
    EXPECT_FALSE(Output<bool>(other, "Pickup Triggered"));
    // Without the pickup argument the flow stops before the reader.
    EXPECT_TRUE(Find<NodesTest::ReaderNode>(withoutPickup)->myTexts.empty());

    ScriptGraph withoutDevice;
    ASSERT_TRUE(NodesTest::Load(withoutDevice, EventGraph("SGNode_TriggerPickup")));
    ScriptGraphArguments pickupOnly;
    SetArgument(pickupOnly, "Pickup", std::int32_t{4});
    // DeviceType is given as a float, not the int32 the node reads, so only the device read fails.
    SetArgument(pickupOnly, "DeviceType", 1.0f);
    withoutDevice.RunEntryPoint("TriggerPickup", &pickupOnly);
    EXPECT_FALSE(Output<bool>(*Find<SGNode_TriggerPickup>(withoutDevice), "Pickup Triggered"));

    // The capture made before the first run spans all three: the first adds nothing, then each
    // failed run adds one line, in run order.
    EXPECT_EQ(output.myLines, (std::vector<std::string>{"ERROR: Couldn't get pickup index Node: Trigger Pickup",
                                                        "ERROR: Couldn't retrieve device type Node: Trigger Pickup"}));
}

TEST(EventNodeTest, TriggerInteractionCopiesInteract)
{
    ScriptGraph graph;
    ASSERT_TRUE(NodesTest::Load(graph, EventGraph("SGNode_TriggerInteraction")));
    NodesTest::OutputCapture output;
    // A run with no arguments reports the missing "Interact" and does not reach the reader, as the
    // single reader entry below shows.
    graph.RunEntryPoint("TriggerInteraction");
    ScriptGraphArguments arguments;
    SetArgument(arguments, "Interact", true);
    ASSERT_TRUE(graph.RunEntryPoint("TriggerInteraction", &arguments));
    EXPECT_TRUE(Output<bool>(*Find<SGNode_TriggerInteraction>(graph), "Interaction Triggered"));
    EXPECT_EQ(Find<NodesTest::ReaderNode>(graph)->myTexts.size(), 1u);
    EXPECT_EQ(output.myLines,
              (std::vector<std::string>{"ERROR: Couldn't read interaction argument Node: Trigger Interaction"}));
}

TEST(EventNodeTest, BeginObjectReportsEachMissingPiece)
{
    struct Case
    {
        const char* myName;
        bool myHasTag;
        bool myTagIsText;
        const char* myTag;
        const char* myLine;
    };
    // A missing tag and a tag that is not text give the same line; "Nobody" is a text tag that
    // matches no object.
    const Case cases[] = {
        {"no tag", false, true, "", "ERROR: Unable to find tag! Node: Begin Object"},
        {"tag not a text", true, false, "", "ERROR: Unable to find tag! Node: Begin Object"},
        {"empty tag", true, true, "", "ERROR: Tag is empty! Node: Begin Object"},
        {"unknown tag", true, true, "Nobody", "ERROR: Unable to access valid object! Node: Begin Object"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.myName);
        ScriptGraph graph;
        ASSERT_TRUE(NodesTest::Load(graph, EventGraph("SGNode_BeginObject")));
        ScriptGraphArguments arguments;
        // Only a text tag is written as a string; the "not a text" case stores an int32 under the
        // same name.
        if (c.myHasTag && c.myTagIsText)
            SetArgument(arguments, "ObjectTag", std::string(c.myTag));
        else if (c.myHasTag)
            SetArgument(arguments, "ObjectTag", std::int32_t{1});
        NodesTest::OutputCapture output;
        graph.RunEntryPoint("BeginObject", &arguments);
        EXPECT_EQ(output.myLines, (std::vector<std::string>{c.myLine}));
        // Every failure stops the flow before the reader.
        EXPECT_TRUE(Find<NodesTest::ReaderNode>(graph)->myTexts.empty());
    }
}

TEST(EventNodeTest, AnInputEventsErrorNamesItTwice)
{
    ScriptGraph graph;
    // The only node is the input event, started by the name in "evt"; run with no arguments, it
    // reports that name in its message and as its display name.
    ASSERT_TRUE(NodesTest::Load(
        graph, R"({"nodes": [{"id": 1, "type": "InputEvent", "evt": "Input_Jump", "pos": {"x": 0, "y": 0}}]})"));
    NodesTest::OutputCapture output;
    graph.RunEntryPoint("Input_Jump");
    EXPECT_EQ(output.myLines,
              (std::vector<std::string>{"ERROR: Input node Input_Jump was executed without input. Node: Input_Jump"}));
}
